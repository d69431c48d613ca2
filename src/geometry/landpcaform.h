#pragma once
// The window of two-dimensional landmark principal components.

#include "geometry/landpcakit.h"

class TlandpcaForm : public geometry::LandmarkPcaKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Landmarks PCA", "landpca.html", {555, 449}};
    explicit TlandpcaForm(QWidget* owner) : LandmarkPcaKit(owner, description, false) {}
};
