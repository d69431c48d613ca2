/*
 * Builds and fills the plot page and the numbers page for regressions of several columns on one.
 * The add functions create the widgets and hand back pointers, and the others fill them or compute
 * their contents from a selection, its filled array and the fits. Nothing is stored here, so the
 * caller must pass an array and fits that belong together. Column 1 is x throughout, and variate k
 * is column k + 1.
 */
#include "model/linmultivarviews.h"

#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/numcore.h"
#include "ui/analysisform.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace model::linmultivarviews {

namespace mv = model::linmultivar;

VariatePage addVariatePage(ui::AnalysisForm& form, graph::PlotPage& page, QSize bitmap)
{
    VariatePage v;
    // The page has to be built first, because its side panel is the parent of all the controls
    // below.
    page.build(form, {.caption = "Plot", .bitmap = bitmap, .pageName = "TabItemPlot", .minimum = QSize(200, 200)});
    const ui::SidePage& plot = page.side();
    plot.add(new QLabel("Variate", plot.page));
    v.varCombo = plot.add(ui::named(new QComboBox(plot.page), "varCombo"));
    v.labelsCheck = plot.add(ui::checkBox("Labels", "labelsCheck", plot.page));
    auto* values = plot.add(new QWidget(plot.page));
    values->setMinimumWidth(170);
    auto* grid = new QGridLayout(values);
    grid->setContentsMargins(0, 0, 0, 0);
    // In these captions a is the slope and b the intercept, so erraLabel belongs to errslope and
    // errbLabel to errintercept.
    v.slopeLabel = ui::valueRow(grid, 0, "Slope a:", "slopeLabel", values);
    v.intLabel = ui::valueRow(grid, 1, "Intercept b:", "intLabel", values);
    v.erraLabel = ui::valueRow(grid, 2, "Stderr a:", "erraLabel", values);
    v.errbLabel = ui::valueRow(grid, 3, "Stderr b:", "errbLabel", values);
    v.rLabel = ui::valueRow(grid, 4, "r:", "rLabel", values);
    v.pLabel = ui::valueRow(grid, 5, "p(uncorr.):", "pLabel", values);
    form.registerResultWidgets({v.slopeLabel, v.intLabel, v.erraLabel, v.errbLabel, v.rLabel, v.pLabel});
    v.graphsetButton = page.addSettingsButton();
    return v;
}

void fillVariates(const VariatePage& page, const numlib::Tmyarray& a)
{
    // Clearing, adding and choosing entries all change the current index; without the blocker each
    // change would call the connected slots while the list is half filled.
    const QSignalBlocker block(page.varCombo);
    page.varCombo->clear();
    // Starts at 2 to skip x, so combo index 0 holds the name of column 2, colnames[1].
    for (int j = 2; j <= a.numcolumns; ++j)
        page.varCombo->addItem(QString::fromStdString(a.colnames[static_cast<std::size_t>(j - 1)]));
    page.varCombo->setCurrentIndex(0);
}

void showFit(const VariatePage& page, const mv::VarFit& f)
{
    for (auto [label, v] : {std::pair{page.slopeLabel, f.slope},
                            {page.intLabel, f.intercept},
                            {page.erraLabel, f.errslope},
                            {page.errbLabel, f.errintercept},
                            {page.rLabel, f.r},
                            {page.pLabel, f.p}})
        label->setText(QString::fromStdString(numlib::num(v)));
}

