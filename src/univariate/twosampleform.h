#pragma once
// The two-sample tests window: two columns, or one column split by its group
// column, compared by eight tests on eight tabs. The eight reports come from
// one worker task; five tabs recompute their report alone with their own
// counts, on the samples of the last run.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"
#include "univariate/twosample.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TtwosampleForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-sample tests", "twosample.html", {753, 468}};
    // The tabs the worker task writes, in the order it writes them.
    enum class Tab { t, F, mann, ks, ad, es, cvar };

    explicit TtwosampleForm(QWidget* owner);

    void execute();
    void computeButtonClick() { recompute(Tab::t); }
    void F_computeButtonClick() { recompute(Tab::F); }
    void mann_computeButtonClick() { recompute(Tab::mann); }
    void ks_computeButtonClick() { recompute(Tab::ks); }
    void cvar_computeButtonClick() { recompute(Tab::cvar); }

    ui::ReportView* t_HTMLText = nullptr;
    ui::ReportView* F_HTMLText = nullptr;
    ui::ReportView* mann_HTMLText = nullptr;
    ui::ReportView* mood_HTMLText = nullptr;
    ui::ReportView* ks_HTMLText = nullptr;
    ui::ReportView* ad_HTMLText = nullptr;
    ui::ReportView* es_HTMLText = nullptr;
    ui::ReportView* cvar_HTMLText = nullptr;

    // The selection of the reports shown (none before the first run).
    const numlib::Tcolumns* columns() const { return m_columns.get(); }

private:
    // The samples a run works on.
    struct Input {
        std::shared_ptr<const numlib::Tcolumns> columns;
        univariate::twosample::Twosample samples;
    };
    // What a run hands to the window: the texts of the tabs it wrote, and
    // Mood's after a run of every tab. A report that fails is told by itself
    // and leaves its tab empty (a run of every tab) or as it was.
    struct Reports {
        static constexpr bool infallible = true;
        std::optional<Tab> only; // the one tab recomputed
        std::array<std::optional<std::string>, 7> texts;
        std::optional<std::string> mood;
    };
    // The counts of every tab, or of tab `only`; nothing after a refusal.
    std::optional<univariate::twosample::Options> readOptions(std::optional<Tab> only);
    // The run's computation on `in`: every report, or the tab a Recompute
    // asks for alone (m_only) with its counts as they are now.
    std::optional<std::function<Reports(const Input&, const base::ProgressCallback&)>> reports();
    void showReports(Reports out, const Input& in);
    void recompute(Tab tab);

    // The Recompute panels' boxes and buttons, named as the members.
    QLineEdit* bootEdit = nullptr;
    QLineEdit* permEdit = nullptr;
    QLineEdit* F_permEdit = nullptr;
    QLineEdit* mann_permEdit = nullptr;
    QLineEdit* ks_permEdit = nullptr;
    QLineEdit* CV_bootEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QPushButton* F_computeButton = nullptr;
    QPushButton* mann_computeButton = nullptr;
    QPushButton* ks_computeButton = nullptr;
    QPushButton* cvar_computeButton = nullptr;

    // The count boxes of each tab that has some, read tab by tab.
    using Bound = ui::BoundOptions<univariate::twosample::Options>;
    Bound m_tOptions{this}, m_FOptions{this}, m_mannOptions{this}, m_ksOptions{this}, m_cvarOptions{this};
    std::optional<Tab> m_only; // the tab a Recompute reruns alone, while it starts
    std::shared_ptr<const numlib::Tcolumns> m_columns;
};
