/*
 * Builds the window for the count ratio and connects its controls to the computation. The
 * constructor ties each count box to one field of m_options; a click on the button has those
 * fields read, handed to cr::compute and the result shown as the text of cr::report.
 */
#include "univariate/countratioform.h"

#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QGridLayout>
#include <QLabel>

TcountratioForm::TcountratioForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    // Nothing is shown before the first Compute: a failure then has nothing to mark.
    showsNoResults();

    // The three counts above the report.
    auto* boxes = ui::named(new QWidget(client()), "parameterPanel");
    auto* grid = new QGridLayout(boxes);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(ui::named(new QLabel("Confidence interval for ratio (a+c)/(b+c)", boxes), "Label1"), 0, 0, 1, 4);
    namespace cr = univariate::countratio;
    // edit refers to the member pointer itself, so the assignment in the loop below sets aEdit,
    // bEdit or cEdit.
    const struct {
        const char *label, *name;
        QLineEdit*& edit;
        std::int64_t cr::Options::*field;
        const base::WholeOption& option;
    } counts[] = {{"a:", "aEdit", aEdit, &cr::Options::a, cr::kA},
                  {"b:", "bEdit", bEdit, &cr::Options::b, cr::kB},
                  {"c:", "cEdit", cEdit, &cr::Options::c, cr::kC}};
    for (int k = 0; k < 3; ++k) {
        auto* label = new QLabel(counts[k].label, boxes);
        grid->addWidget(label, 1, k);
        counts[k].edit = m_options.whole(ui::lineEdit(counts[k].name, boxes), counts[k].field, counts[k].option);
        label->setBuddy(counts[k].edit);
        grid->addWidget(counts[k].edit, 2, k);
    }
    computeButton = ui::pushButton("Compute", "computeButton", boxes);
    // Column 3 puts the button right of the c box, which has k = 2.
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

void TcountratioForm::compute()
{
    // Two passes of 99,999 replicates take a small fraction of a second: no progress display.
    namespace cr = univariate::countratio;
    // Boxes accept b = 0 and c = 0 separately; that pair comes back as a Result with error set,
    // which report turns into its one line, so no branch is needed.
    run(ui::asked([this] { return m_options.read(); }), cr::compute,
        [this](const cr::Result& r) { p_HTMLText->setText(cr::report(r)); }, {.random = true});
}
