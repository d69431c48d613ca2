/*
 * Builds a window with boxes for the mean, variance and size of two samples, and turns the typed
 * values into a report of F and t tests. The constructor creates the boxes, binds each one to a
 * field of the options and connects the button. A click then reads the bound boxes, hands the
 * options to the computation and writes the result into the report view.
 */
#include "univariate/Fandtform.h"

#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QLabel>

TFandtForm::TFandtForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    // Nothing is shown before the first Compute: a failure then has nothing to mark.
    showsNoResults();

    // The two samples' boxes above the report.
    auto* boxes = ui::named(new QWidget(client()), "parameterPanel");
    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Sample 1", boxes), 0, 1);
    grid->addWidget(new QLabel("Sample 2", boxes), 0, 2);
    const char* labels[] = {"Mean:", "Variance:", "N:"};
    // Addresses of the member pointers, so that the loop can assign the members themselves. For
    // example, s = 1 and r = 2 fills N2Edit and puts it in grid row 3, column 2.
    QLineEdit** edits[2][3] = {{&mean1Edit, &var1Edit, &N1Edit}, {&mean2Edit, &var2Edit, &N2Edit}};
    const char* names[2][3] = {{"mean1Edit", "var1Edit", "N1Edit"}, {"mean2Edit", "var2Edit", "N2Edit"}};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(labels[r], boxes), r + 1, 0);
        for (int s = 0; s < 2; ++s) {
            *edits[s][r] = ui::lineEdit(names[s][r], boxes);
            grid->addWidget(*edits[s][r], r + 1, s + 1);
        }
    }
    // Bound in the order they are checked: down the first sample, then the second.
    namespace ft = univariate::fandt;
    using O = ft::Options;
    // Binding has to follow the loop above, since the edit pointers are null until it has run.
    m_options.real(mean1Edit, &O::mean1, ft::kMean1);
    m_options.real(var1Edit, &O::var1, ft::kVariance1);
    m_options.whole(N1Edit, &O::n1, ft::kN1);
    m_options.real(mean2Edit, &O::mean2, ft::kMean2);
    m_options.real(var2Edit, &O::var2, ft::kVariance2);
    m_options.whole(N2Edit, &O::n2, ft::kN2);
    computeButton = ui::pushButton("Compute", "computeButton", boxes);
    // Row 0 holds the sample headings and rows 1 to 3 the boxes, so the button takes row 4.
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

void TFandtForm::computeButtonClick()
{
    namespace ft = univariate::fandt;
    run(ui::asked([this] { return m_options.read(); }), ft::compute,
        [this](const ft::Result& r) { p_HTMLText->setText(ft::report(r)); });
}
