/*
 * Builds the window that runs the two-sample tests on one selection and shows each report on its
 * own tab. A full run starts in execute(): the fetched columns become two samples, reports() reads
 * the count boxes and returns a closure holding those counts, the closure computes the texts, and
 * showReports() puts them in the views. A Recompute button takes the same path through
 * recompute(), with m_only naming the single tab to compute. The order of the tests matters,
 * because they draw from a shared random generator and the Kolmogorov-Smirnov test sorts the
 * working samples in place.
 */
#include "univariate/twosampleform.h"

#include "base/messages.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace ts = univariate::twosample;
using Tab = TtwosampleForm::Tab;

namespace {

// Positions here index Reports::texts, the progress shares and the views in showReports(), while a
// single-tab run indexes texts by the enum value itself. All of these orders must agree, or a
// report lands on the wrong tab. Mood's test is absent because it takes no counts and no progress
// callback.
constexpr std::array<Tab, 7> kTaskTabs = {Tab::t, Tab::F, Tab::mann, Tab::ks, Tab::ad, Tab::es, Tab::cvar};

// The report of a test's result; a refused count is told and gives none.
template <typename Result>
std::optional<std::string> reportOf(const Result& r)
{
    // Only results with a count to refuse carry an error member; for Mood, Anderson-Darling and
    // Epps-Singleton this branch is dropped at compile time.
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
    // Held as a double so that the products below are formed in floating point; a million
    // replicates times a few thousand values would overflow 32 bits.
    const double N = s.N1 + s.N2;
    // With the default counts and 20 values the t test weighs (9999 + 9999 + 1) * 20 = 399980 of a
    // total of 1069931, so it fills the bar from 0 to about 0.37, and the F test's 200000 carries
    // it on to about 0.56. The 4000 limit mirrors the one under which the Anderson-Darling test
    // runs its 999 permutations. The constant 1.0 for Epps-Singleton also keeps the total above
    // zero.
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
        // Each share starts where the one before ended, so the bar never jumps back between
        // reports.
        share[k] = base::progressShare(progress, from / total, (from + work[k]) / total);
        from += work[k];
    }
    return share;
}

// A report that fails is reported once (through the task's messages) and
// leaves no text, so its tab keeps its previous one.
template <typename Report>
std::optional<std::string> reported(Report report)
{
    try {
        return report();
    } catch (const base::Cancelled&) {
        // Cancelling has to end the whole run; if it were caught like other failures, allReports()
        // would simply go on to the next test.
        throw;
    } catch (...) {
        base::showError(ui::failureText(std::current_exception()).toStdString());
    }
    return std::nullopt;
}

// Every report in order, Mood's first (it reads the samples unsorted).
template <typename Reports>
void allReports(Reports& out, ts::Twosample& s, const ts::Options& o, const base::ProgressCallback& progress)
{
    const auto share = shares(progress, s, o);
    out.mood = reported([&] { return reportOf(ts::moodtests(s)); });
    // Must stay sequential: each test continues the random stream where the previous one left it,
    // and the tests after Kolmogorov-Smirnov see sorted samples.
    for (std::size_t k = 0; k < kTaskTabs.size(); ++k)
        out.texts[k] = reported([&] { return tabReport(kTaskTabs[k], s, o, share[k]); });
}

} // namespace

TtwosampleForm::TtwosampleForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    using O = ts::Options;

    // t test
    t_HTMLText = addReportPage("t test", "t_HTMLText");
    ui::RecomputePanel t = addRecomputePanel(t_HTMLText, "computeButton");
    // Each whole() call ties a box to its Options field and its permitted range. The bindings are
    // grouped by tab so that readOptions() can read one tab's boxes without touching the others.
    bootEdit = m_tOptions.whole(t.addCount("Bootstrap N:", "bootEdit", {}), &O::bootN, ts::kBoot);
    permEdit = m_tOptions.whole(t.addCount("Permutation N:", "permEdit", {}), &O::permN, ts::kPerm);
    computeButton = t.button();
    // F test
    F_HTMLText = addReportPage("F test", "F_HTMLText");
    ui::RecomputePanel F = addRecomputePanel(F_HTMLText, "F_computeButton");
    F_permEdit = m_FOptions.whole(F.addCount("Permutation N:", "F_permEdit", {}), &O::FpermN, ts::kFPerm);
    F_computeButton = F.button();
    // Mann-Whitney
    mann_HTMLText = addReportPage("Mann-Whitney", "mann_HTMLText");
    ui::RecomputePanel mann = addRecomputePanel(mann_HTMLText, "mann_computeButton");
    mann_permEdit =
        m_mannOptions.whole(mann.addCount("Permutation N:", "mann_permEdit", {}), &O::mannpermN, ts::kMannPerm);
    mann_computeButton = mann.button();
    // Mood median
    mood_HTMLText = addReportPage("Mood median", "mood_HTMLText");
    // Kolmogorov-Smirnov
    ks_HTMLText = addReportPage("Kolm-Smirnov", "ks_HTMLText");
    ui::RecomputePanel ks = addRecomputePanel(ks_HTMLText, "ks_computeButton");
    ks_permEdit = m_ksOptions.whole(ks.addCount("Permutation N:", "ks_permEdit", {}), &O::kspermN, ts::kKsPerm);
    ks_computeButton = ks.button();
    // Anderson-Darling, Epps-Singleton
    ad_HTMLText = addReportPage("Anderson", "ad_HTMLText");
    es_HTMLText = addReportPage("Epps-Singleton", "es_HTMLText");
    // Coefficients of variation
    cvar_HTMLText = addReportPage("Coeff of variation", "cvar_HTMLText");
    ui::RecomputePanel cvar = addRecomputePanel(cvar_HTMLText, "cvar_computeButton");
    CV_bootEdit = m_cvarOptions.whole(cvar.addCount("Bootstrap N:", "CV_bootEdit", {}), &O::CVbootN, ts::kCvBoot);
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

