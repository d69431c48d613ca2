#pragma once
// The window of the regression of two-dimensional landmarks.

#include "geometry/landlinregkit.h"

class TlandlinregForm : public geometry::LandmarkRegressionKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Landmarks linear regression", "landlinreg.html", {555, 449}};
    explicit TlandlinregForm(QWidget* owner) : LandmarkRegressionKit(owner, description, false) {}
};
