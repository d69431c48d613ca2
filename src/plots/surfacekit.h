#pragma once
// The frame of the "Surface plot" and parametric surface windows:
// azimuth, elevation, the style box, light elevation, "Save JPG
// image", the mesh's materials.

#include "plots/surface.h"
#include "ui/frame3dkit.h"
#include "ui/widgetsfwd.h"

namespace plots {

struct SurfaceFrameLayout {
    double elevationLow, elevationHigh, elevationDefault;
    double lightLow, lightHigh, lightDefault;
    double distance;   // of the camera from the mesh
    bool exaggeration; // the vertical exaggeration bar
    bool grids;        // the grid planes shown
};

class SurfaceFrame : public ui::Frame3DKit {
    Q_OBJECT
public:
    SurfaceFrame(QWidget* owner, const ui::Description& description, const SurfaceFrameLayout& layout);

    void setCamera();

protected:
    // Fetches, checks and builds the scene from the mesh `make` gives, shown
    // at exaggeration 1 and "Colored" with the controls set to match.
    void plotSurface(graph::view3d::Mesh (*make)(const numlib::Tmyarray&));

private:
    void ComboBox1Change();
    void exaTrackChange();

    SurfaceFrameLayout m_layout;
    QDial* AziDial = nullptr;
    ui::TrackBar* eleTrack = nullptr;
    ui::TrackBar* exaTrack = nullptr;
    QComboBox* ComboBox1 = nullptr;
    ui::TrackBar* lightelTrack = nullptr;
    surface::Materials m_materials;
};

} // namespace plots
