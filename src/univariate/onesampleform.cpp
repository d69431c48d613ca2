/*
 * Builds four tabs that each test one fetched column against a typed number, with the fetch and
 * all four tests going through the base class's run and rerun. execute fetches and checks a
 * column, and showReport then adopts it and empties the tabs. A Compute button ends in compute,
 * which sets m_tab and reruns; reporting reads m_tab to pick the test, and showReport writes the
 * text into that tab. A Report without a tab therefore means a new column, and one with a tab
 * means a single test.
 */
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
        // The three reference fields are bound to the form's own pointer members, so the loop
        // below sets t_HTMLText, meanEdit and the others as it builds each tab.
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
        tab.value = side.add(ui::lineEdit(tab.edit, side.page));
        tab.value->setFixedWidth(128);
        label->setBuddy(tab.value);
        tab.compute = side.add(ui::pushButton("Compute", tab.button, side.page));
    }
    TabControl1()->setCurrentIndex(0);
    // Ties each box to one field of its options struct. This has to follow the loop, because the
    // edit pointers are null until then.
    m_tOptions.real(meanEdit, &os::TtestOptions::mean, os::kMean);
    m_wilcoxonOptions.real(medianEdit, &os::WilcoxonOptions::median, os::kMedian);
    m_singleOptions.real(singleEdit, &os::SingleOptions::value, os::kSingle);
    m_binomialOptions.real(binomEdit, &os::BinomialOptions::proportion, os::kProportion);

    connect(tcomputeButton, &QPushButton::clicked, this, &TonesampleForm::tTest);
    connect(wilcox_computeButton, &QPushButton::clicked, this, &TonesampleForm::wilcoxonTest);
    connect(single_computeButton, &QPushButton::clicked, this, &TonesampleForm::singleTest);
    connect(binom_computeButton, &QPushButton::clicked, this, &TonesampleForm::binomTest);
}

const TarrayE& TonesampleForm::vec() const
{
    // A static array outlives the call, so a reference can be returned even before any column has
    // been accepted.
    static const TarrayE none;
    return m_sample ? m_sample->values : none;
}

void TonesampleForm::execute()
{
    // Turns the fetched columns into a Sample. A refusal leaves both pointers null and puts the
    // reason in the error text.
    const auto check = [](numlib::TcolumnsP& fetched) {
        if (fetched->numcolumns != 1 || fetched->columnlist.size() != 1)
            return Sample{nullptr, nullptr, base::kOneColumn};
        // The values start at index 1, so the size is one more than the count: one value gives
        // size 2 and is refused, two values give size 3 and pass.
        TarrayE values = numlib::presentvalues(*fetched->columnlist.front());
        if (values.size() <= 2)
            return Sample{nullptr, nullptr, base::kMoreThanOneValue};
        // The values are held in a shared const Input, so the form and a computation can use the
        // same data without copying it.
        return Sample{std::move(fetched), std::make_shared<const os::Input>(os::Input{std::move(values)}), {}};
    };
    // Only a column that passed the checks replaces the window's; the tabs
    // then compute on it.
    run(ui::selection(ui::fetch::columns, check), ui::fresh([this] { return reporting(); }),
        [this](const Report& report, const Sample& sample) { showReport(report, sample); });
}

// m_tab is set only around the rerun call. The report carries its own copy of the tab, so the
// reset does not change where the text goes.
void TonesampleForm::compute(Tab tab)
{
    m_tab = tab;
    rerun();
    m_tab.reset();
}

// Reads the boxes here and captures copies, so the returned function works from its captures and
// the Sample alone and touches no widget.
std::optional<std::function<TonesampleForm::Report(const TonesampleForm::Sample&)>> TonesampleForm::reporting()
{
    using Compute = std::function<Report(const Sample&)>;
    const auto reported = [tab = m_tab](const auto& result, std::string text) {
        return Report{result.error, tab, std::move(text)};
    };
    // No tab means an execute: the empty Report has no tab either, which sends showReport to the
    // branch that adopts the column.
    if (!m_tab)
        return Compute([](const Sample&) { return Report{}; });
    switch (*m_tab) {
    case Tab::t:
        // The typed text is captured beside the parsed options because the report takes the given
        // value as a string.
        if (const auto o = m_tOptions.read())
            return Compute([o = *o, given = meanEdit->text().toStdString(), reported](const Sample& s) {
                const os::TtestResult r = os::ttest(*s.sample, o);
                return reported(r, os::reportTtest(r, given));
            });
        break;
    case Tab::wilcoxon:
        if (const auto o = m_wilcoxonOptions.read())
            return Compute([o = *o, given = medianEdit->text().toStdString(), reported](const Sample& s) {
                const os::WilcoxonResult r = os::wilcoxontest(*s.sample, o);
                return reported(r, os::reportWilcoxon(r, given));
            });
        break;
    case Tab::single:
        if (const auto o = m_singleOptions.read())
            return Compute([o = *o, reported](const Sample& s) {
                const os::SingleResult r = os::singletest(*s.sample, o);
                return reported(r, os::reportSingle(r));
            });
        break;
    case Tab::binomial:
        if (const auto o = m_binomialOptions.read())
            return Compute([o = *o, reported](const Sample& s) {
                const os::BinomialResult r = os::binomtest(*s.sample, o);
                return reported(r, os::reportBinomial(r));
            });
        break;
    }
    // Reached when the chosen tab's options could not be read, so there is nothing to compute.
    return std::nullopt;
}

void TonesampleForm::showReport(const Report& report, const Sample& sample)
{
    // The order must match enum Tab, whose value is used as the index: Tab::single is 2 and picks
    // single_HTMLText.
    ui::ReportView* const views[] = {t_HTMLText, wilcox_HTMLText, single_HTMLText, binom_HTMLText};
    if (report.tab) {
        views[static_cast<int>(*report.tab)]->setText(report.text);
    } else {
        // The old reports describe the previous column, so they are cleared together with the
        // change of column. Of the four boxes only the proportion is put back to its initial value
        // here.
        m_columns = sample.columns;
        m_sample = sample.sample;
        for (ui::ReportView* view : views)
            view->setText("");
        m_binomialOptions.put(binomEdit, QString::fromStdString(base::formatGeneral(os::kProportion.initial, 15)));
    }
    TabControl1()->update();
}

void TonesampleForm::tTest()
{
    compute(Tab::t);
}

void TonesampleForm::wilcoxonTest()
{
    compute(Tab::wilcoxon);
}

void TonesampleForm::singleTest()
{
    compute(Tab::single);
}

void TonesampleForm::binomTest()
{
    compute(Tab::binomial);
}
