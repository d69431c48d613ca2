#pragma once
// The 3-D viewport widget (Viewport3D1): holds a scene with its camera and
// light, renders it with the software renderer whenever its size or the
// scene changes, and paints the picture 1:1. Changes arriving in a burst
// (a dragged dial) give one render once the event queue is empty. Copy takes
// its picture (ImageSource); a grab of the window contains it, so Print does.
//
// View3DPanel puts a viewport left of a 152-pixel option column (Panel2)
// with the shared controls of the 3-D windows: the azimuth dial, real-valued
// track bars with their value labels and "Save JPG image".

#include "ui/imagesource.h"
#include "graph/view3d/render.h"
#include "graph/view3d/scene.h"
#include "ui/widgetsfwd.h"

#include <QImage>
#include <QSlider>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {

// Renders texts into coverage masks with the widget font.
class QtGlyphs : public graph::view3d::GlyphProvider {
public:
    graph::view3d::GlyphMask render(const std::string& text, int emPixels) const override;
};

class View3D : public QWidget, public ImageSource {
    Q_OBJECT
public:
    explicit View3D(QWidget* parent = nullptr);
    ~View3D() override;

    graph::view3d::Scene& scene() { return m_scene; }
    const graph::view3d::Scene& scene() const { return m_scene; }
    // Call after changing the scene: one render follows once events are handled.
    void changed();
    // The picture at the present size, rendered now if it is out of date.
    QImage renderImage() const override;
    // Renders now if out of date (tests and timing).
    void renderNow() const;
    // Number of renders so far.
    int renderCount() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    graph::view3d::Scene m_scene;
    QtGlyphs m_glyphs;
    mutable graph::view3d::Renderer m_renderer;
    mutable graph::view3d::Image m_pixels;
    mutable QImage m_image;
    mutable bool m_stale = true;
    mutable int m_renders = 0;
    bool m_scheduled = false;
};

// A horizontal track bar over a real range, in hundredths.
class TrackBar : public QSlider {
    Q_OBJECT
public:
    TrackBar(double lo, double hi, double value, QWidget* parent = nullptr);
    double realValue() const { return value() / 100.0; }
    void setRealValue(double v) { setValue(static_cast<int>(std::lround(v * 100))); }
};

class View3DPanel : public QWidget {
    Q_OBJECT
public:
    explicit View3DPanel(QWidget* parent = nullptr);

    View3D* Viewport3D1() const { return m_view; }
    QWidget* Panel2() const { return m_panel; }

    // "Azimuth:" and AziDial, wrapping from -180 to 180, its value shown.
    QDial* addAzimuth(int value);
    // A caption label, the track bar `name` and the label `labelName`
    // showing `text`(value) (empty labelName: none).
    TrackBar* addTrack(const QString& caption, const QString& name, const QString& labelName, double lo, double hi,
                       double value, std::function<QString(double)> text);
    // Adds a control at the foot of Panel2.
    template <typename W>
    W* add(W* widget)
    {
        addWidget(widget);
        return widget;
    }
    // The controls of the scatter views: "Azimuth:" (-90), "Elevation:"
    // (-20 to 89, 20), "Zoom:" (1 to 10, 7), "Light elevation:" (0 to 180,
    // 120) placing the viewport's camera and light as they change, and
    // "Bubble/bar size (%):" (10 to 500, 100).
    struct ScatterControls {
        QDial* AziDial = nullptr;
        TrackBar* eleTrack = nullptr;
        TrackBar* zoomTrack = nullptr;
        TrackBar* lightelTrack = nullptr;
        TrackBar* sizeTrack = nullptr;
    };
    ScatterControls addScatterControls();
    // The same without the size bar.
    ScatterControls addCameraControls();

    // "Save JPG image": the save dialog, then the viewport's picture in the
    // format of the chosen name's extension; a failed write shows its reason.
    QPushButton* addSaveButton();
    void saveJpg();

    // Label texts: the rounded value; general format with 3 digits.
    static QString rounded(double v);
    static QString general3(double v);

private:
    void addWidget(QWidget* widget);

    View3D* m_view;
    QWidget* m_panel;
    QVBoxLayout* m_column;
};

} // namespace ui
