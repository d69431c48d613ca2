#include "univariate/countratioform.h"

#include "base/format.h"
#include "base/invalidvalue.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QLabel>

TcountratioForm::TcountratioForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    // The three counts above the report.
    auto* boxes = ui::named(new QWidget(client()), "parameterPanel");
    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(ui::named(new QLabel("Confidence interval for ratio (a+c)/(b+c)", boxes), "Label1"), 0, 0, 1, 4);
    const char* labels[] = {"a:", "b:", "c:"};
    const char* names[] = {"aEdit", "bEdit", "cEdit"};
    QLineEdit** edits[] = {&aEdit, &bEdit, &cEdit};
    for (int k = 0; k < 3; ++k) {
        auto* label = new QLabel(labels[k], boxes);
        grid->addWidget(label, 1, k);
        *edits[k] = ui::lineEdit(names[k], boxes, "50");
        label->setBuddy(*edits[k]);
        grid->addWidget(*edits[k], 2, k);
    }
    computeButton = ui::pushButton("Compute", "computeButton", boxes);
    grid->addWidget(computeButton, 2, 3);
    client()->layout()->addWidget(boxes);
    p_HTMLText = addClientReport("p_HTMLText");
    registerComputeControl(computeButton);

    connect(computeButton, &QPushButton::clicked, this, &TcountratioForm::compute);
}

void TcountratioForm::execute()
{
    show();
}

std::optional<univariate::countratio::Options> TcountratioForm::readOptions()
{
    univariate::countratio::Options o;
    const std::pair<QLineEdit*, std::int64_t*> boxes[] = {{aEdit, &o.a}, {bEdit, &o.b}, {cEdit, &o.c}};
    const char* names[] = {"a", "b", "c"};
    for (int k = 0; k < 3; ++k) {
        const auto v = base::tryParseInteger(boxes[k].first->text().toStdString());
        if (!v || *v < 0) {
            p_HTMLText->setText(base::invalidValue(names[k], base::wholeNumber(0, INT_MAX)) + "<br>");
            return std::nullopt;
        }
        *boxes[k].second = *v;
    }
    return o;
}

void TcountratioForm::compute()
{
    // Two passes of 99,999 replicates take a small fraction of a second: no progress display.
    namespace cr = univariate::countratio;
    run(
        ui::asked([this] { return readOptions(); }), [](const cr::Options& o) { return cr::report(cr::compute(o)); },
        [this](const std::string& text) { p_HTMLText->setText(text); }, {.random = true});
}
