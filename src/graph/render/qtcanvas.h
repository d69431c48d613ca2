#pragma once
// The bitmap canvas: QPainter on a QImage (ARGB32 premultiplied), antialiased.
//
// Geometry never reaches QPainter as a non-finite or astronomically large
// coordinate: a primitive with a non-finite coordinate is dropped, and one that
// reaches beyond a margin around the bitmap is clipped to that margin first
// (curves flattened), so a far-away vertex cannot stall the dash generator.
// GUI thread only when the image is shown; any thread for an image of its own.

#include "graph/core/canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <map>
#include <memory>

#include <vector>

class QTextLayout;

namespace graph {

class QtCanvas final : public Canvas {
public:
    // Begins painting on the image, which must outlive the canvas.
    explicit QtCanvas(QImage& image);
    // Ends painting.
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    // Pixels beyond each bitmap edge within which geometry is passed on unchanged.
    static constexpr double kGuardMargin = 512;

    int width() const override;
    int height() const override;
    void setFont(const std::string& family, double size) override;
    void setStrokeColor(std::uint32_t argb) override;
    void setStrokeThickness(double pixels) override;
    void setStrokeDash(DashStyle dash) override;
    void setFillColor(std::uint32_t argb) override;
    void fillRect(const RectF& r, double opacity) override;
    void drawRect(const RectF& r, double opacity) override;
    void drawLine(PointF a, PointF b, double opacity) override;
    void fillPath(const Path& path, double opacity) override;
    void drawPath(const Path& path, double opacity) override;
    void drawPolyline(const std::vector<PointF>& points, double opacity) override;
    void fillPolygon(const std::vector<PointF>& points, double opacity) override;
    void drawPolygon(const std::vector<PointF>& points, double opacity) override;
    void fillEllipse(const RectF& r, double opacity) override;
    void drawEllipse(const RectF& r, double opacity) override;
    void fillText(const RectF& r, std::string_view text, TextAlign horizontal, TextAlign vertical,
                  double opacity) override;
    double textWidth(std::string_view text) override;
    double textHeight(std::string_view text) override;
    void pushClip(const RectF& r) override;
    void popClip() override;
    void pushTransform(const Affine& t) override;
    void popTransform() override;
    Affine transform() const override;
    void drawPicture(const Picture& picture, const RectF& source, const RectF& destination, bool smooth,
                     double opacity) override;
    void composeMatrix(const ArgbPicture& picture, const MatrixComposition& composition) override;
    std::vector<std::uint8_t> encodePng(const ArgbPicture& picture) override;
    SizeI imageSymbolSize(int k) override;
    void drawImageSymbol(int k, const RectF& destination) override;

    // The font a graph's texts use, for measuring outside a drawing.
    static QFont graphFont(const std::string& family, double size, const QPaintDevice& device);

private:
    using Polyline = std::vector<PointF>;
    RectF guardRect() const;
    bool strokes() const;
    void applyPen(double opacity);
    void applyBrush(double opacity);
    // Clipped pieces of open or closed polylines, stroked or filled.
    void strokePolyline(const Polyline& line, bool closed, double opacity);
    // The outline of a rectangle or an ellipse: `draw` by the painter where
    // it lies inside the guard rectangle, else `outline()` stroked as a
    // closed polyline.
    void strokeShape(const RectF& r, double opacity, void (QPainter::*draw)(const QRectF&),
                     const std::function<Polyline()>& outline);
    void fillPolygons(const std::vector<Polyline>& polygons, double opacity);
    std::vector<Polyline> flatten(const Path& path, std::vector<bool>& closed) const;

    QImage& m_image;
    // Texts laid out with the current font, by text.
    std::map<QString, std::unique_ptr<QTextLayout>> m_layouts;
    QPainter m_painter;
    QColor m_stroke{Qt::black};
    double m_thickness = 1;
    DashStyle m_dash = DashStyle::Solid;
    QColor m_fill{Qt::black};
    QFont m_font;
    std::vector<QRectF> m_clips;      // device coordinates, innermost last
    std::vector<Affine> m_transforms; // saved transforms
    Affine m_transform;
};

} // namespace graph
