/*
 * Fills, empties and duplicates the plain record that holds a graph. Adders append through
 * addobject, and whole lists are joined by appendobjects. Copies are independent of their source
 * except for the shared pictures.
 */
#include "graph/core/grcontext.h"

namespace graph {

void cleargraph(grcontext& g)
{
    g.grobjects.clear();
    g.xlabelstringlist.clear();
    g.ylabelstringlist.clear();
    g.legendstringlist.clear();
    g.legendcolors.clear();
    g.ylabelcolors.clear();
    g.xlabelpos.clear();
}

void copygraph(const grcontext& source, std::unique_ptr<grcontext>& destination)
{
    // Objects, lists and arrays are values; pictures are immutable and shared.
    auto copy = std::make_unique<grcontext>(source);
    // The copy took over the source's raw pointers, which it does not own. Clearing them keeps a
    // drawing of the copy from writing into the source's export or text list.
    copy->framecol = kDefaultFrameColor;
    copy->scalehook = nullptr;
    copy->svg = false;
    copy->pdf = false;
    copy->svgfile = nullptr;
    copy->pdffile = nullptr;
    copy->drawntexts = nullptr;
    destination = std::move(copy);
}

void freegraph(std::unique_ptr<grcontext>& g)
{
    g.reset();
}

void appendobjects(grcontext& g, const std::vector<grobject>& objects)
{
    // Appending a list to itself needs a copy first, because insert may not read from the vector
    // it is growing.
    if (&objects == &g.grobjects) {
        const std::vector<grobject> copy = objects;
        g.grobjects.insert(g.grobjects.end(), copy.begin(), copy.end());
        return;
    }
    g.grobjects.insert(g.grobjects.end(), objects.begin(), objects.end());
}

grobject& addobject(grcontext& g, otype kind, double x1, double y1, double x2, double y2, std::int32_t layer,
                    std::uint32_t colour)
{
    // The returned reference is valid only until the list next grows.
    grobject& o = g.grobjects.emplace_back();
    o.otyp = kind;
    o.x1 = x1;
    o.y1 = y1;
    o.x2 = x2;
    o.y2 = y2;
    o.tag = layer;
    o.Color = colour;
    return o;
}

std::uint32_t colormap(const grcontext& g, double v)
{
    return colormapvalue(g.colorscheme, g.colorscalemin, g.colorscalemax, v);
}

} // namespace graph
