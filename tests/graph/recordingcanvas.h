#pragma once
// A canvas that records its drawing calls as text lines, with fixed text
// metrics (every character 6 pixels wide, every text 13 high), so that
// drawings and the SVG and PDF written with them are the same on every machine.

#include "graph/core/canvas.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace graphtest {

class RecordingCanvas : public graph::Canvas {
public:
    RecordingCanvas(int width, int height) : m_width(width), m_height(height) {}

    static constexpr double kCharWidth = 6;
    static constexpr double kTextHeight = 13;

    // One line per drawing call, with the stroke or fill state it used, e.g.
    // "drawLine 97 50 103 50 stroke=#FFFF0000 w=1 dash=0 op=1".
    std::vector<std::string> ops;
    // Drawing calls whose name is here throw std::runtime_error.
    std::vector<std::string> throwOn;
    // Image symbol sizes by number; missing numbers are empty.
    std::map<int, graph::SizeI> symbols;
    // The picture of the last composeMatrix.
    graph::ArgbPicture lastMatrix;

    int clipDepth() const { return static_cast<int>(m_clips.size()); }
    int transformDepth() const { return static_cast<int>(m_transforms.size()); }
    // Number of recorded calls starting with the prefix.
    int count(const std::string& prefix) const;
    // Recorded calls starting with the prefix, in order.
    std::vector<std::string> matching(const std::string& prefix) const;
    std::string font() const { return m_font; }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void setFont(const std::string& family, double size) override;
    void setStrokeColor(std::uint32_t argb) override { m_stroke = argb; }
    void setStrokeThickness(double pixels) override { m_thickness = pixels; }
    void setStrokeDash(graph::DashStyle dash) override { m_dash = dash; }
    void setFillColor(std::uint32_t argb) override { m_fill = argb; }
    void fillRect(const graph::RectF& r, double opacity) override;
    void drawRect(const graph::RectF& r, double opacity) override;
    void drawLine(graph::PointF a, graph::PointF b, double opacity) override;
    void fillPath(const graph::Path& path, double opacity) override;
    void drawPath(const graph::Path& path, double opacity) override;
    void drawPolyline(const std::vector<graph::PointF>& points, double opacity) override;
    void fillPolygon(const std::vector<graph::PointF>& points, double opacity) override;
    void drawPolygon(const std::vector<graph::PointF>& points, double opacity) override;
    void fillEllipse(const graph::RectF& r, double opacity) override;
    void drawEllipse(const graph::RectF& r, double opacity) override;
    void fillText(const graph::RectF& r, std::string_view text, graph::TextAlign horizontal, graph::TextAlign vertical,
                  double opacity) override;
    double textWidth(std::string_view text) override;
    double textHeight(std::string_view text) override;
    void pushClip(const graph::RectF& r) override;
    void popClip() override;
    void pushTransform(const graph::Affine& t) override;
    void popTransform() override;
    graph::Affine transform() const override { return m_transform; }
    void drawPicture(const graph::Picture& picture, const graph::RectF& source, const graph::RectF& destination,
                     bool smooth, double opacity) override;
    // Records the geometry; keeps the picture in lastMatrix.
    void composeMatrix(const graph::ArgbPicture& picture, const graph::MatrixComposition& composition) override;
    // A deterministic stand-in for PNG: "PNG w h" and the RGB bytes of the pixels.
    std::vector<std::uint8_t> encodePng(const graph::ArgbPicture& picture) override;
    graph::SizeI imageSymbolSize(int k) override;
    void drawImageSymbol(int k, const graph::RectF& destination) override;

private:
    void record(const std::string& name, const std::string& args);
    std::string strokeState() const;
    std::string fillState() const;

    int m_width;
    int m_height;
    std::string m_font;
    std::uint32_t m_stroke = 0xFF000000u;
    double m_thickness = 1;
    graph::DashStyle m_dash = graph::DashStyle::Solid;
    std::uint32_t m_fill = 0xFF000000u;
    std::vector<graph::RectF> m_clips;
    std::vector<graph::Affine> m_transforms;
    graph::Affine m_transform;
};

// Number of characters (code points) of a UTF-8 text.
int codepoints(std::string_view text);

} // namespace graphtest
