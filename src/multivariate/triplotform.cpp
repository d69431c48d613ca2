/*
 * Holds what triplot windows share: the scatter page with its axis combos and flag boxes, the two
 * result grids and the drawing itself. A change of axis, flag or amplification leads to scatPlot.
 * A drawing first needs beginTriplot to return true, then drawTriplot turns the score arrays and
 * the current control values into graph objects.
 */
#include "multivariate/triplotform.h"

#include "multivariate/constrainedkit.h"
#include "multivariate/constrainedplots.h"
#include "multivariate/pcoplots.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>

namespace multivariate {

namespace cform = constrainedkit;
namespace cplots = constrainedplots;

TriplotForm::TriplotForm(QWidget* owner, const ui::Description& description, QSize bitmap,
                         const std::vector<FlagBox<cform::TriplotFlags>>& boxes)
    : graph::PlotWindow(owner)
{
    describe(description);

    const cform::ScatterPage scatter = cform::addScatterPage(*this, grc, bitmap);
    m_scatter = scatter.page;
    pc1Combo = scatter.pc1;
    pc2Combo = scatter.pc2;
    const std::vector<QCheckBox*> made = addFlagBoxes(scatter.page, m_plot, boxes, [this] { scatPlot(); });
    // made[i] must be the box of boxes[i]. These two flags also refill the score grid, besides
    // redrawing the plot.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].flag == &cform::TriplotFlags::type2 || boxes[i].flag == &cform::TriplotFlags::fitted)
            connect(made[i], &QCheckBox::toggled, this, [this] { fillGrid1(); });
    for (QComboBox* combo : {pc1Combo, pc2Combo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { scatPlot(); });
}

TriplotForm::~TriplotForm() = default;

QDoubleSpinBox* TriplotForm::addAmpSpin(const QString& caption, const QString& name, double hi)
{
    m_scatter.add(new QLabel(caption, m_scatter.page));
    QDoubleSpinBox* spin = m_scatter.add(cform::ampSpin(name, 0.5, hi, m_scatter.page));
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { scatPlot(); });
    return spin;
}

void TriplotForm::addTables(int eigenWidth)
{
    addSettingsButton();
    Grid1 = addGridPage("Scores", "Grid1");
    Grid1->setDefaultColWidth(80);
    Grid2 = addGridPage("Eigenvalues", "Grid2");
    Grid2->setDefaultColWidth(eigenWidth);
}

bool TriplotForm::beginTriplot()
{
    // A combo can signal a change while the other is still empty; without this test drawTriplot
    // would run without valid axes or a record.
    if (!m_record || pc1Combo->count() == 0 || pc2Combo->count() == 0)
        return false;
    cform::prepareGraph(grc, [this] { scatPlot(); });
    return true;
}

void TriplotForm::drawTriplot(const TarrayDD& columns, int P, const TarrayDD& rows, int nrows, const TarrayDD& arrows,
                              int M, double columnAmp)
{
    cplots::Scores drawn;
    // Only addresses are kept, so the arrays must live until buildtriplot returns.
    drawn.columns = &columns;
    drawn.P = P;
    drawn.offset = M;
    drawn.rows = &rows;
    drawn.nrows = nrows;
    drawn.arrows = &arrows;
    drawn.M = M;
    cplots::Triplot o = plotFlags();
    // Combo indexes start at 0 and axis numbers at 1: the first entry gives axis 1.
    o.x = pc1Combo->currentIndex() + 1;
    o.y = pc2Combo->currentIndex() + 1;
    o.arrowAmp = triplotSpin->value();
    o.columnAmp = columnAmp;
    cplots::buildtriplot(*grc, drawn, pcoplots::rowsOf(*m_record), m_record->colnames, o);
    // Scaling follows building because it has to take in the objects just added.
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

} // namespace multivariate
