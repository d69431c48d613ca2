#pragma once
// The nine panel types of the stratigraphic chart, each painting the canvas
// and, during an export, writing its SVG elements or PDF lines:
// - value panels (one call per numeric data column, values in level order):
//   Line, Dots, Line+dots, Silhouette, Bars;
// - composition panels (one call per panel): Stacked (cumulative percentages
//   as coloured bands), Spindle (a bar per level interval, width by value);
// - interval panels: Zones (one call per text column; interval coloured by
//   the zone's name, the name written turned upwards) and Lithology (one call
//   per panel whose data start is a text column; rock patterns by code).
// A sample is drawn only inside the level and value ranges; a missing level
// or value is never mapped.

#include "stratigraphy/stratchart.h"

#include <string_view>

namespace stratigraphy::stratchart {

void drawpolyline(Renderer& r, const PanelDraw& p);
void drawdots(Renderer& r, const PanelDraw& p);
void drawlinedots(Renderer& r, const PanelDraw& p);
void drawsilhouette(Renderer& r, const PanelDraw& p);
void drawbars(Renderer& r, const PanelDraw& p);
void drawstack(Renderer& r, const PanelDraw& p);
void drawspindle(Renderer& r, const PanelDraw& p);
void drawzones(Renderer& r, const PanelDraw& p);
void drawlitho(Renderer& r, const PanelDraw& p);

// The lithology pattern layers of a code (upper-cased text).
struct LithoPattern {
    double particleRadius = 0;  // 0: no particles
    bool openParticles = false; // outlined circles, rows 8 apart
    bool dashes = false;
    bool bricks = false;
    bool crosses = false;
    bool diagonals = false;
};
LithoPattern lithoPattern(std::string_view code);

} // namespace stratigraphy::stratchart
