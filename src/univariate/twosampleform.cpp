#include "univariate/twosampleform.h"

#include "base/messages.h"
#include "ui/readcount.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace ts = univariate::twosample;
using Tab = TtwosampleForm::Tab;

namespace {

constexpr std::array<Tab, 7> kTaskTabs = {Tab::t, Tab::F, Tab::mann, Tab::ks, Tab::ad, Tab::es, Tab::cvar};

// The report of a test's result; a refused count is told and gives none.
template <typename Result>
std::optional<std::string> reportOf(const Result& r)
{
    if constexpr (requires { r.error; }) {
        if (!r.error.empty()) {
            base::showError(r.error);
            return std::nullopt;
        }
    }
    return ts::report(r);
}

// One tab's report. The KS report leaves `s` sorted, and the reports after
// it draw from the sorted samples.
std::optional<std::string> tabReport(Tab tab, ts::Twosample& s, const ts::Options& o,
                                     const base::ProgressCallback& progress)
{
    switch (tab) {
    case Tab::t:
        return reportOf(ts::ttests(s, o, progress));
    case Tab::F:
        return reportOf(ts::Ftests(s, o, progress));
    case Tab::mann:
        return reportOf(ts::manntests(s, o, progress));
    case Tab::ks:
        return reportOf(ts::kstests(s, o, progress));
    case Tab::ad:
        return reportOf(ts::adtest(s, progress));
    case Tab::es:
        return reportOf(ts::eppstest(s));
    case Tab::cvar:
        return reportOf(ts::cvartests(s, o, progress));
    }
    return {};
}

// Shares of the progress bar for the seven reports, roughly by their work.
std::array<base::ProgressCallback, 7> shares(const base::ProgressCallback& progress, const ts::Twosample& s,
                                             const ts::Options& o)
{
    const double N = s.N1 + s.N2;
    const std::array<double, 7> work = {
        (o.bootN + o.permN + 1.0) * N, (o.FpermN + 1.0) * N,       (2.0 * o.mannpermN + 1.0) * N,
        (1.5 * o.kspermN + 1.0) * N,   N < 4000 ? 999.0 * N : 1.0, 1.0,
        (o.CVbootN + 1.0) * N,
    };
    double total = 0.0;
    for (double w : work)
        total += w;
    std::array<base::ProgressCallback, 7> share;
    double from = 0.0;
    for (std::size_t k = 0; k < work.size(); ++k) {
        share[k] = base::progressShare(progress, from / total, (from + work[k]) / total);
        from += work[k];
    }
    return share;
}

// What a task hands to the window: the texts of the tabs it wrote (Mood's
// median test after a new selection) and the samples as the KS report left
// them.
struct TaskResult {
    std::array<std::optional<std::string>, 7> texts;
    std::optional<std::string> mood;
    std::optional<ts::Twosample> samples;
};

// A report that fails is reported once (through the task's messages) and
// leaves no text, so its tab keeps its previous one.
template <typename Report>
std::optional<std::string> reported(Report report)
{
    try {
        return report();
    } catch (const base::Cancelled&) {
        throw;
    } catch (...) {
        base::showError(ui::failureText(std::current_exception()).toStdString());
    }
    return std::nullopt;
}

// Every report in order, Mood's first (it reads the samples unsorted).
TaskResult allReports(ts::Twosample& s, const ts::Options& o, const base::ProgressCallback& progress)
{
    const auto share = shares(progress, s, o);
    TaskResult out;
    out.mood = reported([&] { return reportOf(ts::moodtests(s)); });
    for (std::size_t k = 0; k < kTaskTabs.size(); ++k) {
        out.texts[k] = reported([&] { return tabReport(kTaskTabs[k], s, o, share[k]); });
        if (kTaskTabs[k] == Tab::ks && out.texts[k])
            out.samples = s;
    }
    return out;
}

} // namespace

