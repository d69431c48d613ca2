#include "samplegraph.h"

#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"

#include <array>

namespace graphtest {

using namespace graph;

void buildsamplegraph(grcontext& g)
{
    cleargraph(g);
    g.blue = true;
    g.title = "Yield (\xC2\xB5g) & \"A\"";
    g.xscalestart = 0;
    g.xscaleend = 10;
    g.yscalestart = 0;
    g.yscaleend = 10;
    constexpr std::array<std::uint32_t, 8> colours = {0xFFFF0000u, 0xFF008000u, 0xFF0000FFu, 0xFF800080u,
                                                      0xFFFF8C00u, 0xFF008B8Bu, 0xFF8B4513u, 0xFF000000u};
    // Symbols 0..7 on y = 7, 8..15 on y = 4, at x = 1..8.
    for (int k = 0; k < 16; ++k)
        addpointsymbol(g, kPointSymbolKinds[static_cast<std::size_t>(k)], 1 + k % 8, k < 8 ? 7 : 4, 1,
                       colours[static_cast<std::size_t>(k % 8)]);
    addline(g, 1, 1, 12, 3, 0, 0xFF1E90FFu, DashStyle::Dash, -1);
    addarrow(g, 1, 9, 3.5, 8.5, 2, 0xFFDC143Cu, 10, 1, 0);
    addarrow(g, 5, 9, 7.5, 8.5, 2, 0xFF2E8B57u, 10, 2, 1);
    addhoribarline(g, -2, 3, 2.5, 1, 0xFF000000u, DashStyle::Solid);
    addvertbarline(g, -3, 2.5, 9, 1, 0xFF000000u, DashStyle::Solid);
    g.bitmapwidth = kSampleWidth;
    g.bitmapheight = kSampleHeight;
    setscale(g);
}

} // namespace graphtest
