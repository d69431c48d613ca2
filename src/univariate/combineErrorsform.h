#pragma once
// The combined errors window: the weighted mean of measurements with their
// standard deviations, and the histogram of the values with the summed
// error curves.

#include "graph/ui/plotwindow.h"
#include "univariate/combineErrors.h"

class TcombineErrorsForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Combine errors", "combineerrors.html", {600, 440}};
    explicit TcombineErrorsForm(QWidget* owner);
    ~TcombineErrorsForm() override;

    // Fetches and checks the selection; a failed check leaves the window and
    // what it shows as they were.
    void execute();
    // Recomputes from the controls, draws the histogram and the curve and
    // writes the weighted mean.
    void columnsPlot();

    // What the window shows: the complete rows, the mean, the bins and edges.
    const univariate::combineerrors::Result& result() const { return m_result; }

private:
    univariate::combineerrors::Options readOptions() const;
    // Keeps the result's bins and edges and shows it, the plot as `options` say.
    void showResult(univariate::combineerrors::Result result, const univariate::combineerrors::Options& options);

    QCheckBox* flipCheck = nullptr;
    QSpinBox* binsSpin = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    QLabel* meanLabel = nullptr;
    QLabel* stdLabel = nullptr;

    univariate::combineerrors::Input m_input;
    // The bins and edges shown; the spin box and typed edges change them.
    univariate::combineerrors::Options m_options;
    univariate::combineerrors::Result m_result;
};
