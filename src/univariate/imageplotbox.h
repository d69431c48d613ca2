#pragma once
// The graph engine's plot box as a plot page of an analysis window: Copy
// takes its bitmap.

#include "graph/ui/plotbox.h"
#include "ui/imagesource.h"

namespace univariate {

class ImagePlotBox : public graph::PlotBox, public ui::ImageSource {
    Q_OBJECT
public:
    explicit ImagePlotBox(QWidget* parent = nullptr) : graph::PlotBox(parent) {}
    QImage renderImage() const override { return image(); }
};

} // namespace univariate
