#pragma once
// The window of two-dimensional landmark principal components.

#include "geometry/landpcakit.h"

class TlandpcaForm : public geometry::LandmarkPcaKit {
    Q_OBJECT
public:
    explicit TlandpcaForm(QWidget* owner) : LandmarkPcaKit(owner, false) {}
};
