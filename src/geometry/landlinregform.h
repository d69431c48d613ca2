#pragma once
// The window of the regression of two-dimensional landmarks.

#include "geometry/landlinregkit.h"

class TlandlinregForm : public geometry::LandmarkRegressionKit {
    Q_OBJECT
public:
    explicit TlandlinregForm(QWidget* owner) : LandmarkRegressionKit(owner, false) {}
};
