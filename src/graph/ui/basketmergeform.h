#pragma once
// "Merged basket graphics": one basket entry, or the objects of every entry in
// one coordinate system, in a graph of the window's own that can be edited,
// exported and put back into the basket through its preferences window.
// Found or created by the basket with itself as owner; freed when closed.

#include "graph/ui/graphhandle.h"
#include "ui/analysisform.h"

namespace graph {

class PlotBox;

class TbasketmergeForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Merged basket graphics", "", {540, 400}};
    explicit TbasketmergeForm(QWidget* owner);
    ~TbasketmergeForm() override;

    // Shows basket entry `index`, or every entry merged for -1, in a new graph.
    void execute(int index);
    // Rebuilds the graph from the basket.
    void columnsPlot();

    GraphHandle* graph() const { return grc.get(); }
    int indx = -1;

    QWidget* Panel1;
    QWidget* Panel2;
    PlotBox* PaintBox1;

private:
    void copyBitmap();
    void openSettings();

    grcontextP grc;
};

} // namespace graph
