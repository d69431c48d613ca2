#pragma once
// The check boxes of an ordination scatter plot: created with the caption
// and objectName each window gives, in its order, each redrawing the plot
// when it changes.

#include "multivariate/correspond.h"
#include "multivariate/pcoplots.h"
#include "numlib/records.h"

#include "ui/analysisform.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSize;

namespace graph {
class ImagePlotBox;
class PlotPage;
struct GraphHandle;
} // namespace graph

namespace multivariate {

class PlotChecks {
public:
    struct Box {
        QString caption;
        QString name;
    };
    // The boxes as children of `parent`, unchecked; `changed` runs when one toggles.
    PlotChecks(QWidget* parent, const std::vector<Box>& boxes, std::function<void()> changed);
    // The same, added in order to the foot of a side page's column.
    PlotChecks(const ui::SidePage& page, const std::vector<Box>& boxes, std::function<void()> changed);

    // The boxes every ordination scatter offers (ellipses, hulls, spanning
    // tree, row labels, group labels), then `extra`.
    static std::vector<Box> scatterBoxes(std::vector<Box> extra = {});

    // The boxes of a scatter of rows and columns ("Plot rows", "Plot columns",
    // "Labels", "Group labels", hulls and ellipses of the rows), the first
    // three checked, at the foot of a side page's column.
    static std::unique_ptr<PlotChecks> rowsAndColumns(const ui::SidePage& page, std::function<void()> changed);

    const std::vector<QCheckBox*>& boxes() const { return m_boxes; }
    // The box named `name`; null when there is none.
    QCheckBox* box(const QString& name) const;
    // Whether the box named `name` exists and is checked.
    bool checked(const QString& name) const;
    // The scatter pieces asked for by the boxes named labelsCheck,
    // ellipseCheck, convexCheck, grouplabelsCheck and mstCheck.
    pcoplots::Flags scatterFlags() const;
    // The pieces asked for by the boxes of rowsAndColumns.
    correspond::ScatterFlags rowColumnFlags() const;

private:
    std::vector<QCheckBox*> m_boxes;
};

// The "Scatter plot" page of an ordination window (TabItemScatter) on
// `scatter`: the plot PaintBox1 with a bitmap of `bitmap`, and the "X axis:"
// and "Y axis:" lists pc1Combo and pc2Combo at the top of the page's column.
struct AxisScatterPage {
    ui::SidePage page;
    graph::ImagePlotBox* plot = nullptr;
    QComboBox* pc1 = nullptr;
    QComboBox* pc2 = nullptr;
};
AxisScatterPage addAxisScatterPage(ui::AnalysisForm& form, graph::PlotPage& scatter, const QSize& bitmap);

// The "Scatter plot" page of a two-coordinate ordination window
// (scatterTabItem) on `scatter`: the plot PaintBox1 with a bitmap of
// `bitmap` and the "Similarity index" list corrCombo of the 25 indices at the
// top of its column.
struct IndexScatterPage {
    ui::SidePage page;
    graph::ImagePlotBox* plot = nullptr;
    QComboBox* corrCombo = nullptr;
};
IndexScatterPage addIndexScatterPage(ui::AnalysisForm& form, graph::PlotPage& scatter, const QSize& bitmap);
// The foot of that page's column: the plot boxes (redrawing with `replot`)
// and the page's "Graph settings" button graphsetButton.
std::unique_ptr<PlotChecks> addScatterFoot(graph::PlotPage& scatter, std::function<void()> replot,
                                           QPushButton*& graphsetButton);
// The "Scores" page (scoresTabItem) with its table Grid1 of 80-pixel columns.
ui::ResultGrid* addScoresPage(ui::AnalysisForm& form);

// The table of two coordinates of n rows: "Coord 1" and "Coord 2" over the
// row names, value(i, k) with 5 significant digits.
void fillCoordinates(ui::ResultGrid* grid, const StringList& rownames, int n,
                     const std::function<double(int i, int k)>& value);

// The scatter of a distance-based ordination's rows at (x, y) with the
// pieces the boxes ask for (the tree from dist), scaled and drawn.
void drawRowScatter(graph::GraphHandle& grc, const numlib::Tmyarray& record, const TarrayE& x, const TarrayE& y,
                    const PlotChecks& checks, const TarrayDD& dist);

// Both axis lists hold `prefix` 1 .. count, without redrawing; the first
// item of pc1 and the second of pc2 (its first when it has one) selected.
void fillAxisLists(QComboBox* pc1, QComboBox* pc2, int count, const QString& prefix);

} // namespace multivariate
