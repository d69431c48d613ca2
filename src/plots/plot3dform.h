#pragma once
// The "3D plot" window: the selected rows as solids in the 3-D viewport,
// turned with the azimuth dial and the elevation, zoom and light bars.

#include "plots/plot3d.h"
#include "ui/frame3dkit.h"
#include "ui/widgetsfwd.h"

class Tplot3dForm : public ui::Frame3DKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"3D plot", "plots.html#plot3d", {720, 520}};
    explicit Tplot3dForm(QWidget* owner);

    // Fetches and checks the selection, then builds the scene anew; a
    // refused selection changes nothing.
    void execute();
    plots::plot3d::Options readOptions() const;
    const plots::plot3d::Data& data() const { return m_data; }

    void typeComboBoxChange();

private:
    ui::View3DPanel::ScatterControls m_controls;
    QComboBox* typeComboBox = nullptr;
    QCheckBox* linesCheck = nullptr;
    QComboBox* colorCombo = nullptr;

    plots::plot3d::Data m_data;
    bool m_built = false;
};
