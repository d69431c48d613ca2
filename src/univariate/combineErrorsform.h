#pragma once
// The combined errors window: the weighted mean of measurements with their
// standard deviations, and the histogram of the values with the summed
// error curves.

#include "graph/ui/plotwindow.h"
#include "ui/options.h"
#include "univariate/combineErrors.h"

#include <functional>

class TcombineErrorsForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Combine errors", "combineerrors.html", {600, 440}};
    explicit TcombineErrorsForm(QWidget* owner);
    ~TcombineErrorsForm() override;

    // Fetches and checks the selection; a failed check leaves the window and
    // what it shows as they were. The controls rerun on the rows adopted.
    void execute();

    // What the window shows: the complete rows, the mean, the bins and edges.
    const univariate::combineerrors::Result& result() const { return m_result; }

private:
    // The computation with the controls' options, or from the defaults on a
    // new selection.
    std::function<univariate::combineerrors::Result(const univariate::combineerrors::Input&)> computing() const;
    // Keeps the result and shows it: the plot, the mean and the options drawn.
    void showResult(univariate::combineerrors::Result result);
    // A typed edge is taken when it is a number on the right side of the
    // other edge drawn; other text is left as typed.
    void edgeTyped(univariate::combineerrors::Edge edge, const QString& text);

    QCheckBox* flipCheck = nullptr;
    QSpinBox* binsSpin = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    QLabel* meanLabel = nullptr;
    QLabel* stdLabel = nullptr;

    ui::BoundOptions<univariate::combineerrors::Options> m_options{this};
    bool m_newSelection = false; // while execute starts its run
    univariate::combineerrors::Result m_result;
};
