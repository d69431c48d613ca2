/*
 * Runs the stereonet window. execute fetches the pairs of angles with each position's name, symbol
 * and colour, stores them and draws, while a changed option goes through redraw, which draws from
 * the stored values without fetching again. Both end in columnsPlot, which recomputes the
 * statistics, refreshes the labels, brings the density grid up to date when one is wanted and then
 * fills and draws the graph.
 */
#include "geometry/sphericalform.h"

#include "geometry/columndata.h"
#include "geometry/selectcolumns.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace sph = geometry::spherical;
namespace cd = geometry::columndata;

TsphericalForm::TsphericalForm(QWidget* owner) : geometry::PlotColumnKit(owner, QSize(392, 412))
{
    describe(description);

    formatCombo = addLabelled(
        "Data format", ui::comboBox("formatCombo", {"Trend, plunge", "Dip azim, dip", "Strike, dip (rhr)"}, m_panel));
    projectCombo = addLabelled("Projection",
                               ui::comboBox("projectCombo", {"Equal area (Schmidt)", "Equal angle (Wulff)"}, m_panel));
    smoothCombo = addLabelled(
        "Smoothing", ui::comboBox("smoothCombo", {"Inverse area", "Inv. area squared", "Exponential"}, m_panel));
    contourCheck = ui::added(m_column, ui::checkBox("Contours", "contourCheck", m_panel));
    mapCheck = ui::added(m_column, ui::checkBox("Density map", "mapCheck", m_panel));
    labelsCheck = ui::added(m_column, ui::checkBox("Labels", "labelsCheck", m_panel));
    meanCheck = ui::added(m_column, ui::checkBox("Mean", "meanCheck", m_panel));
    planeCheck = ui::added(m_column, ui::checkBox("Planes", "planeCheck", m_panel));

    auto* values = new QGridLayout;
    meanLabel = ui::valueRow(values, 0, "Mean:", "meanLabel", m_panel);
    values->addWidget(new QLabel("Bingham test:", m_panel), 1, 0, 1, 2);
    sLabel = ui::valueRow(values, 2, "S:", "sLabel", m_panel);
    ssLabel = ui::valueRow(values, 3, "S*:", "ssLabel", m_panel);
    pLabel = ui::valueRow(values, 4, "p(unif.):", "pLabel", m_panel);
    m_column->addLayout(values);
    addSettingsButton(m_column);

    for (QComboBox* box : {formatCombo, projectCombo, smoothCombo})
        connect(box, &QComboBox::currentIndexChanged, this, &TsphericalForm::redraw);
    for (QCheckBox* box : {contourCheck, mapCheck, labelsCheck, meanCheck, planeCheck})
        connect(box, &QCheckBox::toggled, this, &TsphericalForm::redraw);
}

void TsphericalForm::resizeEvent(QResizeEvent* event)
{
    ui::AnalysisForm::resizeEvent(event);
    // Before the first drawing there is no graph to fit. The height follows the width, so a box
    // 392 wide becomes 412 high, as in the size given to the constructor.
    if (grc)
        PaintBox1->setFixedHeight(PaintBox1->width() + 20);
}

void TsphericalForm::execute()
{
    run(ui::selection(ui::fetch::columns, &geometry::selectcolumns::takePairs), ui::asIs,
        [this](geometry::selectcolumns::TakenPairs taken) {
            const numlib::TcolumnsP& fetched = taken.columns;
            cd::Pairs& pairs = taken.pairs;
            const numlib::Tcolumn& first = *fetched->columnlist[0];
            // Each position's row name, symbol and colour.
            sph::RowLook look;
            // Positions count from the column's first row, the fetched lists from the selection's.
            // With first rows 5 and 3 the offset is 2, so position 1 reads row 3, which is
            // list[2].
            const int offset = first.firstrow - fetched->firstrow;
            look.colours.assign(first.nall + 1, 0xff000000);
            for (int i = 1; i <= first.nall; ++i) {
                const int row = offset + i;
                // A row outside the list gives an empty string instead of being skipped, which
                // keeps one entry per position so that orgind[k] - 1 finds the right one.
                auto entry = [row](const StringList& list) {
                    return row >= 1 && row <= static_cast<int>(list.size()) ? list[row - 1] : std::string();
                };
                look.names.push_back(entry(fetched->rownames));
                look.symbols.push_back(entry(fetched->rowsymbols));
                // Colours are indexed from 1, unlike the names, hence the strict bound; a row
                // without one keeps the value assigned above.
                if (row >= 1 && row < static_cast<int>(fetched->rowcolors.size()))
                    look.colours[i] = fetched->rowcolors[row];
            }
            m_input = {std::move(pairs.vec1), std::move(pairs.vec2), std::move(pairs.position), pairs.N};
            m_look = std::move(look);
            // fetched refers to taken.columns and must not be used after this move.
            m_columns = std::move(taken.columns);
            // The test in columnsPlot compares only projection, smoothing and format, so without
            // this reset new pairs would be drawn with the old densities.
            m_grid.reset();
            m_gridComputations = 0;
            // A new graph for every run: the previous settings are not kept.
            grc.free();
            // Drawn at the window's own size.
            show();
            columnsPlot();
        });
}

void TsphericalForm::redraw()
{
    // Nothing is stored until execute has delivered, so an option changed earlier only takes
    // effect with the first drawing.
    if (!m_columns)
        return;
    run(ui::held, [this] { columnsPlot(); });
}

void TsphericalForm::columnsPlot()
{
    // The cast relies on the combo entries standing in the order of the Format values.
    const auto format = static_cast<sph::Format>(formatCombo->currentIndex());
    m_result = sph::compute(m_input, {format});
    // On an error the labels and the grid stay as they were, though m_result already holds the
    // failed result.
    if (!m_result.error.empty())
        return;
    meanLabel->setText(QString::fromStdString(m_result.meanLabel));
    sLabel->setText(QString::fromStdString(m_result.sLabel));
    ssLabel->setText(QString::fromStdString(m_result.ssLabel));
    pLabel->setText(QString::fromStdString(m_result.pLabel));

    sph::PlotOptions o;
    // The constants start at 1 and the combo at 0: entry 1, equal angle, gives 2.
    o.proj = projectCombo->currentIndex() + 1;
    o.contours = contourCheck->isChecked();
    o.densitymap = mapCheck->isChecked();
    o.labels = labelsCheck->isChecked();
    o.mean = meanCheck->isChecked();
    o.planes = planeCheck->isChecked();
    const std::int32_t smooth = smoothCombo->currentIndex() + 1;
    // The grid is computed only when it is shown and something it depends on has changed. Ticking
    // Labels reuses it, and so does switching the map off and on again. The format counts because
    // the same angles then mean other directions.
    if ((o.contours || o.densitymap) &&
        (!m_grid || m_grid->proj != o.proj || m_grid->smooth != smooth || m_gridFormat != format)) {
        m_grid = sph::GridKamb(m_result.data, m_result.n, sph::optsigma, o.proj, smooth);
        m_gridFormat = format;
        ++m_gridComputations;
    }

    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = false;
        grc->polargrid = true;
        grc->frame = false;
        grc->title = "Stereoplot";
        grc->framecol = 0xFFFFFFFF;
        PaintBox1->setFixedHeight(PaintBox1->width() + 20);
    }
    graph::setscale(*grc);
    // A kept grid is passed only while contours or map are ticked; in that case the step above has
    // made sure that it exists.
    sph::columnsPlot(*grc, m_result, m_input, m_look, o, o.contours || o.densitymap ? &*m_grid : nullptr);
    // The call before has set new ranges, so the scale has to be set again before drawing.
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
