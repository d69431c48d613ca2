#pragma once
// The Markov chain window: the transition or expected matrix chosen in the
// combo box, and chi-square and p of the ordinary or embedded chain.

#include "timeseries/markov.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>

class TmarkovForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Markov chain", "markov.html", {620, 420}};
    explicit TmarkovForm(QWidget* owner);

    // Builds the chain of the selection, tests it and shows the window; a
    // refused selection leaves the window as it was.
    void execute();
    // The expected matrices and the test of the chain held for the current
    // embedCheck.
    void compute();
    // The matrix chosen in matrixCombo into the grid.
    void fillGrid();

    const timeseries::markov::Chain* chain() const { return m_chain.get(); }
    const timeseries::markov::Test* test() const { return m_test.get(); }

private:
    // The chain a run tests, with the selection's refusal.
    struct Sequence {
        std::shared_ptr<const timeseries::markov::Chain> chain;
        std::string error;
    };

    QComboBox* matrixCombo = nullptr;
    QCheckBox* embedCheck = nullptr;
    QLabel* chi2Label = nullptr;
    QLabel* pLabel = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    std::shared_ptr<const timeseries::markov::Chain> m_chain;
    std::shared_ptr<const timeseries::markov::Test> m_test;
};
