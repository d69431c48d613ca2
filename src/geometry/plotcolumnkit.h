#pragma once
// The frame of the windows whose plot page "Plot" has the window's options in
// a column at its right, closed by "Graph settings" (the point-pattern,
// kernel density and stereonet windows), with the window's table page where
// it has one.

#include "graph/ui/plotpage.h"
#include "ui/analysisform.h"

#include <QSize>
#include <QString>

namespace geometry {

class PlotColumnKit : public ui::AnalysisForm {
    Q_OBJECT
public:
    graph::ImagePlotBox* PaintBox1 = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    graph::GraphHandle* graph() const { return grc.get(); }

protected:
    // The window's first page, the plot page with a bitmap of `bitmap` (its
    // widget named pageName when given); the window adds its options to
    // m_column, their parent m_panel.
    PlotColumnKit(QWidget* owner, QSize bitmap, const QString& pageName = {});

    // Closes the option column with "Graph settings".
    void addsettingsbutton();
    // Grid1 on the page "Numbers", its first column not fixed.
    void addnumberspage();

    graph::PlotPage grc;
    QWidget* m_panel = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace geometry
