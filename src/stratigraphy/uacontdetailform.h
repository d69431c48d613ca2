#pragma once
// "Contradiction details": one contradiction between two cliques of the
// unitary associations window, as a graph of its superposed taxon pairs and
// as a table. Holds its own copies of the contradiction and the names, so a
// new computation in the owner leaves it as it is.

#include "graph/ui/plotwindow.h"
#include "stratigraphy/unitary.h"

#include <string>
#include <vector>

class TuacontdetailForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Contradiction details", "uacontdetail.html", {600, 440}};
    explicit TuacontdetailForm(QWidget* owner);
    ~TuacontdetailForm() override;

    // Shows the contradiction with the owner's taxon names (copies of both).
    void execute(const stratigraphy::unitary::contraT& contra, const std::vector<std::string>& colnames);

    void graphPlot();
    void fillGrid();

    const stratigraphy::unitary::contraT& contra() const { return m_contra; }

    QCheckBox* codeCheck = nullptr;
    QCheckBox* reproCheck = nullptr;
    QLabel* overclique = nullptr;
    QLabel* underclique = nullptr;
    ui::ResultGrid* contGrid = nullptr;

private:
    stratigraphy::unitary::contraT m_contra;
    std::vector<std::string> m_colnames;
    bool m_shown = false;
};