void TtwosampleForm::execute()
{
    // The selection's refusal comes before the count boxes'. The samples
    // are adopted with the reports of their run, for Recompute.
    run(ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) -> std::optional<Input> {
                          ts::Selection selection = ts::twosampleSamples(std::move(fetched));
                          if (ui::refused(selection.error))
                              return std::nullopt;
                          return Input{std::move(selection.columns), std::move(selection.samples)};
                      }),
        ui::fresh([this] { return reports(); }),
        [this](Reports out, const Input& in) { showReports(std::move(out), in); }, {.random = true, .progress = true});
}

void TtwosampleForm::recompute(Tab tab)
{
    // The adopted run again, for this tab alone.
    m_only = tab;
    rerun();
    // m_only has to stay set until reports() has copied it during rerun(); left set afterwards, it
    // would restrict the next full run to this tab.
    m_only.reset();
}

std::optional<ts::Options> TtwosampleForm::readOptions(std::optional<Tab> only)
{
    const std::pair<Tab, Bound*> groups[] = {
        {Tab::t, &m_tOptions},   {Tab::F, &m_FOptions},       {Tab::mann, &m_mannOptions},
        {Tab::ks, &m_ksOptions}, {Tab::cvar, &m_cvarOptions},
    };
    // Starts from the defaults and lets each group overwrite its own fields, stopping at the first
    // one that yields nothing. Recomputing Kolmogorov-Smirnov with 499 in its box gives kspermN =
    // 499 while bootN stays 9999, and a bad entry on another tab does not block it.
    std::optional<ts::Options> options = ts::Options{};
    for (const auto& [tab, bound] : groups)
        if (options && (!only || tab == *only))
            options = bound->read(*options);
    return options;
}

std::optional<std::function<TtwosampleForm::Reports(const TtwosampleForm::Input&, const base::ProgressCallback&)>>
TtwosampleForm::reports()
{
    const auto options = readOptions(m_only);
    if (!options)
        return std::nullopt;
    // The tab and the counts are captured by value, since recompute() clears m_only and the boxes
    // can be edited later.
    return [only = m_only, o = *options](const Input& in, const base::ProgressCallback& progress) {
        Reports out;
        out.only = only;
        // A working copy, because the sorting below must not touch the adopted input, which later
        // recomputes start from again.
        ts::Twosample s = in.samples;
        if (!only) {
            allReports(out, s, o, progress);
        } else {
            // As the run of every tab leaves them after its KS report.
            ts::sortSamples(s);
            // Called without reported(), so an exception leaves the closure instead of becoming an
            // empty text.
            out.texts[static_cast<std::size_t>(*only)] = tabReport(*only, s, o, progress);
        }
        return out;
    };
}

void TtwosampleForm::showReports(Reports out, const Input& in)
{
    const std::array<ui::ReportView*, 7> views = {t_HTMLText,  F_HTMLText,  mann_HTMLText, ks_HTMLText,
                                                  ad_HTMLText, es_HTMLText, cvar_HTMLText};
    // A report that failed (told once) on a run of every tab leaves its tab
    // empty rather than showing the samples before.
    for (std::size_t k = 0; k < views.size(); ++k)
        if (out.texts[k] || !out.only)
            views[k]->setText(QString::fromStdString(out.texts[k].value_or(std::string())));
    // A single-tab run computes no Mood report, so writing it here would blank that tab; its
    // columns are those already adopted.
    if (!out.only) {
        mood_HTMLText->setText(QString::fromStdString(out.mood.value_or(std::string())));
        m_columns = in.columns;
    }
}
