/*
 * Draws abundance models of the selected columns as a graph and lists the numbers in a grid.
 * execute() fetches and checks a selection, stores it in columns and draws it; later changes of
 * model, sample or scale go through columnsPlot(), which redraws from the stored record. draw()
 * refits all samples each time because the grid lists them all, while the sample choice decides
 * which are plotted and which one fills the four labels. The combo box orders matter: model
 * entries follow the Model enum, and sample entries follow the column list.
 */
#include "diversity/abundanceform.h"

#include "base/refusals.h"
#include "diversity/diversity.h"
#include "diversity/formkit.h"
#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/seriesbuilders.h"
#include "graph/ui/imageplotbox.h"
#include "shell/document/selection.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>

namespace ab = diversity::abundance;

namespace {

constexpr std::uint32_t kOneSample = 0xFFFF0000;

std::string abundCell(double x)
{
    return diversity::alpha::shown(x, 5);
}
// Turns a non-finite model value into the MISSING mark before it enters a plot array.
double plotted(double y)
{
    return std::isfinite(y) ? y : MISSING;
}

} // namespace

TabundanceForm::TabundanceForm(QWidget* owner) : PlotFrame(owner, description)
{
    PaintBox1->resizeBitmap(QSize(419, 380));
    plot.add(new QLabel("Model", plot.page));
    modelCombo =
        plot.add(ui::comboBox("modelCombo", {"Geometric", "Log series", "Broken stick", "Log-normal"}, plot.page));
    plot.add(new QLabel("Sample", plot.page));
    sampleCombo = plot.add(ui::named(new QComboBox(plot.page), "sampleCombo"));
    logCheck = plot.add(ui::checkBox("Log scale plot", "logCheck", plot.page));
    Label5 = plot.add(ui::named(new QLabel(plot.page), "Label5"));
    Label6 = plot.add(ui::named(new QLabel(plot.page), "Label6"));
    Label7 = plot.add(ui::named(new QLabel(plot.page), "Label7"));
    Label8 = plot.add(ui::named(new QLabel(plot.page), "Label8"));
    addSettingsButton();
    abundGrid = addNumbersPage({.colWidth = 80, .pageName = "TabItemNumbers", .name = "abundGrid"});
    TabControl1()->setCurrentIndex(0);

    // Connected after the controls are filled, so building the form triggers no drawing.
    connect(modelCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(sampleCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    connect(logCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

TabundanceForm::~TabundanceForm() = default;

void TabundanceForm::execute()
{
    // Keeps the first error found: a column error from the selection comes before the count check,
    // and once a message is set the remaining columns are not counted. Two used values are the
    // least a sample may have.
    const auto refusal = [](const numlib::Tcolumns& c) {
        // Group columns alone give a record without samples.
        if (c.columnlist.empty())
            return std::string(base::kNoDataSelected);
        std::string error = shell::stringcolumnerror(c);
        for (const auto& column : c.columnlist)
            if (error.empty() && ab::usedCount(column->vec, column->nall) < 2)
                error = ab::kTwoPositive;
        return error;
    };
    run(ui::selection(ui::fetch::columns, ui::keeping(refusal)), ui::asIs, [this](ui::Kept<numlib::TcolumnsP> kept) {
        columns = std::move(kept.record);
        // Clearing and refilling the list would otherwise emit index changes and redraw from a
        // half-filled combo box.
        const QSignalBlocker block(sampleCombo);
        sampleCombo->clear();
        // With several samples "All" takes index 0, so every other index equals the sample's
        // number counted from 1. A single sample has no such entry, and draw() then uses 1 without
        // asking the combo box.
        if (columns->numcolumns > 1)
            sampleCombo->addItem("All");
        for (const auto& column : columns->columnlist)
            sampleCombo->addItem(QString::fromStdString(column->name));
        sampleCombo->setCurrentIndex(0);
        // Drawn at the window's own size.
        show();
        draw();
    });
}

void TabundanceForm::columnsPlot()
{
    // The controls can change before a selection has been stored; there is nothing to draw then.
    if (columns != nullptr)
        run(ui::held, [this] { draw(); });
}

// Rebuilds the graph, labels and grid from columns, which must not be null and must match the
// entries of sampleCombo. v is 0 for all samples, else the number of the chosen one.
void TabundanceForm::draw()
{
    graph::GraphHandle& g = grc.plot([this] { columnsPlot(); });
    const int n = columns->numcolumns;
    const int v = n > 1 ? sampleCombo->currentIndex() : 1;
    // The clamp turns the index -1 of a combo box without a current entry into the first model.
    const auto model = static_cast<ab::Model>(std::clamp(modelCombo->currentIndex(), 0, 3));
    const bool logs = logCheck->isChecked();
    const bool lognormal = model == ab::Model::LogNormal;
    std::vector<std::uint32_t> colrs;
    g.legend = false;
    if (n > 1) {
        graph::makecolors(colrs, n, g.discretecolorscheme);
        if (v == 0) {
            g.legend = true;
            g.legendstringlist.clear();
            // Colours are stored from index 1 with slot 0 spare, whereas the names are appended in
            // sample order by the loop below.
            g.legendcolors.assign(static_cast<std::size_t>(n) + 1, 0);
            g.title.clear();
        } else {
            g.title = columns->columnlist[static_cast<std::size_t>(v) - 1]->name;
        }
    } else {
        // One sample: no title, nor the one an earlier selection's sample gave.
        g.title.clear();
    }
    graph::setscale(g);
    // With "All" chosen no sample writes the labels, so text from an earlier choice has to be
    // removed here.
    for (QLabel* label : {Label5, Label6, Label7, Label8})
        label->clear();
    if (lognormal) {
        g.xlabeltext = "Octave";
        g.ylabeltext = "Species per octave";
    } else {
        g.xlabeltext = "Rank";
        g.ylabeltext = logs ? "log Abundance" : "Abundance";
    }

    // The grid holds every rank of every sample.
    int rows = lognormal ? 17 : 0;
    if (!lognormal)
        for (const auto& column : columns->columnlist)
            rows = std::max(rows, ab::usedCount(column->vec, column->nall) + 1);
    abundGrid->beginUpdate();
    abundGrid->clearCells();
    // Each sample owns three neighbouring columns; the second sample, for example, starts at
    // column 3.
    abundGrid->setSize(3 * n, rows);
    std::int32_t xend = 0;
    for (int indx = 1; indx <= n; ++indx) {
        const numlib::Tcolumn& column = *columns->columnlist[static_cast<std::size_t>(indx) - 1];
        const std::uint32_t c = n == 1 ? kOneSample : colrs[static_cast<std::size_t>(indx) - 1];
        if (n > 1 && v == 0) {
            g.legendstringlist.push_back(column.name);
            g.legendcolors[static_cast<std::size_t>(indx)] = c;
        }
        const bool drawn = v == 0 || v == indx;
        const bool labelled = v == indx || n == 1;
        // The chi-square test is requested just for the sample whose labels are shown, so under
        // "All" with several samples no test runs and no message of its own appears.
        const ab::Fit f = ab::fit(model, column.vec, column.nall, labelled);
        // Done before the fitted check, because a log series whose rank search was abandoned still
        // has alpha and x to show.
        if (labelled) {
            const auto text = ab::labels(f);
            QLabel* const targets[] = {Label5, Label6, Label7, Label8};
            for (int k = 0; k < 4; ++k)
                targets[k]->setText(QString::fromStdString(text[static_cast<std::size_t>(k)]));
        }
        // Leaves the sample's three grid columns blank and adds nothing to the graph; the other
        // samples go on.
        if (!f.fitted)
            continue;
        const int c0 = 3 * indx - 3;
        if (lognormal) {
            abundGrid->setCell(c0, 0, "Octave");
            abundGrid->setCell(c0 + 1, 0, "Species");
            abundGrid->setCell(c0 + 2, 0, "Model");
            for (int r = 1; r <= 16; ++r) {
                abundGrid->setCell(c0, r, abundCell(r));
                // Octave r is stored at r + 1.
                abundGrid->setCell(c0 + 1, r, abundCell(f.octaves[static_cast<std::size_t>(r) + 1]));
                // The curve has two points per octave, and point 2r - 1 lies at octave r: for r =
                // 3 it is point 5, drawn at (5 + 1) / 2 = 3.
                abundGrid->setCell(c0 + 2, r, abundCell(f.curve[static_cast<std::size_t>(2 * r - 1)]));
            }
            if (drawn) {
                TarrayE bars(18, 0.0);
                // Shifts the octave counts down by one so that bar j stands at octave j, in line
                // with the curve.
                for (int j = 1; j <= 16; ++j)
                    bars[static_cast<std::size_t>(j)] = f.octaves[static_cast<std::size_t>(j) + 1];
                graph::addbars(g, bars, 1.0, 1, 1, TarrayCol(18, c), false);
                TarrayE x(32, 0.0), y(32, 0.0);
                for (int i = 1; i <= 31; ++i) {
                    x[static_cast<std::size_t>(i)] = (i + 1) / 2.0;
                    y[static_cast<std::size_t>(i)] = plotted(f.curve[static_cast<std::size_t>(i)]);
                }
                graph::addpolyline(g, x, y, 1, c, graph::DashStyle::Solid, false);
            }
            continue;
        }
        // Rank models.
        const std::int32_t S = f.S;
        const auto value = [&](std::int32_t r) {
            const double y = f.values[static_cast<std::size_t>(r)];
            return logs ? std::log10(y) : y;
        };
        // Gives the model value in the units of the plot. The geometric model on a log scale is
        // read straight from the regression line, which avoids raising 10 to a power and taking
        // the logarithm again. Elsewhere an expectation of zero or less has no logarithm and
        // becomes NaN.
        const auto modelAt = [&](std::int32_t r) {
            if (model == ab::Model::Geometric && logs)
                return f.a + f.b * r;
            const double e = f.expected[static_cast<std::size_t>(r)];
            return logs ? (e > 0.0 ? std::log10(e) : std::nan("")) : e;
        };
        abundGrid->setCell(c0, 0, "Rank");
        abundGrid->setCell(c0 + 1, 0, logs ? "Log abund." : "Abundance");
        abundGrid->setCell(c0 + 2, 0, "Model");
        for (std::int32_t r = 1; r <= S; ++r) {
            abundGrid->setCell(c0, r, std::to_string(r));
            abundGrid->setCell(c0 + 1, r, abundCell(value(r)));
            abundGrid->setCell(c0 + 2, r, abundCell(modelAt(r)));
        }
        // A sample that is not chosen stops here: its numbers are in the grid, but it affects
        // neither the graph nor the axis length.
        if (!drawn)
            continue;
        // One unit beyond the last rank of the longest plotted sample, so its final point does not
        // sit on the axis end.
        xend = std::max(xend, S + 1);
        // On a log scale the geometric series is a straight line, so one segment from rank 1 to
        // rank S is enough.
        if (model == ab::Model::Geometric && logs) {
            graph::addline(g, 1, f.a + f.b, S, f.a + f.b * S, 1, c, graph::DashStyle::Solid, -1);
        } else {
            for (std::int32_t r = 2; r <= S; ++r) {
                const double y0 = modelAt(r - 1), y1 = modelAt(r);
                // A segment needs both ends finite; otherwise a gap is left in the line.
                if (std::isfinite(y0) && std::isfinite(y1))
                    graph::addline(g, r - 1, y0, r, y1, 1, c, graph::DashStyle::Solid, -1);
            }
        }
        TarrayE x(static_cast<std::size_t>(S) + 1, 0.0), y = x;
        for (std::int32_t r = 1; r <= S; ++r) {
            x[static_cast<std::size_t>(r)] = r;
            y[static_cast<std::size_t>(r)] = value(r);
        }
        if (n == 1)
            graph::addpoints(g, x, y, 2, columns->rowsymbols, columns->rownames, columns->rowcolors, false);
        else
            graph::adddots(g, x, y, c, false);
    }
    abundGrid->endUpdate();
    graph::autoscale(g, true, true);
    // The x limits are set after autoscale, which was asked to scale both axes and would otherwise
    // replace them.
    g.xscalestart = 0;
    if (lognormal) {
        g.xscaleend = 17;
        g.mintick = 18;
        // Halves the count until it is at most 16, so 18 becomes 9.
        while (g.mintick > 16)
            g.mintick /= 2;
    } else {
        g.xscaleend = xend;
        // A tick at every rank on a short axis, the graph's usual count on a
        // long one (two asked ticks leave only "0" inside the axis).
        g.mintick = xend <= 19 ? xend + 1 : 11;
    }
    // Called again because the limits and tick count have changed since the call near the top; the
    // scale must be current before drawgraph uses it.
    graph::setscale(g);
    graph::openFlatRanges(g); // equal abundances: a row of points, not an empty plot
    graph::drawgraph(g);
    PaintBox1->update();
}
