/*
 * Shows a 3D scene as a cached picture and builds the column of controls beside it. A moved
 * control writes the camera or light into the scene and calls changed, which queues one repaint;
 * painting renders again only if the picture is stale or has the wrong size. Code that edits the
 * scene directly must call changed as well, or the old picture stays on screen.
 */
#include "ui/view3d.h"

#include "base/format.h"
#include "graph/render/gifwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"

#include <QDial>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace ui {

// Draws the text into an 8-bit image and copies its coverage out. The width is the text's advance
// plus one pixel of margin on either side, hence the drawing starts at x = 1. With emPixels 20 the
// baseline is at y = 16, leaving 4 pixels for descenders.
graph::view3d::GlyphMask QtGlyphs::render(const std::string& text, int emPixels) const
{
    QFont font;
    font.setPixelSize(emPixels);
    const QString s = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    graph::view3d::GlyphMask mask;
    mask.width = std::max(1, metrics.horizontalAdvance(s) + 2);
    mask.height = emPixels;
    QImage image(mask.width, mask.height, QImage::Format_Alpha8);
    // A new QImage holds uninitialised memory, which would show up as coverage around the glyphs.
    image.fill(0);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The em box from top to bottom: the baseline at 0.8 em.
        painter.drawText(QPointF(1, 0.8 * emPixels), s);
    }
    mask.coverage.resize(static_cast<std::size_t>(mask.width) * mask.height);
    // QImage pads each line to a multiple of 4 bytes while the mask is packed, so rows are copied
    // one by one: a width of 10 takes 12 bytes per line in the image and 10 in the mask.
    for (int y = 0; y < mask.height; ++y) {
        const uchar* line = image.constScanLine(y);
        std::copy(line, line + mask.width, mask.coverage.begin() + static_cast<std::ptrdiff_t>(y) * mask.width);
    }
    return mask;
}

View3D::View3D(QWidget* parent) : QWidget(parent), m_renderer(&m_glyphs)
{
    setObjectName("Viewport3D1");
    // Qt no longer clears the background, so paintEvent has to cover the whole widget; renderNow
    // keeps the image at the widget's size for that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(50, 50);
}

View3D::~View3D() = default;

// Several calls in one pass of the event loop lead to a single update. The stale mark is set
// before the early return because renderImage may have rendered, and cleared it, while an update
// was still queued.
void View3D::changed()
{
    m_stale = true;
    if (m_scheduled)
        return;
    m_scheduled = true;
    // With the view as context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        update();
    });
}

// The size is compared as well as the stale mark. An empty widget is rendered as 1 by 1, so the
// renderer never gets a zero size.
void View3D::renderNow() const
{
    if (!m_stale && m_image.width() == std::max(width(), 1) && m_image.height() == std::max(height(), 1))
        return;
    m_pixels = m_renderer.render(m_scene, std::max(width(), 1), std::max(height(), 1));
    // This QImage borrows the pixel buffer without copying it, so m_pixels must stay untouched
    // while m_image is in use, and both are replaced together here.
    m_image = QImage(reinterpret_cast<const uchar*>(m_pixels.pixels.data()), m_pixels.width, m_pixels.height,
                     QImage::Format_ARGB32);
    m_stale = false;
    ++m_renders;
}

QImage View3D::renderImage() const
{
    renderNow();
    // A deep copy, since a plain return would share the borrowed buffer, which the next render
    // replaces.
    return m_image.copy();
}

void View3D::paintEvent(QPaintEvent*)
{
    renderNow();
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void View3D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No update is requested, as Qt sends a paint event after a resize.
    m_stale = true;
}

TrackBar::TrackBar(double lo, double hi, double value, QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // A slider holds integers, so the range is kept in hundredths: 1 to 10 becomes 100 to 1000.
    // Rounding matters, as 0.29 * 100 falls just below 29. The range comes before the value
    // because a slider clamps its value to the current range.
    setRange(static_cast<int>(std::lround(lo * 100)), static_cast<int>(std::lround(hi * 100)));
    setRealValue(value);
}

View3DPanel::View3DPanel(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_view = new View3D(this);
    row->addWidget(m_view, 1);
    m_panel = named(new QWidget(this), "Panel2");
    m_panel->setFixedWidth(152);
    m_column = new QVBoxLayout(m_panel);
    m_column->setContentsMargins(4, 4, 4, 4);
    m_column->addStretch(1);
    row->addWidget(m_panel);
}

void View3DPanel::addWidget(QWidget* widget)
{
    widget->setParent(m_panel);
    // The stretch stays last and keeps the controls at the top: with two widgets and the stretch,
    // count is 3 and the new one goes in at 2.
    m_column->insertWidget(m_column->count() - 1, widget);
}

