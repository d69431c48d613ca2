#pragma once
// The window of three-dimensional landmark principal components: the
// landmark PCA window with the 3-D view of the mean shape displaced along a
// component on its "Deformations" tab.

#include "geometry/landpcakit.h"

class Tlandpca3dForm : public geometry::LandmarkPcaKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"3D landmarks PCA", "landpca3d.html", {575, 460}};
    explicit Tlandpca3dForm(QWidget* owner) : LandmarkPcaKit(owner, description, true) {}
};
