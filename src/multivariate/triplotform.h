#pragma once
// The frame of the constrained ordination windows: the "Scatter plot" page
// with the axis lists, the triplot's check boxes and amplifiers, the
// "Scores" and "Eigenvalues" tables, the selection of the result shown, and
// the drawing of the triplot.

#include "base/arrays.h"
#include "graph/ui/plotwindow.h"
#include "multivariate/constrainedkit.h"
#include "numlib/records.h"
#include "ui/options.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace multivariate {

class TriplotForm : public graph::PlotWindow {
public:
    ~TriplotForm() override;

    // The triplot; also the graph's re-plot routine.
    virtual void scatPlot() = 0;
    // The score table; refilled when "Scaling Type 2" changes.
    virtual void fillGrid1() = 0;

protected:
    // The scatter page with a bitmap of `bitmap`, its axis lists redrawing
    // the triplot, and the check boxes `boxes` (constrainedkit::triplotBoxes);
    // "Scaling Type 2" and "Fitted site scores" also refill the score table.
    TriplotForm(QWidget* owner, const ui::Description& description, QSize bitmap,
                const std::vector<FlagBox<constrainedkit::TriplotFlags>>& boxes);
    // An amplifier from 0.5 to `hi` after the label `caption` on the scatter
    // page, redrawing the triplot.
    QDoubleSpinBox* addAmpSpin(const QString& caption, const QString& name, double hi);
    // After the amplifiers: "Graph settings", and the tables "Scores" (Grid1)
    // and "Eigenvalues" (Grid2, its columns `eigenWidth` wide).
    void addTables(int eigenWidth);
    // Whether there is a selection and axes to plot; then the graph is
    // made or emptied, and scaled.
    bool beginTriplot();
    // Draws the columns [1..P] (named after the M explanatory columns), the
    // rows [1..nrows] and the arrows [1..M] as the check boxes, axis lists and
    // triplotSpin say, the columns multiplied by `columnAmp`, and scales.
    void drawTriplot(const TarrayDD& columns, int P, const TarrayDD& rows, int nrows, const TarrayDD& arrows, int M,
                     double columnAmp = 1);

    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    // What the check boxes say now.
    constrainedkit::TriplotFlags plotFlags() const { return m_plot.current(); }
    QDoubleSpinBox* triplotSpin = nullptr;
    ui::ResultGrid* Grid2 = nullptr;
    std::shared_ptr<numlib::Tmyarray> m_record; // the selection of the result shown

private:
    ui::SidePage m_scatter;
    ui::BoundOptions<constrainedkit::TriplotFlags> m_plot{this};
};

} // namespace multivariate
