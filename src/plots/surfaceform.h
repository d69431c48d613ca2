#pragma once
// The "Surface plot" window: a height field from the selected grid of values.

#include "plots/surfacekit.h"

class TsurfaceForm : public plots::SurfaceFrame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Surface plot", "plots.html#plot3d", {720, 520}};
    explicit TsurfaceForm(QWidget* owner);
    void execute();
};
