#pragma once
// The software renderer of the 3-D view: the scene seen by its camera as
// ARGB32 pixels on a white background, edges smoothed by drawing at twice
// the size and averaging down. The same scene at the same size always gives
// the same pixels.

#include "graph/view3d/scene.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace graph::view3d {

// The coverage of one text, 0..255 per pixel, `height` pixels being the em height.
struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage; // row by row
};

// Turns texts into coverage masks; the window side draws them with its fonts.
class GlyphProvider {
public:
    virtual ~GlyphProvider() = default;
    virtual GlyphMask render(const std::string& text, int emPixels) const = 0;
};

// A fixed provider: every character but the space a solid block 0.6 em wide
// and 0.8 em high with 0.1 em between characters.
class BlockGlyphs : public GlyphProvider {
public:
    GlyphMask render(const std::string& text, int emPixels) const override;
};

// ARGB32 pixels, row by row, as a QImage wraps them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Renders `scene` at width x height (both at least 1); texts need `glyphs`
// (without one they are left out). Masks are kept in `cache` between calls.
class Renderer {
public:
    explicit Renderer(const GlyphProvider* glyphs = nullptr) : m_glyphs(glyphs) {}
    Image render(const Scene& scene, int width, int height);

private:
    const GlyphMask& mask(const std::string& text);

    const GlyphProvider* m_glyphs;
    std::map<std::string, GlyphMask> m_cache;
};

// Segments around a sphere, cone or cylinder for a scene of `solids` such
// objects: fewer as the count grows.
int segmentsFor(std::size_t solids);

} // namespace graph::view3d
