#pragma once
// The "Parametric surface" window: a grid of points given as x, y, z column
// triplets drawn as one mesh, without exaggeration or grid planes. Its Print
// button does nothing.

#include "plots/surfacekit.h"

class TparamsurfaceForm : public plots::SurfaceFrame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Parametric surface", "plots.html#plot3d", {720, 520}};
    explicit TparamsurfaceForm(QWidget* owner);
    void execute();
};
