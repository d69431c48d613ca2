/*
 * Shows indicator species results as a table and as a chart of circles, one per group and species.
 * execute copies the selection into an indval::Input, has it checked and computed, and keeps the
 * result together with its record. fillGrid and columnsPlot both read that kept pair, so changing
 * the shown figure, the significance marks or the correction redraws without repeating the
 * permutations. Both return at once while no record is held.
 */
#include "multivariate/indvalform.h"

#include "base/colors.h"
#include "base/messages.h"
#include "graph/core/areas.h"
#include "graph/core/ellipses.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "graph/ui/imageplotbox.h"
#include "ui/radiogroup.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace indval = multivariate::indval;

namespace {

constexpr std::uint32_t kSignificantBox = 0xFFD3D3D3u;

indval::Input indvalInput(const numlib::Tmyarray& record)
{
    indval::Input in;
    in.x = record.arr;
    in.n = record.numrows;
    in.N = record.numcolumns;
    in.labels = record.group1nums;
    // Gives the labels exactly one entry per row plus the unused entry 0. Rows without a stored
    // label become MISSING_LABEL, so check can read up to n.
    in.labels.resize(static_cast<std::size_t>(record.numrows) + 1, MISSING_LABEL);
    in.g = record.numgroups1;
    return in;
}

} // namespace

namespace multivariate {

// Each species is a column one unit wide, from j - 1 to j, and each group a row one unit high. The
// names are 0-based while r is 1-based, and their counts set the loop bounds, so they must match
// the result's dimensions.
void indvalchart(graph::grcontext& g, const indval::Result& r, const StringList& groups, const StringList& species,
                 IndvalMarks marks, bool bonferroni)
{
    const int ng = static_cast<int>(groups.size()), N = static_cast<int>(species.size());
    for (int j = 1; j <= N; ++j)
        graph::addtoplabel(g, j - 0.5, N - 1, 10, graph::kBlack, species[static_cast<std::size_t>(j - 1)]);
    g.xlabels = true;
    g.M = 0;
    g.xlabeloffset = ng - 0.5;
    g.ylabels = true;
    g.N = ng;
    g.ylabelstringlist = groups;
    g.ylabelcolors.assign(static_cast<std::size_t>(ng) + 1, graph::kBlack);
    g.colorscale = true;
    // The scale is fixed to the full range of IndVal, so a colour means the same value in every
    // chart.
    g.colorscalemin = 0;
    g.colorscalemax = 100;
    g.colorscheme = 0;
    g.filledpoly = true;
    g.grid = true;
    graph::setscale(g);
    for (int j = 1; j <= N; ++j)
        for (int k = 1; k <= ng; ++k) {
            const double iv = r.IV[k][j];
            // Such a cell stays empty, without circle or mark.
            if (std::isnan(iv))
                continue; // a species absent from every row
            // Rows count downwards from the top: with 3 groups, group 1 spans 2 to 3 and group 3
            // spans 0 to 1.
            const double y0 = ng - k;
            // The correction uses the same N times ng tests as the table, so both agree on what is
            // significant.
            const double q = bonferroni ? indval::bonferroni(r.p[k][j], N, ng) : r.p[k][j];
            if (marks == IndvalMarks::Boxed && q < 0.05)
                graph::addrect(g, j - 0.95, y0 + 0.05, j - 0.05, y0 + 0.95, 1, kSignificantBox, false, false);
            // The box needs q below 0.05, the cross and the blank need q above it; a q of exactly
            // 0.05 gets a plain circle in every mode.
            if (marks == IndvalMarks::Crossed && q > 0.05) {
                graph::addline(g, j - 0.8, y0 + 0.2, j - 0.2, y0 + 0.8, 3, graph::kBlack, graph::DashStyle::Solid, -1);
                graph::addline(g, j - 0.8, y0 + 0.8, j - 0.2, y0 + 0.2, 3, graph::kBlack, graph::DashStyle::Solid, -1);
            }
            // The radius grows linearly with the value: 100 gives 0.45, just inside the cell's
            // half width, and 50 gives 0.225.
            if (!(marks == IndvalMarks::Blank && q > 0.05))
                graph::addcolcircle(g, j - 0.5, y0 + 0.5, iv * 0.9 / 200, iv, 2, false);
        }
    // These limits enclose the unit cells exactly and are set before the closing setscale.
    g.xscalestart = 0;
    g.xscaleend = N;
    g.yscalestart = 0;
    g.yscaleend = ng;
    graph::setscale(g);
}

} // namespace multivariate

