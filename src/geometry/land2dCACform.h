#pragma once
// The window of the common allometric component of two-dimensional landmarks.

#include "geometry/landcackit.h"

class Tland2dCACForm : public geometry::LandmarkCacKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Landmark Common Allometric Component", "land2dcac.html", {570, 449}};
    explicit Tland2dCACForm(QWidget* owner) : LandmarkCacKit(owner, description, false) {}
};
