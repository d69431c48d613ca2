#include "univariate/Fandtform.h"

#include "base/format.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QLabel>

TFandtForm::TFandtForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    // The two samples' boxes above the report.
    auto* boxes = ui::named(new QWidget(client()), "parameterPanel");
    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Sample 1", boxes), 0, 1);
    grid->addWidget(new QLabel("Sample 2", boxes), 0, 2);
    const char* labels[] = {"Mean:", "Variance:", "N:"};
    QLineEdit** edits[2][3] = {{&mean1Edit, &var1Edit, &N1Edit}, {&mean2Edit, &var2Edit, &N2Edit}};
    const char* names[2][3] = {{"mean1Edit", "var1Edit", "N1Edit"}, {"mean2Edit", "var2Edit", "N2Edit"}};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(labels[r], boxes), r + 1, 0);
        for (int s = 0; s < 2; ++s) {
            *edits[s][r] = ui::lineEdit(names[s][r], boxes);
            grid->addWidget(*edits[s][r], r + 1, s + 1);
        }
    }
    computeButton = ui::pushButton("Compute", "computeButton", boxes);
    grid->addWidget(computeButton, 4, 2);
    client()->layout()->addWidget(boxes);
    p_HTMLText = addClientReport("p_HTMLText");

    // Down the first sample's boxes, then the second's.
    QWidget::setTabOrder(mean1Edit, var1Edit);
    QWidget::setTabOrder(var1Edit, N1Edit);
    QWidget::setTabOrder(N1Edit, mean2Edit);
    QWidget::setTabOrder(mean2Edit, var2Edit);
    QWidget::setTabOrder(var2Edit, N2Edit);
    QWidget::setTabOrder(N2Edit, computeButton);

    connect(computeButton, &QPushButton::clicked, this, &TFandtForm::computeButtonClick);
}

void TFandtForm::execute()
{
    show();
}

std::optional<univariate::fandt::Options> TFandtForm::readOptions()
{
    univariate::fandt::Options o;
    const auto real = [this](const QLineEdit* edit, double& to, const char* message) {
        const auto v = base::tryParseReal(edit->text().toStdString());
        if (!v)
            p_HTMLText->setText(message);
        to = v.value_or(0.0);
        return v.has_value();
    };
    const auto size = [this](const QLineEdit* edit, std::int32_t& to, const char* message) {
        const auto v = base::tryParseInteger(edit->text().toStdString());
        if (!v)
            p_HTMLText->setText(message);
        to = v.value_or(0);
        return v.has_value();
    };
    if (real(mean1Edit, o.mean1, "Invalid value for mean 1: enter a number<br>") &&
        real(var1Edit, o.var1, "Invalid value for variance 1: enter a number greater than 0<br>") &&
        size(N1Edit, o.n1, "Invalid value for sample 1 size N: enter a whole number of at least 2<br>") &&
        real(mean2Edit, o.mean2, "Invalid value for mean 2: enter a number<br>") &&
        real(var2Edit, o.var2, "Invalid value for variance 2: enter a number greater than 0<br>") &&
        size(N2Edit, o.n2, "Invalid value for sample 2 size: enter a whole number of at least 2<br>"))
        return o;
    return std::nullopt;
}

void TFandtForm::computeButtonClick()
{
    namespace ft = univariate::fandt;
    run(
        ui::asked([this] { return readOptions(); }), [](const ft::Options& o) { return ft::report(ft::compute(o)); },
        [this](const std::string& text) { p_HTMLText->setText(text); });
}
