#include "univariate/proportionform.h"

#include "base/format.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TproportionForm::TproportionForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    // The report with the three boxes at its right.
    auto* body = new QWidget(client());
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    p_HTMLText = ui::named(new ui::ReportView(body), "p_HTMLText");
    row->addWidget(p_HTMLText, 1);
    auto* panel = ui::named(new QWidget(body), "parameterPanel");
    panel->setFixedWidth(167);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    auto addBox = [&](const char* label, const char* name, const QString& text) {
        auto* caption = ui::added(column, new QLabel(label, panel));
        auto* edit = ui::added(column, ui::lineEdit(name, panel, text));
        caption->setBuddy(edit);
        return edit;
    };
    obsEdit = addBox("Observed proportion:", "obsEdit", "0");
    nEdit = addBox("Total sample size N:", "nEdit", "0");
    // Written in the shared format, so it shows that decimal separator.
    hypEdit = addBox("Hypothetical proportion:", "hypEdit", QString::fromStdString(base::formatGeneral(0.5, 15)));
    column->addSpacing(6);
    tcomputeButton = ui::added(column, ui::pushButton("Compute", "tcomputeButton", panel));
    column->addStretch(1);
    row->addWidget(panel);
    client()->layout()->addWidget(body);
    setPageSource(client(), p_HTMLText);

    connect(tcomputeButton, &QPushButton::clicked, this, &TproportionForm::tcomputeButtonClick);
}

void TproportionForm::execute()
{
    show();
    p_HTMLText->setText("");
}

std::optional<univariate::proportion::Options> TproportionForm::readOptions()
{
    univariate::proportion::Options o;
    const auto observed = base::tryParseReal(obsEdit->text().toStdString());
    const auto hypothetical = base::tryParseReal(hypEdit->text().toStdString());
    const auto N = base::tryParseInteger(nEdit->text().toStdString());
    namespace pr = univariate::proportion;
    if (!observed)
        p_HTMLText->setText(std::string(pr::kInvalidObserved) + "<br>");
    else if (!hypothetical)
        p_HTMLText->setText(std::string(pr::kInvalidHypothetical) + "<br>");
    else if (!N)
        p_HTMLText->setText(std::string(pr::kInvalidN) + "<br>");
    if (!observed || !hypothetical || !N)
        return std::nullopt;
    o.observed = *observed;
    o.hypothetical = *hypothetical;
    o.N = *N;
    return o;
}

void TproportionForm::tcomputeButtonClick()
{
    namespace pr = univariate::proportion;
    run(
        ui::asked([this] { return readOptions(); }), [](const pr::Options& o) { return pr::report(pr::compute(o)); },
        [this](const std::string& text) { p_HTMLText->setText(text); });
}
