#pragma once
// The window of the common allometric component of two-dimensional landmarks.

#include "geometry/landcackit.h"

class Tland2dCACForm : public geometry::LandmarkCacKit {
    Q_OBJECT
public:
    explicit Tland2dCACForm(QWidget* owner) : LandmarkCacKit(owner, false) {}
};
