#pragma once
// The one-sample tests window: one selected column against a typed-in value
// in four tabs (t test, Wilcoxon, single case, binomial proportion), each
// computed by its own Compute button.

#include "base/arrays.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "univariate/onesample.h"

#include <cstdint>
#include <optional>
#include <string>

class TonesampleForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"One-sample tests", "onesample.html", {560, 380}};
    explicit TonesampleForm(QWidget* owner);

    // Fetches and checks the column, prepares the tabs and shows the window.
    void execute();
    void tTest();
    void wilcoxonTest();
    void singleTest();
    void binomTest();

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
    const TarrayE& vec() const { return m_input.values; }
    std::int32_t N() const { return m_input.values.empty() ? 0 : static_cast<std::int32_t>(m_input.values.size()) - 1; }

private:
    // The typed value of `edit`; when it is not a number, `message` goes in
    // `view` and nothing is returned.
    static std::optional<double> readValue(const QLineEdit* edit, ui::ReportView* view, const char* message);
    // When the window holds a sample: reads `edit` (readValue with
    // `message`), then shows report(value) in `view`.
    template <typename Report>
    void computeTab(const QLineEdit* edit, ui::ReportView* view, const std::string& message, Report report);

    numlib::TcolumnsP m_columns;
    const numlib::Tcolumn* m_col1 = nullptr;
    univariate::onesample::Input m_input;
};
