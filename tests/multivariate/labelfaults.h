#pragma once
// How readable the labels of a window's drawn graph are on its bitmap:
// labels left out, labels over another label or over an axis number, and
// lines from points to their labels that cross another line or run through
// another label.

#include "graph/core/axes.h"
#include "graph/core/scaling.h"
#include "graph/render/qtcanvas.h"
#include "graph/ui/graphhandle.h"

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <vector>

namespace mvtest {

struct LabelFaults {
    int labels = 0;
    int leftout = 0;
    int overlaps = 0;      // pairs of labels
    int onNumbers = 0;     // labels over an axis number
    int crossings = 0;     // pairs of crossing lines
    int throughLabels = 0; // lines through another label
};

inline std::ostream& operator<<(std::ostream& out, const LabelFaults& f)
{
    return out << f.labels << " labels: " << f.leftout << " left out, " << f.overlaps << " overlapping, " << f.onNumbers
               << " on axis numbers, " << f.crossings << " crossing lines, " << f.throughLabels
               << " lines through labels";
}

inline LabelFaults labelFaults(const graph::GraphHandle& g)
{
    struct Box {
        double left, top, right, bottom;
    };
    const auto meet = [](const Box& a, const Box& b) {
        return std::min(a.right, b.right) - std::max(a.left, b.left) > 0.5 &&
               std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 0.5;
    };
    struct Line {
        double x1, y1, x2, y2;
        std::size_t box; // of its own label
    };
    const auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    const auto cross = [&side](const Line& p, const Line& q) {
        return side(q.x1, q.y1, q.x2, q.y2, p.x1, p.y1) * side(q.x1, q.y1, q.x2, q.y2, p.x2, p.y2) < 0 &&
               side(p.x1, p.y1, p.x2, p.y2, q.x1, q.y1) * side(p.x1, p.y1, p.x2, p.y2, q.x2, q.y2) < 0;
    };
    // Sampled along the line: a point well inside the box.
    const auto through = [](const Line& p, const Box& b) {
        for (int s = 1; s < 100; ++s) {
            const double x = p.x1 + (p.x2 - p.x1) * s / 100, y = p.y1 + (p.y2 - p.y1) * s / 100;
            if (x > b.left + 0.5 && x < b.right - 0.5 && y > b.top + 0.5 && y < b.bottom - 0.5)
                return true;
        }
        return false;
    };
    // Measured as the drawer measures them: on a canvas of the graph's size and font.
    QImage image(g.bitmapwidth, g.bitmapheight, QImage::Format_RGB32);
    graph::QtCanvas canvas(image);
    canvas.setFont(g.font, g.fontsize);
    LabelFaults f;
    std::vector<Box> boxes;
    std::vector<Line> lines;
    for (const graph::grobject& o : g.grobjects) {
        if (o.otyp != graph::otype::Txt || !o.visible)
            continue;
        ++f.labels;
        if (o.leftout) {
            ++f.leftout;
            continue;
        }
        // The drawer puts the text's left end at (x1, y1), centred on y1.
        double x = o.x1, y = o.y1;
        graph::worldtopixel(g, x, y);
        const double w = canvas.textWidth(o.text), h = canvas.textHeight(o.text);
        boxes.push_back({x, y - h / 2, x + w, y + h / 2});
        if (o.leader) {
            // From the point to the nearest point of its label.
            double ax = o.x1r, ay = o.y1r;
            graph::worldtopixel(g, ax, ay);
            lines.push_back({ax, ay, std::clamp(ax, x, x + w), std::clamp(ay, y - h / 2, y + h / 2), boxes.size() - 1});
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            f.crossings += cross(lines[i], lines[j]);
        for (std::size_t b = 0; b < boxes.size(); ++b)
            f.throughLabels += b != lines[i].box && through(lines[i], boxes[b]);
    }
    const std::vector<graph::RectF> numbers = graph::axisnumberboxes(g, canvas);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            f.overlaps += meet(boxes[i], boxes[j]);
        for (const graph::RectF& r : numbers)
            f.onNumbers += meet(boxes[i], {r.left, r.top, r.right, r.bottom});
    }
    return f;
}

} // namespace mvtest
