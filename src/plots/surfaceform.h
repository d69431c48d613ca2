#pragma once
// The "Surface plot" window: a height field from the selected grid of values.

#include "plots/surfacekit.h"

class TsurfaceForm : public plots::SurfaceFrame {
    Q_OBJECT
public:
    explicit TsurfaceForm(QWidget* owner);
    void execute();
};
