#pragma once
// The one-sample tests window: one selected column against a typed-in value
// in four tabs (t test, Wilcoxon, single case, binomial proportion), each
// computed by its own Compute button.

#include "base/arrays.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QLineEdit;
class QPushButton;

namespace ui {
class ReportView;
}

class TonesampleForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TonesampleForm(QWidget* owner);

    // Fetches and checks the column, prepares the tabs and shows the window.
    void execute();
    void ttest();
    void wilcoxontest();
    void singletest();
    void binomtest();

    ui::ReportView* t_HTMLText = nullptr;
    ui::ReportView* wilcox_HTMLText = nullptr;
    ui::ReportView* single_HTMLText = nullptr;
    ui::ReportView* binom_HTMLText = nullptr;
    QLineEdit* meanEdit = nullptr;
    QLineEdit* medianEdit = nullptr;
    QLineEdit* singleEdit = nullptr;
    QLineEdit* binomEdit = nullptr;
    QPushButton* tcomputeButton = nullptr;
    QPushButton* wilcox_computeButton = nullptr;
    QPushButton* single_computeButton = nullptr;
    QPushButton* binom_computeButton = nullptr;

    const numlib::Tcolumn* col1() const { return m_col1; }
    const TarrayE& vec() const { return m_vec; }
    std::int32_t N() const { return m_N; }

private:
    ui::ReportView* addTestTab(const QString& caption, const QString& label, QLineEdit*& edit, const QString& editName,
                               QPushButton*& button, const QString& buttonName, const QString& viewName);
    using Test = std::string (*)(const TarrayE&, std::string_view);
    void runTest(Test test, QLineEdit* edit, ui::ReportView* view);

    numlib::TcolumnsP m_columns;
    const numlib::Tcolumn* m_col1 = nullptr;
    TarrayE m_vec;
    std::int32_t m_N = 0;
};
