#pragma once
// The two-sample tests window: two columns, or one column split by its group
// column, compared by eight tests on eight tabs. The eight reports come from
// one worker task, and five tabs recompute their report alone with their own
// counts.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "univariate/twosample.h"

#include <memory>
#include <optional>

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

    // The selection and samples of the last successful run (none before it).
    const numlib::Tcolumns* columns() const { return m_columns.get(); }
    const univariate::twosample::Twosample* samples() const { return m_columns ? &m_samples : nullptr; }

private:
    // The count boxes of tab `only` (every box without it) read into the
    // options; the error box and nothing when one is not a valid count.
    std::optional<univariate::twosample::Options> readOptions(std::optional<Tab> only = std::nullopt) const;
    // The samples a run works on.
    struct Input {
        std::shared_ptr<const numlib::Tcolumns> columns;
        univariate::twosample::Twosample samples;
    };
    // The reports of every tab, or of tab `only`, on the worker, with the
    // counts read as the run starts (nothing after a count's refusal), and
    // their show; after a new selection its samples become the window's.
    auto reports(std::optional<Tab> only) const;
    auto shownOn(std::optional<Tab> only);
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

    std::shared_ptr<const numlib::Tcolumns> m_columns;
    univariate::twosample::Twosample m_samples;
};
