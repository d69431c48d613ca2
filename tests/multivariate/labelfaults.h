#pragma once
// How readable the labels of a window's drawn graph are on its bitmap:
// labels left out, and labels over another label or over an axis number.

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
    int overlaps = 0;  // pairs of labels
    int onNumbers = 0; // labels over an axis number
};

inline std::ostream& operator<<(std::ostream& out, const LabelFaults& f)
{
    return out << f.labels << " labels: " << f.leftout << " left out, " << f.overlaps << " overlapping, " << f.onNumbers
               << " on axis numbers";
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
    LabelFaults f;
    std::vector<Box> boxes;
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
        const double w = graph::graphtextwidth(g, o.text), h = graph::graphtextheight(g, o.text);
        boxes.push_back({x, y - h / 2, x + w, y + h / 2});
    }
    QImage image(g.bitmapwidth, g.bitmapheight, QImage::Format_RGB32);
    graph::QtCanvas canvas(image);
    canvas.setFont(g.font, g.fontsize);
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
