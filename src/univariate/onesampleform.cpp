#include "univariate/onesampleform.h"

#include "base/format.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/onesample.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TonesampleForm::TonesampleForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("One-sample tests");
    resize(560, 380);
    setHelpPage("onesample.html");

    t_HTMLText = addTestTab("t test", "Given mean:", meanEdit, "meanEdit", tcomputeButton, "tcomputeButton",
                            "t_HTMLText");
    wilcox_HTMLText = addTestTab("Wilcoxon test", "Given median:", medianEdit, "medianEdit", wilcox_computeButton,
                                 "wilcox_computeButton", "wilcox_HTMLText");
    single_HTMLText = addTestTab("Single-case", "Single case:", singleEdit, "singleEdit", single_computeButton,
                                 "single_computeButton", "single_HTMLText");
    binom_HTMLText = addTestTab("Binomial prop.", "Proportion:", binomEdit, "binomEdit", binom_computeButton,
                                "binom_computeButton", "binom_HTMLText");
    TabControl1()->setCurrentIndex(0);

    connect(tcomputeButton, &QPushButton::clicked, this, &TonesampleForm::ttest);
    connect(wilcox_computeButton, &QPushButton::clicked, this, &TonesampleForm::wilcoxontest);
    connect(single_computeButton, &QPushButton::clicked, this, &TonesampleForm::singletest);
    connect(binom_computeButton, &QPushButton::clicked, this, &TonesampleForm::binomtest);
}

ui::ReportView* TonesampleForm::addTestTab(const QString& caption, const QString& label, QLineEdit*& edit,
                                           const QString& editName, QPushButton*& button, const QString& buttonName,
                                           const QString& viewName)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    auto* view = new ui::ReportView(page);
    view->setObjectName(viewName);
    row->addWidget(view, 1);

    auto* panel = new QWidget(page);
    panel->setFixedWidth(140);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 6);
    auto* caption_ = new QLabel(label, panel);
    column->addWidget(caption_);
    edit = new QLineEdit("0", panel);
    edit->setObjectName(editName);
    caption_->setBuddy(edit);
    column->addWidget(edit);
    button = new QPushButton("Compute", panel);
    button->setObjectName(buttonName);
    column->addWidget(button);
    column->addStretch(1);
    row->addWidget(panel);

    TabControl1()->addTab(page, caption);
    setPageSource(page, view);
    return view;
}

void TonesampleForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    if (fetched->numcolumns != 1 || fetched->columnlist.size() != 1) {
        ui::Dialogs::error("One column must be selected");
        return;
    }
    TarrayE values = onesample::presentvalues(*fetched->columnlist.front());
    const auto n = static_cast<std::int32_t>(values.size() - 1);
    if (n <= 1) {
        ui::Dialogs::error("More than one value must be given");
        return;
    }
    // Only a record that passed the checks replaces the window's data.
    m_columns = std::move(fetched);
    m_col1 = m_columns->columnlist.front().get();
    m_vec = std::move(values);
    m_N = n;

    show();
    t_HTMLText->setText("");
    wilcox_HTMLText->setText("");
    single_HTMLText->setText("");
    binomEdit->setText(QString::fromStdString(base::formatGeneral(0.5, 15)));
    TabControl1()->update();
}

void TonesampleForm::runTest(Test test, QLineEdit* edit, ui::ReportView* view)
{
    if (m_N < 2)
        return;
    ui::runOperation(this, [this, test, edit, view] {
        view->setText(test(m_vec, edit->text().toStdString()));
        TabControl1()->update();
    });
}

void TonesampleForm::ttest()
{
    runTest(&onesample::ttest, meanEdit, t_HTMLText);
}

void TonesampleForm::wilcoxontest()
{
    runTest(&onesample::wilcoxontest, medianEdit, wilcox_HTMLText);
}

void TonesampleForm::singletest()
{
    runTest(&onesample::singletest, singleEdit, single_HTMLText);
}

void TonesampleForm::binomtest()
{
    runTest(&onesample::binomtest, binomEdit, binom_HTMLText);
}
