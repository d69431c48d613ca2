#include "scripting/outputplace.h"

#include "ui/screenarea.h"

#include <QPoint>

#include <algorithm>
#include <array>
#include <vector>

namespace scripting::outputplace {

namespace {

qint64 covered(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? qint64{0} : qint64{common.width()} * common.height();
}

bool fits(const QSize& size, const QSize& least)
{
    return size.width() >= least.width() && size.height() >= least.height();
}

// The output at its own size beside, below or above the editor, then
// against the screen's edges and corners, each moved inside the screen.
std::vector<QRect> places(const Frames& f)
{
    const QRect& a = f.area;
    const QRect& e = f.editor;
    const QSize& size = f.output;
    std::vector<QRect> all = {
        QRect(QPoint(e.right() + 1, e.top()), size),
        QRect(QPoint(e.left() - size.width(), e.top()), size),
        QRect(QPoint(e.left(), e.bottom() + 1), size),
        QRect(QPoint(e.left(), e.top() - size.height()), size),
    };
    for (const int x : {a.left(), e.left() - size.width(), e.right() + 1, a.right() + 1 - size.width()})
        for (const int y : {a.top(), e.top() - size.height(), e.bottom() + 1, a.bottom() + 1 - size.height()})
            all.emplace_back(QPoint(x, y), size);
    for (QRect& place : all)
        place = ui::fitInside(place, a);
    return all;
}

// The first of those places that covers nothing of the editor.
std::optional<QRect> freePlace(const Frames& f)
{
    for (const QRect& place : places(f))
        if (!place.intersects(f.editor))
            return place;
    return std::nullopt;
}

// The output made smaller, in the largest of the free bands right of, left
// of, below and above the editor that holds its least size.
std::optional<QRect> shrunkPlace(const Frames& f)
{
    const QRect& a = f.area;
    const QRect& e = f.editor;
    const QRect bands[] = {
        QRect(QPoint(e.right() + 1, a.top()), a.bottomRight()),
        QRect(a.topLeft(), QPoint(e.left() - 1, a.bottom())),
        QRect(QPoint(a.left(), e.bottom() + 1), a.bottomRight()),
        QRect(a.topLeft(), QPoint(a.right(), e.top() - 1)),
    };
    std::optional<QRect> best;
    for (const QRect& band : bands) {
        if (band.isEmpty())
            continue;
        const QSize size = f.output.boundedTo(band.size());
        if (!fits(size, f.outputLeast))
            continue;
        // Lined up with the editor's top (beside it) or left edge (below or above).
        const bool beside = band.height() == a.height();
        const QPoint corner = beside ? QPoint(band.left(), e.top()) : QPoint(e.left(), band.top());
        const QRect place = ui::fitInside(QRect(corner, size), band);
        if (!best || qint64{place.width()} * place.height() > qint64{best->width()} * best->height())
            best = place;
    }
    return best;
}

// The editor at the screen's left edge, narrowed down to its buttons' width
// where the output needs the room, and the output right of it.
std::optional<Placement> sideBySide(const Frames& f)
{
    const QRect& a = f.area;
    const int width = std::max(f.editorLeastWidth, std::min(f.editor.width(), a.width() - f.outputLeast.width()));
    const QRect editor = ui::fitInside(QRect(QPoint(a.left(), f.editor.top()), QSize(width, f.editor.height())), a);
    const QRect band(QPoint(editor.right() + 1, a.top()), a.bottomRight());
    if (band.isEmpty() || !fits(f.output.boundedTo(band.size()), f.outputLeast))
        return std::nullopt;
    const QRect output = ui::fitInside(QRect(QPoint(band.left(), editor.top()), f.output.boundedTo(band.size())), band);
    return Placement{output, editor};
}

// Of those places the one covering least: of the buttons first, then of
// the text, then of the rest of the editor.
QRect leastCovering(const Frames& f)
{
    std::optional<std::array<qint64, 3>> least;
    QRect best;
    for (const QRect& place : places(f)) {
        const std::array cost{covered(place, f.buttons), covered(place, f.text), covered(place, f.editor)};
        if (!least || cost < *least) {
            least = cost;
            best = place;
        }
    }
    return best;
}

} // namespace

Placement place(const Frames& f)
{
    if (const auto free = freePlace(f))
        return {*free, std::nullopt};
    if (const auto shrunk = shrunkPlace(f))
        return {*shrunk, std::nullopt};
    if (const auto tiled = sideBySide(f))
        return *tiled;
    return {leastCovering(f), std::nullopt};
}

} // namespace scripting::outputplace
