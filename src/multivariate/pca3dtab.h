#pragma once
// The principal components window's "3D scatter" tab: the viewport with its
// dial, track bars, display type, "Biplot" and "Save JPG image". Rebuilt at
// the end of each successful computation, or emptied when the result has too
// few components or too many rows or variables for it.

#include "multivariate/pca3d.h"
#include "ui/view3d.h"
#include "ui/widgetsfwd.h"

namespace multivariate {

class Pca3dTab : public ui::View3DPanel {
    Q_OBJECT
public:
    explicit Pca3dTab(QWidget* parent = nullptr);

    // Builds the scene from the result (with `build`), or empties it.
    void columnsPlot3d(const pca::Result& r, const numlib::Tmyarray& rec, bool eigenscale, bool build);
    pca3d::Options readOptions() const;
    const graph::view3d::scatter::Frame& frame() const { return m_frame; }

private:
    ScatterControls m_controls;
    QComboBox* typeComboBox = nullptr;
    QCheckBox* linesCheck = nullptr;
    bool m_eigenscale = false;
    graph::view3d::scatter::Frame m_frame;
};

} // namespace multivariate
