#pragma once
// The "Measure on image" window: a picture in a scrolling viewer, numbered
// points placed on it with the mouse, each optionally with a measured line,
// and the table of the points.

#include "geometry/measure.h"
#include "ui/toolwindow.h"
#include "ui/widgetsfwd.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>

#include <functional>

class QToolBar;

namespace geometry {

// The picture at its scale, centred when smaller than the client, scrolled
// otherwise; the window paints its marks over it. No wheel scrolling.
class ImageCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ImageCanvas(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    void setScale(double scale);
    double scale() const { return m_scale; }
    measure::Viewer viewer() const;
    std::function<void(QPainter&)> overlay;
    std::function<void(double x, double y)> pressed, moved; // viewer positions

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateBars();
    QImage m_image;
    double m_scale = 1;
};

} // namespace geometry

class TmeasureForm : public ui::ToolWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Measure on image", "measureimage.html", {900, 576}};
    explicit TmeasureForm(QWidget* owner);

    // Takes points from the selection when it has two columns or more, fills
    // the table and shows the window (also when the fetch fails).
    void execute();
    // Loads a picture; false ("Could not open file" shown) keeps the old one.
    bool openImage(const QString& file);
    void zoom(double factor);
    void updateGrid();

    geometry::measure::Points& points() { return m_points; }
    geometry::ImageCanvas* viewer() const { return ImageViewer1; }
    QColor markColour() const { return m_colour; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void click(double xcan, double ycan);
    void paintMarks(QPainter& painter);
    void selectRow(int row);
    int selectedRow() const;

    QToolBar* ToolBar1 = nullptr;
    QAction *ToolBarOpen = nullptr, *ToolBarZoomin = nullptr, *ToolBarZoomout = nullptr, *ToolBarColorPicker = nullptr,
            *ToolBarHelp = nullptr;
    geometry::ImageCanvas* ImageViewer1 = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    QPushButton *copyButton = nullptr, *clearpointButton = nullptr, *insertpointButton = nullptr,
                *clearButton = nullptr;
    QCheckBox* linesCheck = nullptr;

    geometry::measure::Points m_points;
    bool hasimage = false;
    QColor m_colour = Qt::red;
};
