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
    if (&objects == &g.grobjects) {
        const std::vector<grobject> copy = objects;
        g.grobjects.insert(g.grobjects.end(), copy.begin(), copy.end());
        return;
    }
    g.grobjects.insert(g.grobjects.end(), objects.begin(), objects.end());
}

} // namespace graph
