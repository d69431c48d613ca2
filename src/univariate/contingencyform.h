#pragma once
// The "Contingency table" window: Fisher's exact test and the Monte Carlo test
// run as one task after every fetch; the Tests tab reports the chi-squared
// test (or a sample against expected counts), Fisher's p, Cramer's V and the
// contingency coefficient; the Residuals tab shows one residual item per cell.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/options.h"
#include "univariate/contingency.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TcontingencyForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Contingency table", "contigency.html", {453, 400}};
    explicit TcontingencyForm(QWidget* owner);

    // Fetches the table, shows the window and starts the task; the table
    // becomes the window's with its report.
    void execute();
    // Writes the residual grid from the table and the residual item.
    void fillTable();

    void computeButtonClick();
    void expectedCheckChange();
    void residComboChange();

    ui::ReportView* contingency_HTMLText = nullptr;
    QCheckBox* expectedCheck = nullptr;
    QLineEdit* permEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QComboBox* residCombo = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    // The window's state, for tests.
    const numlib::Tmyarray* arr() const { return m_arr.get(); }
    double fisherp() const { return m_fisher.pre; }
    bool exact_err() const { return !m_fisher.error.empty(); }
    const std::string& errmsg() const { return m_fisher.error; }
    double chisqorg() const { return m_tests.chisq; }

private:
    // The table of a fetch, with the selection's refusal.
    struct Table {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::shared_ptr<const univariate::contingency::Input> data;
        std::string error;
    };
    // What a run hands back: Fisher's test when the table is new to the
    // window (a rerun on the table keeps the one shown), the tests, and the
    // tests' error, which fails the run.
    struct TableRun {
        std::optional<univariate::contingency::FisherResult> fisher;
        univariate::contingency::Result tests;
        bool expected = false;
        std::string error;
    };
    using Compute = std::function<TableRun(const Table&, const base::ProgressCallback&)>;
    // The tests of `in` with the controls' options; nothing when a control
    // is refused (the count, or the mode on more than two columns).
    std::optional<Compute> testing(const Table& in);
    void showRun(TableRun run, const Table& in);

    ui::BoundOptions<univariate::contingency::Options> m_options{this};
    std::shared_ptr<const numlib::Tmyarray> m_arr;
    std::shared_ptr<const univariate::contingency::Input> m_data;
    univariate::contingency::FisherResult m_fisher;
    univariate::contingency::Result m_tests;
    // The mode of the tests shown ("Sample vs. expected"), which the residual
    // table follows: a refused change of the box changes neither.
    bool m_expectedShown = false;
};