TtwosampleForm::TtwosampleForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    const ts::Options defaults;
    const auto count = [](std::int32_t n) { return QString::number(n); };

    // t test
    t_HTMLText = addReportPage("t test", "t_HTMLText");
    ui::RecomputePanel t = addRecomputePanel(t_HTMLText, "computeButton");
    bootEdit = t.addCount("Bootstrap N:", "bootEdit", count(defaults.bootN));
    permEdit = t.addCount("Permutation N:", "permEdit", count(defaults.permN));
    computeButton = t.button();
    // F test
    F_HTMLText = addReportPage("F test", "F_HTMLText");
    ui::RecomputePanel F = addRecomputePanel(F_HTMLText, "F_computeButton");
    F_permEdit = F.addCount("Permutation N:", "F_permEdit", count(defaults.FpermN));
    F_computeButton = F.button();
    // Mann-Whitney
    mann_HTMLText = addReportPage("Mann-Whitney", "mann_HTMLText");
    ui::RecomputePanel mann = addRecomputePanel(mann_HTMLText, "mann_computeButton");
    mann_permEdit = mann.addCount("Permutation N:", "mann_permEdit", count(defaults.mannpermN));
    mann_computeButton = mann.button();
    // Mood median
    mood_HTMLText = addReportPage("Mood median", "mood_HTMLText");
    // Kolmogorov-Smirnov
    ks_HTMLText = addReportPage("Kolm-Smirnov", "ks_HTMLText");
    ui::RecomputePanel ks = addRecomputePanel(ks_HTMLText, "ks_computeButton");
    ks_permEdit = ks.addCount("Permutation N:", "ks_permEdit", count(defaults.kspermN));
    ks_computeButton = ks.button();
    // Anderson-Darling, Epps-Singleton
    ad_HTMLText = addReportPage("Anderson", "ad_HTMLText");
    es_HTMLText = addReportPage("Epps-Singleton", "es_HTMLText");
    // Coefficients of variation
    cvar_HTMLText = addReportPage("Coeff of variation", "cvar_HTMLText");
    ui::RecomputePanel cvar = addRecomputePanel(cvar_HTMLText, "cvar_computeButton");
    CV_bootEdit = cvar.addCount("Bootstrap N:", "CV_bootEdit", count(defaults.CVbootN));
    cvar_computeButton = cvar.button();

    for (ui::ReportView* view :
         {t_HTMLText, F_HTMLText, mann_HTMLText, ks_HTMLText, ad_HTMLText, es_HTMLText, cvar_HTMLText})
        view->setText("Computing ...");
    connect(computeButton, &QPushButton::clicked, this, &TtwosampleForm::computeButtonClick);
    connect(F_computeButton, &QPushButton::clicked, this, &TtwosampleForm::F_computeButtonClick);
    connect(mann_computeButton, &QPushButton::clicked, this, &TtwosampleForm::mann_computeButtonClick);
    connect(ks_computeButton, &QPushButton::clicked, this, &TtwosampleForm::ks_computeButtonClick);
    connect(cvar_computeButton, &QPushButton::clicked, this, &TtwosampleForm::cvar_computeButtonClick);
}

std::optional<ts::Options> TtwosampleForm::readOptions(std::optional<Tab> only) const
{
    const struct {
        QLineEdit* edit;
        std::int32_t ts::Options::*field;
        Tab tab;
        bool bootstrap; // bootstrap replicates, else permutations
    } boxes[] = {
        {bootEdit, &ts::Options::bootN, Tab::t, true},
        {permEdit, &ts::Options::permN, Tab::t, false},
        {F_permEdit, &ts::Options::FpermN, Tab::F, false},
        {mann_permEdit, &ts::Options::mannpermN, Tab::mann, false},
        {ks_permEdit, &ts::Options::kspermN, Tab::ks, false},
        {CV_bootEdit, &ts::Options::CVbootN, Tab::cvar, true},
    };
    ts::Options options;
    for (const auto& box : boxes) {
        if (only && box.tab != *only)
            continue;
        const auto n = ui::readCount(box.edit, box.bootstrap ? ts::kBootstrapRange : ts::kPermutationRange);
        if (!n)
            return std::nullopt;
        options.*box.field = *n;
    }
    return options;
}

auto TtwosampleForm::reports(std::optional<Tab> only) const
{
    return ui::fresh([this, only] {
        const auto options = readOptions(only);
        auto compute = [only, o = options.value_or(ts::Options{})](const Input& in,
                                                                   const base::ProgressCallback& progress) {
            ts::Twosample s = in.samples;
            if (!only)
                return allReports(s, o, progress);
            TaskResult out;
            const auto k = static_cast<std::size_t>(*only);
            out.texts[k] = tabReport(*only, s, o, progress);
            out.samples = std::move(s);
            return out;
        };
        return options ? std::optional(compute) : std::nullopt;
    });
}

auto TtwosampleForm::shownOn(std::optional<Tab> only)
{
    return [this, only](TaskResult out, const Input& in) {
        if (!only) {
            m_columns = in.columns;
            m_samples = in.samples;
        }
        const std::array<ui::ReportView*, 7> views = {t_HTMLText,  F_HTMLText,  mann_HTMLText, ks_HTMLText,
                                                      ad_HTMLText, es_HTMLText, cvar_HTMLText};
        // A report that failed (told once) on a run of every tab leaves
        // its tab empty rather than showing the samples before.
        for (std::size_t k = 0; k < views.size(); ++k)
            if (out.texts[k] || !only)
                views[k]->setText(QString::fromStdString(out.texts[k].value_or(std::string())));
        if (out.mood || !only)
            mood_HTMLText->setText(QString::fromStdString(out.mood.value_or(std::string())));
        if (out.samples) {
            m_samples.vec1 = std::move(out.samples->vec1);
            m_samples.vec2 = std::move(out.samples->vec2);
        }
    };
}

void TtwosampleForm::execute()
{
    // The selection's refusal comes before the count boxes'. The samples
    // become the window's, kept for Recompute, with the reports of their run.
    run(ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) -> std::optional<Input> {
                          ts::Selection selection = ts::twosampleSamples(std::move(fetched));
                          if (ui::refused(selection.error))
                              return std::nullopt;
                          return Input{std::move(selection.columns), std::move(selection.samples)};
                      }),
        reports(std::nullopt), shownOn(std::nullopt), {.random = true, .progress = true});
}

void TtwosampleForm::recompute(Tab tab)
{
    // One tab's report on the samples held, with that tab's counts.
    if (!m_columns)
        return;
    run(ui::given(Input{m_columns, m_samples}), reports(tab), shownOn(tab), {.random = true, .progress = true});
}
