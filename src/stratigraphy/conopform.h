#pragma once
// "Constrained optimization": sections in rows, a FAD and a LAD column per
// taxon. Compute anneals for the composite sequence of least penalty on a
// worker task and shows the optimisation history, the positions of each
// taxon's FAD and LAD in the best sequence, and the ranges as placed in a
// chosen section.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "stratigraphy/conop.h"
#include "ui/options.h"

#include <memory>

class TconopForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Constrained optimization", "conop.html", {584, 474}};
    explicit TconopForm(QWidget* owner);
    ~TconopForm() override;

    // Fetches and checks the selection, warns when it is large, lists its
    // sections and shows the window; nothing is computed.
    void execute();
    // Reads the parameters (each invalid one replaced, with its message) and
    // starts the search as a task.
    void goButtonClick();

    // The outputs of the last computation; nothing while none is held.
    void optimPlot();
    void fillRangeGrid();
    void sectionsPlot();
    void sectionComboChange();

    bool computed() const { return m_result != nullptr; }
    const stratigraphy::conop::Result* result() const { return m_result.get(); }
    // The parameters of the last computation.
    const stratigraphy::conop::Parameters& parameters() const { return m_parameters; }

    QLineEdit* coolstepsEdit = nullptr;
    QLineEdit* trialsEdit = nullptr;
    QLineEdit* tempEdit = nullptr;
    QLineEdit* coolEdit = nullptr;
    QPushButton* goButton = nullptr;
    QLabel* tempLabel = nullptr;
    QLabel* penaltyLabel = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;
    QPushButton* graphsetButton1 = nullptr;
    QPushButton* graphsetButton2 = nullptr;
    ui::ResultGrid* rangeGrid = nullptr;
    QComboBox* sectionCombo = nullptr;
    // The first plot page is the window's own (grc); grc1 names it beside the others.
    graph::PlotPage& grc1 = grc;
    graph::PlotPage grc2;

private:
    void showResult(stratigraphy::conop::Result result);
    // Empties the grid and both pictures.
    void clearOutputs();

    numlib::TmyarrayP m_arr;
    std::unique_ptr<stratigraphy::conop::Result> m_result;
    ui::BoundOptions<stratigraphy::conop::Settings> m_settings{this};
    stratigraphy::conop::Parameters m_parameters;
};
