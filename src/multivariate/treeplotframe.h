#pragma once
// The frame of the tree windows: a paint box in a scroll box, which Copy
// takes, beside a column of options; and the bitmap sized to the tree.

#include "ui/widgetsfwd.h"

#include <QSize>

namespace graph {
class ImagePlotBox;
class PlotPage;
struct GraphHandle;
} // namespace graph

namespace ui {
class AnalysisForm;
}

namespace multivariate::treeplot {

struct ScrolledTree {
    QScrollArea* scroll = nullptr;        // "ScrollBox1"
    graph::ImagePlotBox* paint = nullptr; // "PaintBox1", 391 x 380 at first
    QWidget* panel = nullptr;             // the options column, panelWidth wide
    QVBoxLayout* column = nullptr;
};
// The tree's paint box is `page`'s.
ScrolledTree addScrolledTree(ui::AnalysisForm* form, graph::PlotPage& page, int panelWidth);
// The "Similarity index" caption and its combo ("corrCombo", the distance
// names, 25 visible) added to the options column.
QComboBox* addIndexCombo(const ScrolledTree& tree);

// The bitmap resized (the font shrunk to 11 - (M - 800) / 320, at least 1,
// above 800 leaves), the graph scaled and drawn; a bitmap that cannot be
// allocated says "Not enough memory for this computation".
void sizeTreeBitmap(graph::GraphHandle& g, graph::ImagePlotBox* paint, QSize size, int M, int bigRows);
// The same for a one-way tree of M leaves: the view's size, stretched along
// the leaves (down the side when `flipped`) to 10 a leaf plus 100, or 8100
// above bigRows leaves.
void sizeOneWayTree(graph::GraphHandle& g, graph::ImagePlotBox* paint, QSize view, bool flipped, int M, int bigRows);

// Whether a file button may pass on what the window shows: always after a
// successful run; while the note of a failed run shows (the tree is the run
// before's), only when the user answers yes to `question`.
bool passesShownTreeOn(const ui::AnalysisForm& form, const char* question);

} // namespace multivariate::treeplot
