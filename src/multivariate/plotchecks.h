#pragma once
// The check boxes beside an ordination plot, each bound to a flag of the
// plot's options (ui::BoundOptions::flag) and redrawing the plot when it
// changes; the pages, tables and scatter that the ordination windows share.

#include "multivariate/correspond.h"
#include "multivariate/pcoplots.h"
#include "numlib/records.h"

#include "ui/analysisform.h"
#include "ui/options.h"

#include <QString>

#include <functional>
#include <vector>

class QSize;

namespace graph {
class ImagePlotBox;
class PlotPage;
struct GraphHandle;
} // namespace graph

namespace multivariate {

// A check box beside a plot: its caption and object name, the flag of the
// plot's options `Flags` it sets, and whether it starts checked.
template <typename Flags>
struct FlagBox {
    QString caption;
    QString name;
    bool Flags::*flag = nullptr;
    bool checked = false;
};

// A check box of `parent` calling `changed` when it toggles.
QCheckBox* plotCheckBox(const QString& caption, const QString& name, bool checked, QWidget* parent,
                        const std::function<void()>& changed);

// `boxes` in order at the foot of `page`'s column, each bound to its flag in
// `options` and calling `changed` when it toggles.
template <typename Flags>
std::vector<QCheckBox*> addFlagBoxes(const ui::SidePage& page, ui::BoundOptions<Flags>& options,
                                     const std::vector<FlagBox<Flags>>& boxes, const std::function<void()>& changed)
{
    std::vector<QCheckBox*> made;
    for (const FlagBox<Flags>& b : boxes) {
        QCheckBox* box = page.add(plotCheckBox(b.caption, b.name, b.checked, page.page, changed));
        options.flag(box, b.flag);
        made.push_back(box);
    }
    return made;
}

// The boxes every ordination scatter offers: "95% ellipses", "Convex
// hulls", "Min. spanning tree", "Row labels" and "Group labels", unchecked.
template <typename Flags = pcoplots::Flags>
std::vector<FlagBox<Flags>> scatterBoxes()
{
    return {{"95% ellipses", "ellipseCheck", &Flags::ellipses},
            {"Convex hulls", "convexCheck", &Flags::hulls},
            {"Min. spanning tree", "mstCheck", &Flags::tree},
            {"Row labels", "labelsCheck", &Flags::labels},
            {"Group labels", "grouplabelsCheck", &Flags::grouplabels}};
}

// The boxes of a scatter of rows and columns: "Plot rows", "Plot columns",
// "Labels" (these three checked), "Group labels", and the hulls and
// ellipses of the rows.
template <typename Flags = correspond::ScatterFlags>
std::vector<FlagBox<Flags>> rowColumnBoxes()
{
    return {{"Plot rows", "rowsCheck", &Flags::rows, true},
            {"Plot columns", "columnsCheck", &Flags::columns, true},
            {"Labels", "labelsCheck", &Flags::labels, true},
            {"Group labels", "grouplabelsCheck", &Flags::grouplabels},
            {"Convex hulls (rows)", "convexCheck", &Flags::hulls},
            {"95% ellipses (rows)", "ellipseCheck", &Flags::ellipses}};
}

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
// The foot of that page's column: the scatter boxes bound to `flags`
// (redrawing with `replot`)
// and the page's "Graph settings" button graphsetButton.
void addScatterFoot(graph::PlotPage& scatter, ui::BoundOptions<pcoplots::Flags>& flags, std::function<void()> replot,
                    QPushButton*& graphsetButton);
// The "Scores" page (scoresTabItem) with its table Grid1 of 80-pixel columns.
ui::ResultGrid* addScoresPage(ui::AnalysisForm& form);

// The table of two coordinates of n rows: "Coord 1" and "Coord 2" over the
// row names, value(i, k) with 5 significant digits.
void fillCoordinates(ui::ResultGrid* grid, const StringList& rownames, int n,
                     const std::function<double(int i, int k)>& value);

// The scatter of a distance-based ordination's rows at (x, y) with the
// pieces `flags` ask for (the tree from dist), scaled and drawn.
void drawRowScatter(graph::GraphHandle& grc, const numlib::Tmyarray& record, const TarrayE& x, const TarrayE& y,
                    const pcoplots::Flags& flags, const TarrayDD& dist);

// Both axis lists hold `prefix` 1 .. count, without redrawing; the first
// item of pc1 and the second of pc2 (its first when it has one) selected.
void fillAxisLists(QComboBox* pc1, QComboBox* pc2, int count, const QString& prefix);

} // namespace multivariate
