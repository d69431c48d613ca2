#include "univariate/onesampleform.h"

#include "base/format.h"
#include "base/refusals.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QLabel>
#include <QTabWidget>

namespace os = univariate::onesample;

TonesampleForm::TonesampleForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    // Every tab: its report, and at its right the typed value and a Compute button.
    struct Tab {
        const char* caption;
        const char* label;
        const char* view;
        ui::ReportView*& report;
        const char* edit;
        QLineEdit*& value;
        const char* button;
        QPushButton*& compute;
    };
    const Tab tabs[] = {
        {"t test", "Given mean:", "t_HTMLText", t_HTMLText, "meanEdit", meanEdit, "tcomputeButton", tcomputeButton},
        {"Wilcoxon test", "Given median:", "wilcox_HTMLText", wilcox_HTMLText, "medianEdit", medianEdit,
         "wilcox_computeButton", wilcox_computeButton},
        {"Single-case", "Single case:", "single_HTMLText", single_HTMLText, "singleEdit", singleEdit,
         "single_computeButton", single_computeButton},
        {"Binomial prop.", "Proportion:", "binom_HTMLText", binom_HTMLText, "binomEdit", binomEdit,
         "binom_computeButton", binom_computeButton},
    };
    for (const Tab& tab : tabs) {
        tab.report = ui::named(new ui::ReportView, tab.view);
        const ui::SidePage side = addSidePage(tab.caption, tab.report);
        setPageSource(side.page, tab.report);
        auto* label = side.add(new QLabel(tab.label, side.page));
        tab.value = side.add(ui::lineEdit(tab.edit, side.page, "0"));
        tab.value->setFixedWidth(128);
        label->setBuddy(tab.value);
        tab.compute = side.add(ui::pushButton("Compute", tab.button, side.page));
    }
    TabControl1()->setCurrentIndex(0);

    connect(tcomputeButton, &QPushButton::clicked, this, &TonesampleForm::tTest);
    connect(wilcox_computeButton, &QPushButton::clicked, this, &TonesampleForm::wilcoxonTest);
    connect(single_computeButton, &QPushButton::clicked, this, &TonesampleForm::singleTest);
    connect(binom_computeButton, &QPushButton::clicked, this, &TonesampleForm::binomTest);
}

void TonesampleForm::execute()
{
    struct Checked {
        numlib::TcolumnsP columns;
        TarrayE values;
        std::string error;
    };
    const auto check = [](numlib::TcolumnsP& fetched) {
        if (fetched->numcolumns != 1 || fetched->columnlist.size() != 1)
            return Checked{nullptr, {}, base::kOneColumn};
        TarrayE values = numlib::presentvalues(*fetched->columnlist.front());
        if (values.size() <= 2)
            return Checked{nullptr, {}, base::kMoreThanOneValue};
        return Checked{std::move(fetched), std::move(values), {}};
    };
    // Only a record that passed the checks replaces the window's data.
    run(ui::selection(ui::fetch::columns, check), ui::asIs, [this](Checked checked) {
        m_columns = std::move(checked.columns);
        m_col1 = m_columns->columnlist.front().get();
        m_input.values = std::move(checked.values);
        for (ui::ReportView* view : {t_HTMLText, wilcox_HTMLText, single_HTMLText, binom_HTMLText})
            view->setText("");
        binomEdit->setText(QString::fromStdString(base::formatGeneral(0.5, 15)));
        TabControl1()->update();
    });
}

std::optional<double> TonesampleForm::readValue(const QLineEdit* edit, ui::ReportView* view, const char* message)
{
    const auto value = base::tryParseReal(edit->text().toStdString());
    if (!value)
        view->setText(message);
    return value;
}

template <typename Report>
void TonesampleForm::computeTab(const QLineEdit* edit, ui::ReportView* view, const std::string& message, Report report)
{
    if (N() < 2)
        return;
    run(ui::asked([&] { return readValue(edit, view, message.c_str()); }), report,
        [this, view](const std::string& text) {
            view->setText(text);
            TabControl1()->update();
        });
}

void TonesampleForm::tTest()
{
    computeTab(meanEdit, t_HTMLText, "Invalid value for mean: enter a number<br>", [this](double mean) {
        return os::reportTtest(os::ttest(m_input, {mean}), meanEdit->text().toStdString());
    });
}

void TonesampleForm::wilcoxonTest()
{
    computeTab(medianEdit, wilcox_HTMLText, "Invalid value for median: enter a number<br>", [this](double median) {
        return os::reportWilcoxon(os::wilcoxontest(m_input, {median}), medianEdit->text().toStdString());
    });
}

void TonesampleForm::singleTest()
{
    computeTab(singleEdit, single_HTMLText, "Invalid value for mean: enter a number<br>",
               [this](double value) { return os::reportSingle(os::singletest(m_input, {value})); });
}

void TonesampleForm::binomTest()
{
    computeTab(binomEdit, binom_HTMLText, std::string(os::kInvalidProportion) + "<br>",
               [this](double proportion) { return os::reportBinomial(os::binomtest(m_input, {proportion})); });
}
