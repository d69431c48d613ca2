#pragma once
// A plot tab of the stratigraphy windows: the paint box with, at its right,
// an options panel 150 pixels wide whose column begins with "Graph settings".

#include "graph/ui/plotpage.h"

#include <QSize>
#include <QString>

namespace stratigraphy {

struct PlotPanel {
    graph::ImagePlotBox* box = nullptr;
    QVBoxLayout* column = nullptr; // the panel's column, for the window's options
};

// The tab `caption` of `window` on `page`, its paint box `boxName` with a
// `bitmap` bitmap, its settings button `buttonName` kept in `settings`.
PlotPanel addPlotPanel(ui::AnalysisForm& window, graph::PlotPage& page, const QString& caption, QSize bitmap,
                       const QString& boxName, const QString& buttonName, QPushButton*& settings);

} // namespace stratigraphy
