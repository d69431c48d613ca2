#pragma once
// The window of three-dimensional landmark configurations regressed on one
// variable: the landmark regression window with the 3-D view of the shape
// predicted at a chosen value against the shape at the middle of the range.

#include "geometry/landlinregkit.h"

class Tlandlinreg3dForm : public geometry::LandmarkRegressionKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Landmarks linear regression", "landlinreg3d.html", {555, 449}};
    explicit Tlandlinreg3dForm(QWidget* owner) : LandmarkRegressionKit(owner, description, true) {}
};
