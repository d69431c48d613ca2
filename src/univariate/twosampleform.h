#pragma once
// The two-sample tests window: two columns, or one column split by its group
// column, compared by eight tests on eight tabs. The Mood median report is
// written at once; the other seven come from one worker task, and five tabs
// recompute their report alone with their own counts.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "univariate/twosample.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace ui {
class ReportView;
}

class TtwosampleForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TtwosampleForm(QWidget* owner);

    void execute();
    void computeButtonClick();
    void F_computeButtonClick();
    void mann_computeButtonClick();
    void ks_computeButtonClick();
    void cvar_computeButtonClick();

    ui::ReportView* t_HTMLText = nullptr;
    ui::ReportView* F_HTMLText = nullptr;
    ui::ReportView* mann_HTMLText = nullptr;
    ui::ReportView* mood_HTMLText = nullptr;
    ui::ReportView* ks_HTMLText = nullptr;
    ui::ReportView* ad_HTMLText = nullptr;
    ui::ReportView* es_HTMLText = nullptr;
    ui::ReportView* cvar_HTMLText = nullptr;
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

    // The selection and samples of the last successful run (none before it).
    const numlib::Tcolumns* columns() const { return m_columns.get(); }
    const univariate::twosample::Twosample* samples() const { return m_columns ? &m_samples : nullptr; }

private:
    // A tab's count boxes read as whole numbers; the error box and nothing
    // when one is not.
    std::optional<std::int32_t> bootCount(QLineEdit* edit) const;
    std::optional<std::int32_t> permCount(QLineEdit* edit) const;
    std::optional<univariate::twosample::TwosampleCounts> readCounts() const;
    void startMainTask(const univariate::twosample::TwosampleCounts& counts);

    numlib::TcolumnsP m_columns;
    univariate::twosample::Twosample m_samples;
};
