#pragma once
// The graph engine's plot box as a plot page of an analysis window: Copy
// takes its bitmap.

#include "graph/ui/plotbox.h"
#include "ui/imagesource.h"

namespace graph {

class ImagePlotBox : public PlotBox, public ui::ImageSource {
    Q_OBJECT
public:
    explicit ImagePlotBox(QWidget* parent = nullptr) : PlotBox(parent) {}
    QImage renderImage() const override { return image(); }
};

} // namespace graph
