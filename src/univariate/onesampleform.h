#pragma once
// The one-sample tests window: one selected column against a typed-in value
// in four tabs (t test, Wilcoxon, single case, binomial proportion), each
// computed by its own Compute button on the column of the last execute.

#include "base/arrays.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"
#include "univariate/onesample.h"

#include <cstdint>
#include <functional>
#include <memory>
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

    // The column of the last accepted execute and its values (none before).
    const numlib::Tcolumn* col1() const { return m_columns ? m_columns->columnlist.front().get() : nullptr; }
    const TarrayE& vec() const;
    std::int32_t N() const { return m_sample ? static_cast<std::int32_t>(m_sample->values.size()) - 1 : 0; }

private:
    enum class Tab { t, wilcoxon, single, binomial };
    // The column an execute accepted.
    struct Sample {
        std::shared_ptr<const numlib::Tcolumns> columns;
        std::shared_ptr<const univariate::onesample::Input> sample;
        std::string error;
    };
    // A run's report: none on an execute (the tabs are emptied), else the
    // report of the tab whose Compute asked for it.
    struct Report {
        std::string error; // the test's
        std::optional<Tab> tab;
        std::string text;
    };
    // The computation of the tab a Compute asks for (m_tab) with its typed
    // value; nothing when the box is refused.
    std::optional<std::function<Report(const Sample&)>> reporting();
    void showReport(const Report& report, const Sample& sample);
    // Reruns the adopted run for `tab`.
    void compute(Tab tab);

    ui::BoundOptions<univariate::onesample::TtestOptions> m_tOptions{this};
    ui::BoundOptions<univariate::onesample::WilcoxonOptions> m_wilcoxonOptions{this};
    ui::BoundOptions<univariate::onesample::SingleOptions> m_singleOptions{this};
    ui::BoundOptions<univariate::onesample::BinomialOptions> m_binomialOptions{this};
    std::optional<Tab> m_tab; // the tab a Compute reruns for, while it starts
    std::shared_ptr<const numlib::Tcolumns> m_columns;
    std::shared_ptr<const univariate::onesample::Input> m_sample;
};