TindvalForm::TindvalForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    Grid1 = ui::named(new ui::ResultGrid(this), "Grid1");
    const ui::SidePage numbers = addSidePage("Numbers", Grid1);
    // fillGrid switches on the position in this list, so reordering the entries means renumbering
    // its cases.
    ComboBox1 = numbers.add(ui::comboBox(
        "ComboBox1", {"IndVal (%)", "p(raw)", "p(Bonferroni)", "Specificity A", "Fidelity B"}, numbers.page));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { fillGrid(); });

    const ui::SidePage plot = addPlot({.caption = "Plot", .bitmap = QSize(480, 414)});
    // These controls can fire before anything is computed; columnsPlot then returns because no
    // record is held.
    plot.add(ui::radioGroup("Significance", "GroupBox1", plot.page,
                            {{"p>0.05 crossed", "pcrossRadio", &pcrossRadio},
                             {"p>0.05 blank", "pblankRadio", &pblankRadio},
                             {"p<0.05 boxed", "ppinkRadio", &ppinkRadio},
                             {"None", "pnoneRadio", &pnoneRadio}},
                            3, this, [this] { columnsPlot(); }));
    bonfCheck = plot.add(ui::checkBox("Bonferroni correction", "bonfCheck", plot.page));
    connect(bonfCheck, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    addSettingsButton();
    TabControl1()->setCurrentIndex(0);
}

TindvalForm::~TindvalForm() = default;

void TindvalForm::execute()
{
    // Carries the record along with the input made from it, so the table and chart get names and
    // counts from the same selection as the figures.
    struct Checked {
        std::shared_ptr<const numlib::Tmyarray> record;
        indval::Input input;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          // The input and the refusal text are made before fetched is moved into
                          // the record, as they read from it.
                          indval::Input input = indvalInput(*fetched);
                          std::string error = indval::check(input);
                          return Checked{std::move(fetched), std::move(input), std::move(error)};
                      }),
        [](const Checked& c, const base::ProgressCallback& progress) { return indval::compute(c.input, {}, progress); },
        [this](indval::Result result, const Checked& c) {
            // Result and record are both replaced before either view is redrawn, since each view
            // takes its dimensions from the record and its figures from the result.
            m_result = std::move(result);
            m_record = c.record;
            fillGrid();
            columnsPlot();
        },
        {.random = true, .progress = true});
}

// Rebuilds the whole table for the figure chosen in the combo, with species as columns and groups
// as rows; row 0 and column 0 hold the names.
void TindvalForm::fillGrid()
{
    if (!m_record)
        return;
    const int g = m_record->numgroups1, N = m_record->numcolumns;
    const int mode = ComboBox1->currentIndex();
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(N + 1, g + 1);
    for (int k = 1; k <= g; ++k)
        Grid1->setCell(0, k, std::string_view(m_record->group1names[static_cast<std::size_t>(k - 1)]));
    for (int j = 1; j <= N; ++j)
        Grid1->setCell(j, 0, std::string_view(m_record->colnames[static_cast<std::size_t>(j - 1)]));
    for (int k = 1; k <= g; ++k)
        for (int j = 1; j <= N; ++j) {
            double v = 0;
            // Only the two p value views tint cells. A NaN fails the comparison with 0.05, so an
            // absent species stays white.
            bool tint = false;
            switch (mode) {
            case 1:
                v = m_result.p[k][j];
                tint = v < 0.05;
                break;
            case 2:
                // A raw p of 0.002 with 5 species and 3 groups becomes 0.03 and is tinted; with 10
                // species it becomes 0.06 and is not.
                v = indval::bonferroni(m_result.p[k][j], N, g);
                tint = v < 0.05;
                break;
            case 3:
                v = m_result.A[k][j];
                break;
            case 4:
                v = m_result.B[k][j];
                break;
            default:
                v = m_result.IV[k][j];
            }
            Grid1->setCell(j, k, numlib::num(v, 4));
            // White is set explicitly, so a tint from the previous view cannot remain.
            Grid1->setCellColor(j, k, QColor::fromRgba(tint ? 0xFFFAEBD7u : 0xFFFFFFFFu));
        }
    Grid1->endUpdate();
}

// Draws the kept result with the marks and correction chosen now, and hands beginDrawing a
// callback to itself.
void TindvalForm::columnsPlot()
{
    if (!m_record)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
    }
    const multivariate::IndvalMarks marks = pcrossRadio->isChecked()   ? multivariate::IndvalMarks::Crossed
                                            : pblankRadio->isChecked() ? multivariate::IndvalMarks::Blank
                                            : ppinkRadio->isChecked()  ? multivariate::IndvalMarks::Boxed
                                                                       : multivariate::IndvalMarks::None;
    // The lists are cut to the counts held in the record, because indvalchart takes its number of
    // groups and species from their sizes.
    StringList groups(m_record->group1names.begin(), m_record->group1names.begin() + m_record->numgroups1);
    StringList species(m_record->colnames.begin(), m_record->colnames.begin() + m_record->numcolumns);
    multivariate::indvalchart(*grc, m_result, groups, species, marks, bonfCheck->isChecked());
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
