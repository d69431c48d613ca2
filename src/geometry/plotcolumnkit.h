#pragma once
// The frame of the windows whose plot page "Plot" has the window's options in
// a panel at its right, closed by "Graph settings" (the point-pattern, kernel
// density and stereonet windows), with the window's "Numbers" page where it
// has one: a plot window whose options go to m_column, their parent m_panel.

#include "graph/ui/plotwindow.h"
#include "ui/controls.h"

#include <QLabel>
#include <QSize>
#include <QString>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace geometry {

class PlotColumnKit : public graph::PlotWindow {
    Q_OBJECT
protected:
    // The window's first page, the plot page with a bitmap of `bitmap` (its
    // widget named pageName when given).
    PlotColumnKit(QWidget* owner, QSize bitmap, const QString& pageName = {});

    // Adds the label `caption` and below it `control` to m_column; returns
    // the control.
    template <typename W>
    W* addLabelled(const QString& caption, W* control)
    {
        m_column->addWidget(new QLabel(caption, m_panel));
        return ui::added(m_column, control);
    }

    // Starts the graph, redrawn by `replot`; a new one gets axes and
    // "Distance" along x, without labels; false when it is not new.
    bool startDistancePlot(std::function<void()> replot)
    {
        if (!grc.beginDrawing(std::move(replot)))
            return false;
        grc->axes = true;
        grc->xlabels = false;
        grc->xlabeltext = "Distance";
        return true;
    }

    QWidget* m_panel = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace geometry
