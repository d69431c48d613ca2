#pragma once
// The frame of the "Surface plot" and parametric surface windows:
// azimuth, elevation, the style box, light elevation, "Save JPG
// image", the mesh's materials.

#include "plots/surface.h"
#include "ui/analysisform.h"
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
    // The mesh an execute computes from the selection.
    struct SurfaceMesh {
        graph::view3d::Mesh mesh;
        static constexpr bool infallible = true;
    };
    // The source of an execute: the selection as a matrix, refused by
    // surface::check.
    static auto surfaceSelection() { return ui::selection(ui::fetch::array, surface::check); }
    // Its computation: the mesh `make` gives of the matrix.
    static auto meshOf(graph::view3d::Mesh (*make)(const numlib::Tmyarray&))
    {
        return [make](const numlib::Tmyarray& arr) { return SurfaceMesh{make(arr)}; };
    }
    // Its show: the scene built from the mesh, shown at exaggeration 1 and
    // "Colored" with the controls set to match.
    void showMesh(SurfaceMesh made);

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
