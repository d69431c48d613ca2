#pragma once
// The spherical window: two columns of angles drawn on a lower-hemisphere
// stereonet as points or great circles with the mean, Bingham's test beside
// the plot, and the Kamb density map and contours. Every option change
// redraws from the stored pairs on the GUI thread; the density grid is kept
// until the data, the projection or the smoothing change.

#include "geometry/spherical.h"
#include "geometry/plotcolumnkit.h"
#include "numlib/records.h"

#include <optional>

class TsphericalForm : public geometry::PlotColumnKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Spherical data / stereoplot", "spherical.html", {620, 520}};
    explicit TsphericalForm(QWidget* owner);

    void execute();
    // Converts the stored pairs, computes the statistics and draws everything.
    void columnsPlot();

    QComboBox* formatCombo = nullptr;
    QComboBox* projectCombo = nullptr;
    QComboBox* smoothCombo = nullptr;
    QCheckBox* contourCheck = nullptr;
    QCheckBox* mapCheck = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* meanCheck = nullptr;
    QCheckBox* planeCheck = nullptr;
    QLabel* meanLabel = nullptr;
    QLabel* sLabel = nullptr;
    QLabel* ssLabel = nullptr;
    QLabel* pLabel = nullptr;

    const geometry::spherical::Result& result() const { return m_result; }
    // The density grid of the last drawing with a density (none before).
    const std::optional<geometry::spherical::KambGrid>& grid() const { return m_grid; }
    // How often the density grid has been computed since the last execute.
    int gridComputations() const { return m_gridComputations; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();

    numlib::TcolumnsP m_columns;
    geometry::spherical::Input m_input;
    geometry::spherical::RowLook m_look;
    geometry::spherical::Result m_result;
    std::optional<geometry::spherical::KambGrid> m_grid;
    geometry::spherical::Format m_gridFormat = geometry::spherical::Format::trendPlunge;
    int m_gridComputations = 0;
};