QDial* View3DPanel::addAzimuth(int value)
{
    add(new QLabel("Azimuth:"));
    auto* dial = named(new QDial, "AziDial");
    dial->setRange(-180, 180);
    // The dial turns through without a stop, since -180 and 180 are the same direction.
    dial->setWrapping(true);
    dial->setNotchesVisible(true);
    dial->setValue(value);
    dial->setFixedSize(80, 80);
    add(dial);
    auto* shown = add(named(new QLabel(QString::number(value)), "aziLabel"));
    shown->setAlignment(Qt::AlignHCenter);
    connect(dial, &QDial::valueChanged, shown, [shown](int v) { shown->setText(QString::number(v)); });
    return dial;
}

TrackBar* View3DPanel::addTrack(const QString& caption, const QString& name, const QString& labelName, double lo,
                                double hi, double value, std::function<QString(double)> text)
{
    // The caption above; the bar with its value at its right.
    add(new QLabel(caption));
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* track = named(new TrackBar(lo, hi, value, line), name);
    row->addWidget(track, 1);
    if (!labelName.isEmpty()) {
        QLabel* shown = named(new QLabel(text(value), line), labelName);
        shown->setFixedWidth(32);
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(shown);
        // The slot ignores the signal's integer, which is in hundredths, and reads the real value
        // instead. The formatter is moved only here, after the label's first text has used it.
        connect(track, &QSlider::valueChanged, shown,
                [shown, track, text = std::move(text)] { shown->setText(text(track->realValue())); });
    }
    add(line);
    return track;
}

View3DPanel::ScatterControls View3DPanel::addScatterControls()
{
    ScatterControls c = addCameraControls();
    // Only its label follows this track; the caller connects the size to the scene.
    c.sizeTrack = addTrack("Bubble/bar size (%):", "sizeTrack", "sizeLabel", 10, 500, 100, rounded);
    return c;
}

View3DPanel::ScatterControls View3DPanel::addCameraControls()
{
    ScatterControls c;
    c.AziDial = addAzimuth(-90);
    c.eleTrack = addTrack("Elevation:", "eleTrack", "eLabel", -20, 89, 20, rounded);
    c.zoomTrack = addTrack("Zoom:", "zoomTrack", "zoomLabel", 1, 10, 7, general3);
    c.lightelTrack = addTrack("Light elevation:", "lightelTrack", "lightelLabel", 0, 180, 120, rounded);
    // The lambdas copy the struct of pointers, so they stay valid after the return. Each camera
    // change recomputes the camera from all three controls.
    const auto setcamera = [this, c] {
        m_view->scene().camera =
            graph::view3d::scatterCamera(c.zoomTrack->realValue(), c.AziDial->value(), c.eleTrack->realValue());
        m_view->changed();
    };
    const auto setlight = [this, c] {
        m_view->scene().light = graph::view3d::scatterLight(c.lightelTrack->realValue());
        m_view->changed();
    };
    connect(c.AziDial, &QDial::valueChanged, this, setcamera);
    connect(c.eleTrack, &QSlider::valueChanged, this, setcamera);
    connect(c.zoomTrack, &QSlider::valueChanged, this, setcamera);
    connect(c.lightelTrack, &QSlider::valueChanged, this, setlight);
    // The starting values were set before the connections existed, so the scene gets them by these
    // direct calls.
    setcamera();
    setlight();
    return c;
}

QPushButton* View3DPanel::addSaveButton()
{
    auto* button = add(pushButton("Save JPG image", "savejpgButton", nullptr));
    connect(button, &QPushButton::clicked, this, &View3DPanel::saveJpg);
    return button;
}

void View3DPanel::saveJpg()
{
    // An empty answer means that no file was chosen, and nothing is written.
    const auto answer = Dialogs::saveFile("Save JPG image", "JPG image (*.jpg)", QString(), QString(), "jpg");
    if (!answer)
        return;
    // The format follows the name's extension, as in the graph's export.
    const QString suffix = QFileInfo(answer->path).suffix().toLower();
    // The picture is rendered first if stale, so a change still waiting for its repaint is in the
    // saved file. A returned value is the reason for a failure.
    if (const auto reason = graph::writeBitmap(m_view->renderImage(), answer->path, suffix.toLatin1().constData()))
        Dialogs::error("Cannot save " + QFileInfo(answer->path).fileName() + ": " + *reason);
}

QString View3DPanel::rounded(double v)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return QString::number(std::lround(v));
}

QString View3DPanel::general3(double v)
{
    return QString::fromStdString(base::formatGeneral(v, 3));
}

} // namespace ui