void plotVariate(graph::grcontext& g, const numlib::Tmyarray& a, const TarrayDD& arr, const mv::VarFit& f, int k,
                 bool labels)
{
    g.xlabeltext = a.colnames[0];
    g.ylabeltext = a.colnames[static_cast<std::size_t>(k)];
    // Both vectors keep one slot per row, with rows lacking x left MISSING, so that index i still
    // matches the names, symbols and colours of row i.
    TarrayE x(static_cast<std::size_t>(a.numrows) + 1, MISSING), y(static_cast<std::size_t>(a.numrows) + 1, MISSING);
    // The range starts inside out so that the first present x sets both ends; this relies on
    // MISSING being larger than any data value.
    double xmin = MISSING, xmax = -MISSING;
    for (int i = 1; i <= a.numrows; ++i)
        if (numlib::present(arr[i][1])) {
            x[static_cast<std::size_t>(i)] = arr[i][1];
            y[static_cast<std::size_t>(i)] = arr[i][k + 1];
            xmin = std::min(xmin, arr[i][1]);
            xmax = std::max(xmax, arr[i][1]);
        }
    // A straight line needs only its two ends: with intercept 1, slope 2 and x from 0 to 3 it runs
    // from (0, 1) to (3, 7).
    graph::addline(g, xmin, f.intercept + f.slope * xmin, xmax, f.intercept + f.slope * xmax, 1, 0xFFFF0000,
                   graph::DashStyle::Solid, -1);
    graph::addpoints(g, x, y, 1, a.rowsymbols, a.rownames, a.rowcolors, false);
    graph::addlabels(g, x, y, 0xFF0000FF, a.rownames, labels, false);
    // Scaling comes after the line, points and labels have been added, and flat ranges can only be
    // opened once the axes have been scaled.
    graph::autoscale(g, true, true);
    graph::openFlatRanges(g); // a constant variate: its points and line on an opened axis
}

std::pair<ui::ResultGrid*, QComboBox*> addNumbersPage(ui::AnalysisForm* form)
{
    ui::ResultGrid* grid = form->addGridPage("Numbers", "Grid1");
    QWidget* numbers = grid->parentWidget();
    numbers->setObjectName("TabItemNumbers");
    grid->setFixedColumn(false);
    QComboBox* combo = ui::comboBox("gridCombo", {"Slopes and intercepts", "Residuals", "Predictions"}, numbers);
    // Puts the combo above the grid; the cast requires the page made by addGridPage to have a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(numbers->layout())->insertWidget(0, combo);
    return {grid, combo};
}

numlib::TextGrid numbersTable(const numlib::Tmyarray& a, const TarrayDD& arr, const std::vector<mv::VarFit>& fits,
                              int view)
{
    // Header and rows have N cells each: x first, then one for each dependent column.
    const int N = a.numcolumns, M = a.numrows, p = N - 1;
    numlib::TextGrid cells;
    if (view == 0) {
        cells.push_back({"Variable", "Slope", "Error", "Intercept", "Error", "r", "p"});
        for (int j = 1; j <= p; ++j) {
            const mv::VarFit& f = fits[static_cast<std::size_t>(j - 1)];
            cells.push_back({a.colnames[static_cast<std::size_t>(j)], numlib::num(f.slope), numlib::num(f.errslope),
                             numlib::num(f.intercept), numlib::num(f.errintercept), numlib::num(f.r),
                             numlib::num(f.p)});
        }
        return cells;
    }
    // Any view other than 0 and 1 gives predictions.
    const bool residuals = view == 1;
    cells.emplace_back(a.colnames.begin(), a.colnames.begin() + N);
    for (int i = 1; i <= M; ++i) {
        // x is read from the selection, not from arr, so a row whose x was missing is still
        // recognised when the caller has filled arr.
        const double x = a.arr[i][1];
        // A row without x shows "?" and empty cells.
        std::vector<std::string> row(static_cast<std::size_t>(N));
        // The mark is a default that the formatted x replaces when there is one.
        row.front().push_back('?');
        if (numlib::present(x)) {
            row[0] = numlib::num(x);
            for (int j = 1; j <= p; ++j) {
                const mv::VarFit& f = fits[static_cast<std::size_t>(j - 1)];
                // With slope 2, intercept 1 and x = 3 the prediction is 7, and a cell of 7.5
                // leaves a residual of 0.5. A dependent cell that was missing has its filled value
                // in arr, so its residual is measured from that.
                const double pred = f.intercept + f.slope * x;
                row[static_cast<std::size_t>(j)] = numlib::num(residuals ? arr[i][j + 1] - pred : pred);
            }
        }
        cells.push_back(std::move(row));
    }
    return cells;
}

} // namespace model::linmultivarviews
