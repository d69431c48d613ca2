#pragma once
// The window of the common allometric component of three-dimensional
// landmark configurations: the landmark CAC window with x-y-z triples and
// the 3-D view of the mean shape displaced along the CAC or an RSC.

#include "geometry/landcackit.h"

class Tlandmark3dCACForm : public geometry::LandmarkCacKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Landmark Common Allometric Component", "land3dcac.html", {570, 449}};
    explicit Tlandmark3dCACForm(QWidget* owner) : LandmarkCacKit(owner, description, true) {}
};
