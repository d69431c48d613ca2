/*
 * Draws a 3-D scene into an image in software, using a depth buffer and no graphics hardware.
 * Renderer::render builds unit shapes, places each object in the world, turns its vertices into
 * camera coordinates and hands triangles and lines to a Target. The Target clips them at the near
 * plane, projects them, tests depth and colours pixels in an enlarged buffer, which is averaged
 * down at the end. Solids must come before texts and texts before grids, since the later two blend
 * with the colours already there.
 */
#include "graph/view3d/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace graph::view3d {

namespace {

// Samples per output pixel along each axis: 2 means four samples per pixel, and buffers four times
// the size of the image.
constexpr int kSupersample = 2;
// The em height, in pixels, at which text masks are made, whatever the size of the image.
constexpr int kMaskEm = 64;

// A unit shape: vertices with normals, three indices per triangle wound so
// that the face normal points outwards.
struct UnitShape {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<int> indices;
};

// Adds a triangle in either vertex order and fixes the winding itself. The sum of the corners is
// three times the centroid, so its dot product with the face normal is negative when the normal
// points inwards; swapping two corners then reverses it. This holds only for shapes that surround
// the origin.
void addTriangle(UnitShape& s, int a, int b, int c)
{
    const Vec3& pa = s.positions[static_cast<std::size_t>(a)];
    const Vec3& pb = s.positions[static_cast<std::size_t>(b)];
    const Vec3& pc = s.positions[static_cast<std::size_t>(c)];
    // The shapes are convex around the origin: outwards is away from it.
    if (dot(cross(pb - pa, pc - pa), pa + pb + pc) < 0)
        std::swap(b, c);
    s.indices.insert(s.indices.end(), {a, b, c});
}

int addVertex(UnitShape& s, const Vec3& p, const Vec3& n)
{
    s.positions.push_back(p);
    s.normals.push_back(normalized(n));
    return static_cast<int>(s.positions.size()) - 1;
}

// Builds a sphere of radius 0.5 as a lattice of rings running from the top pole (y = -0.5) to the
// bottom one. With 32 segments there are 16 rings, 17 x 33 = 561 vertices and 960 triangles.
UnitShape makeSphere(int segments)
{
    UnitShape s;
    const int rings = std::max(3, segments / 2);
    for (int i = 0; i <= rings; ++i) {
        const double t = kPi * i / rings;
        // The loop includes j == segments, so the first column is repeated at the seam and a + 1
        // never has to wrap round.
        for (int j = 0; j <= segments; ++j) {
            const double p = 2 * kPi * j / segments;
            const Vec3 n{std::sin(t) * std::cos(p), -std::cos(t), std::sin(t) * std::sin(p)};
            addVertex(s, n * 0.5, n);
        }
    }
    const int row = segments + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            // At a pole a whole row of vertices falls on one point. In the first ring a and b
            // coincide and in the last c and d do, so the triangle without area is left out.
            if (i > 0)
                addTriangle(s, a, c, b);
            if (i < rings - 1)
                addTriangle(s, b, c, d);
        }
    return s;
}

// A cylinder (top radius `top`) or a cone (top 0) from y = 0.5 up to y = -0.5.
UnitShape makeRound(int segments, double top)
{
    // Side and caps do not share vertices: their normals differ at the rim, and sharing would
    // smear the shading over a sharp edge.
    UnitShape s;
    const double h = 1, r = 0.5;
    for (int j = 0; j <= segments; ++j) {
        const double p = 2 * kPi * j / segments;
        const double c = std::cos(p), sn = std::sin(p);
        // The side's normal leans up by the cone's slope.
        const Vec3 n{h * c, -(r - top), h * sn};
        addVertex(s, {r * c, 0.5, r * sn}, n);
        // A cone's tip is stored once per column, all at the same point, so that each column keeps
        // its own slanted normal there.
        addVertex(s, {top * c, -0.5, top * sn}, n);
    }
    for (int j = 0; j < segments; ++j) {
        // Even indices lie on the wide rim and odd ones on the top; c and d belong to the next
        // column. For a cone b and d coincide, so the second triangle of the quad is dropped.
        const int a = 2 * j, b = a + 1, c = a + 2, d = a + 3;
        addTriangle(s, a, b, c);
        if (top > 0)
            addTriangle(s, b, d, c);
    }
    const int bottom = addVertex(s, {0, 0.5, 0}, {0, 1, 0});
    std::vector<int> rim;
    for (int j = 0; j < segments; ++j) {
        const double p = 2 * kPi * j / segments;
        rim.push_back(addVertex(s, {r * std::cos(p), 0.5, r * std::sin(p)}, {0, 1, 0}));
    }
    // The vertices of a cap share one normal, so no seam column is needed and the last triangle
    // wraps to the first rim vertex.
    for (int j = 0; j < segments; ++j)
        addTriangle(s, bottom, rim[static_cast<std::size_t>(j)], rim[static_cast<std::size_t>((j + 1) % segments)]);
    if (top > 0) {
        const int cap = addVertex(s, {0, -0.5, 0}, {0, -1, 0});
        std::vector<int> ring;
        for (int j = 0; j < segments; ++j) {
            const double p = 2 * kPi * j / segments;
            ring.push_back(addVertex(s, {top * std::cos(p), -0.5, top * std::sin(p)}, {0, -1, 0}));
        }
        for (int j = 0; j < segments; ++j)
            addTriangle(s, cap, ring[static_cast<std::size_t>(j)], ring[static_cast<std::size_t>((j + 1) % segments)]);
    }
    return s;
}

UnitShape makeCube()
{
    UnitShape s;
    for (int axis = 0; axis < 3; ++axis)
        for (const double side : {-0.5, 0.5}) {
            // Puts `side` on the face's axis and u, v on the two axes that follow it cyclically.
            // For axis 1 and side -0.5, at(u, v) is (v, -0.5, u), a point of the top face.
            auto at = [&](double u, double v) {
                double c[3];
                c[axis] = side;
                c[(axis + 1) % 3] = u;
                c[(axis + 2) % 3] = v;
                return Vec3{c[0], c[1], c[2]};
            };
            // The centre of the face lies 0.5 from the origin, so doubling it gives the outward
            // unit normal. Each face has four vertices of its own, which keeps the edges sharp.
            const Vec3 n = at(0, 0) * 2;
            const int a = addVertex(s, at(-0.5, -0.5), n), b = addVertex(s, at(0.5, -0.5), n);
            const int c = addVertex(s, at(0.5, 0.5), n), d = addVertex(s, at(-0.5, 0.5), n);
            addTriangle(s, a, b, c);
            addTriangle(s, a, c, d);
        }
    return s;
}

// A vertex on its way to the screen: camera coordinates (x right, y down,
// z the depth) and what is interpolated across the triangle.
struct Vert {
    Vec3 c;
    Vec3 n;
    double u = 0, v = 0;
};

// Interpolates all attributes linearly. That is exact here because it is applied in camera space,
// before the perspective division.
Vert lerp(const Vert& a, const Vert& b, double t)
{
    return {a.c + (b.c - a.c) * t, a.n + (b.n - a.n) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgbOf(Argb c)
{
    return {double(redOf(c)), double(greenOf(c)), double(blueOf(c))};
}

// How one triangle's pixels are coloured.
struct Shading {
    const Material* material = nullptr;
    Vec3 towardLight;
    bool flat = false; // one normal for the face
    Vec3 faceNormal;
    const GlyphMask* glyph = nullptr; // a text's coverage, by (u, v) in mask pixels
    Argb textColour = 0;
};

// Holds the colour and depth buffers together with the camera's axes. Its width and height count
// samples, not output pixels. Callers convert points with toCamera first, then pass them to
// triangle or line, and read the result with downsample.
class Target {
public:
    Target(int width, int height, const Camera& camera) : w(width), h(height)
    {
        colour.assign(static_cast<std::size_t>(w) * h, 0xFFFFFFFFu);
        // Infinite depth means nothing has been drawn yet, so the first surface within the far
        // plane wins.
        depth.assign(static_cast<std::size_t>(w) * h, std::numeric_limits<float>::infinity());
        eye = camera.position;
        forward = normalized(camera.target - camera.position);
        if (length(forward) == 0)
            forward = {0, 0, 1};
        down = -camera.up;
        // The cross product is zero when the up vector is parallel to the view. The Z axis then
        // replaces it, and if the view runs along Z as well, X is taken directly.
        right = normalized(cross(down, forward));
        if (length(right) == 0)
            right = normalized(cross(Vec3{0, 0, 1}, forward));
        if (length(right) == 0)
            right = {1, 0, 0};
        // The given up vector need not be perpendicular to the view; recomputing `down` from the
        // other two axes makes the three orthonormal.
        down = cross(forward, right);
        // The distance in samples at which the field of view spans the full height. With h = 600
        // and 45 degrees it is 300 / tan(22.5°), about 724. The horizontal scale is the same, so a
        // wider image shows more at the sides.
        focal = (h / 2.0) / std::tan(radians(camera.fieldOfView) / 2);
        nearPlane = camera.nearPlane;
        farPlane = camera.farPlane;
    }

    Vec3 toCamera(const Vec3& p) const
    {
        const Vec3 d = p - eye;
        // The third component is the depth along the viewing direction, not the distance from the
        // eye.
        return {dot(d, right), dot(d, down), dot(d, forward)};
    }

    // Draws a triangle given in camera coordinates; `oneSided` leaves out
    // triangles facing away, `cameraNormal` the face normal in camera coordinates.
    void triangle(const Vert& a, const Vert& b, const Vert& c, const Shading& shading, bool oneSided)
    {
        // The eye is the origin of camera space, so a normal with a negative dot product against a
        // corner points back at the viewer. The test uses the unclipped corners.
        const Vec3 nc = cross(b.c - a.c, c.c - a.c);
        const bool front = dot(nc, a.c) < 0;
        if (oneSided && !front)
            return;
        Shading s = shading;
        // A two-sided face seen from behind is lit by its reversed normal. The shading is copied
        // for this, so the caller's stays unchanged.
        if (s.flat && !front)
            s.faceNormal = -s.faceNormal;
        // Clip against the near plane.
        std::array<Vert, 4> poly;
        int count = 0;
        const Vert in[3] = {a, b, c};
        // Walks the edges, keeping the corners in front of the plane and adding a point wherever
        // an edge crosses it. One corner behind the plane leaves two corners and two crossings,
        // hence room for four. An edge is cut only when its ends lie on different sides, so the
        // divisor cannot be zero.
        for (int i = 0; i < 3; ++i) {
            const Vert& p = in[i];
            const Vert& q = in[(i + 1) % 3];
            const bool pin = p.c.z >= nearPlane, qin = q.c.z >= nearPlane;
            if (pin)
                poly[static_cast<std::size_t>(count++)] = p;
            if (pin != qin)
                poly[static_cast<std::size_t>(count++)] = lerp(p, q, (nearPlane - p.c.z) / (q.c.z - p.c.z));
        }
        // The clipped polygon is convex, so a fan from its first vertex covers it; fewer than
        // three vertices draw nothing.
        for (int i = 1; i + 1 < count; ++i)
            fill(poly[0], poly[static_cast<std::size_t>(i)], poly[static_cast<std::size_t>(i + 1)], s);
    }

    // A line in camera coordinates, blended with its alpha and depth-tested.
    void line(Vec3 p, Vec3 q, Argb lineColour)
    {
        // Both ends have to lie at or beyond the near plane before projection, which divides by
        // depth.
        if (p.z < nearPlane && q.z < nearPlane)
            return;
        if (p.z < nearPlane)
            p = p + (q - p) * ((nearPlane - p.z) / (q.z - p.z));
        else if (q.z < nearPlane)
            q = q + (p - q) * ((nearPlane - q.z) / (p.z - q.z));
        const double x0 = sx(p), y0 = sy(p), x1 = sx(q), y1 = sy(q);
        const double steps = std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
        // Written as a negation so that NaN is rejected along with excessive lengths, before the
        // conversion to int.
        if (!(steps < 1e6))
            return;
        const bool alongX = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
        const double alpha = alphaOf(lineColour) / 255.0;
        const Rgb lc = rgbOf(lineColour);
        // At least one step, so that a line projected onto a single point does not divide by zero.
        const int n = std::max(1, static_cast<int>(steps));
        for (int i = 0; i <= n; ++i) {
            const double t = double(i) / n;
            const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            // Depth is linear in 1/z along the projected line.
            const double z = 1 / ((1 - t) / p.z + t / q.z);
            const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
            // Makes the line two samples thick across its main direction, which is about one
            // output pixel. The two samples with the nearest centres are chosen: y = 10.3 takes
            // rows 9 and 10, y = 10.7 takes rows 10 and 11.
            for (int k = 0; k < 2; ++k)
                blend(alongX ? ix : ix + k - 1 + (x - ix >= 0.5), alongX ? iy + k - 1 + (y - iy >= 0.5) : iy, z, lc,
                      alpha);
        }
    }

    // Averages each block of samples into one opaque pixel. The size must be the one the Target
    // was built from, before multiplying by kSupersample.
    Image downsample(int width, int height) const
    {
        Image out;
        out.width = width;
        out.height = height;
        out.pixels.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int r = 0, g = 0, b = 0;
                for (int dy = 0; dy < kSupersample; ++dy)
                    for (int dx = 0; dx < kSupersample; ++dx) {
                        const Argb c =
                            colour[static_cast<std::size_t>(y * kSupersample + dy) * w + x * kSupersample + dx];
                        r += redOf(c), g += greenOf(c), b += blueOf(c);
                    }
                // Adding n / 2 rounds to nearest: samples 255, 255, 0 and 0 sum to 510, and (510 +
                // 2) / 4 gives 128.
                const int n = kSupersample * kSupersample;
                out.pixels[static_cast<std::size_t>(y) * width + x] =
                    argb(255, (r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
            }
        return out;
    }

private:
    double sx(const Vec3& p) const { return w / 2.0 + focal * p.x / p.z; }
    double sy(const Vec3& p) const { return h / 2.0 + focal * p.y / p.z; }

    // Mixes a colour into one sample if it lies inside the buffer and is not hidden. Depth is
    // tested but not written, so crossing grid lines do not hide each other.
    void blend(int x, int y, double z, const Rgb& c, double alpha)
    {
        if (x < 0 || y < 0 || x >= w || y >= h || z > farPlane)
            return;
        const std::size_t i = static_cast<std::size_t>(y) * w + x;
        if (z > depth[i])
            return;
        const Argb old = colour[i];
        colour[i] = argb(255, static_cast<int>(redOf(old) + (c.r - redOf(old)) * alpha + 0.5),
                         static_cast<int>(greenOf(old) + (c.g - greenOf(old)) * alpha + 0.5),
                         static_cast<int>(blueOf(old) + (c.b - blueOf(old)) * alpha + 0.5));
    }

    // Twice the signed area of the triangle a, b, p. Its sign tells on which side of the edge a-b
    // the point lies, and it is zero on the edge.
    static double edge(double ax, double ay, double bx, double by, double px, double py)
    {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    }

    void fill(const Vert& a, const Vert& b, const Vert& c, const Shading& s)
    {
        const double ax = sx(a.c), ay = sy(a.c), bx = sx(b.c), by = sy(b.c), cx = sx(c.c), cy = sy(c.c);
        const double area = edge(ax, ay, bx, by, cx, cy);
        // Skips triangles seen edge-on and those whose area came out as NaN or infinite, before
        // the division by the area.
        if (!(std::fabs(area) > 1e-12) || !std::isfinite(area))
            return;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({ax, bx, cx}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({ax, bx, cx}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({ay, by, cy}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({ay, by, cy}))));
        if (x0 > x1 || y0 > y1)
            return;
        const double iza = 1 / a.c.z, izb = 1 / b.c.z, izc = 1 / c.c.z;
        const double inv = 1 / area;
        const double ex[3][4] = {{ax, ay, bx, by}, {bx, by, cx, cy}, {cx, cy, ax, ay}};
        for (int y = y0; y <= y1; ++y) {
            const double py = y + 0.5;
            // The row's span inside the triangle (widened by a pixel; the
            // edge test below decides), so thin triangles cost their area.
            double lo = x1 + 1, hi = x0 - 1;
            for (const auto& e : ex) {
                const double ya = e[1], yb = e[3];
                // An edge lying wholly above or below the row's centre line adds nothing to the
                // span. A horizontal edge on that line contributes both of its ends, which also
                // avoids dividing by zero.
                if ((py < ya && py < yb) || (py > ya && py > yb))
                    continue;
                const double x = ya == yb ? std::min(e[0], e[2]) : e[0] + (py - ya) * (e[2] - e[0]) / (yb - ya);
                const double xe = ya == yb ? std::max(e[0], e[2]) : x;
                lo = std::min(lo, x);
                hi = std::max(hi, xe);
            }
            const int xs = std::max(x0, static_cast<int>(std::floor(lo)) - 1);
            const int xe = std::min(x1, static_cast<int>(std::ceil(hi)) + 1);
            for (int x = xs; x <= xe; ++x) {
                const double px = x + 0.5;
                // Weights of the corners at the sample's centre. Dividing by the signed area makes
                // them positive inside for either winding. For corners (0,0), (4,0), (0,4) the
                // area term is 16, and the centre (0.5, 0.5) gets 0.75, 0.125 and 0.125.
                const double la = edge(bx, by, cx, cy, px, py) * inv;
                const double lb = edge(cx, cy, ax, ay, px, py) * inv;
                const double lc = 1 - la - lb;
                if (la < 0 || lb < 0 || lc < 0)
                    continue;
                // On the screen 1/z varies linearly, z itself does not. Halfway between depths 1
                // and 3 the result is 1 / (2/3) = 1.5, and the attribute weights become 0.75 and
                // 0.25.
                const double iz = la * iza + lb * izb + lc * izc;
                const double z = 1 / iz;
                if (z > farPlane)
                    continue;
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                // Compared in float, the precision that is stored. At equal depth the surface
                // drawn first stays, so a sample on an edge shared by two triangles is not painted
                // twice.
                if (static_cast<float>(z) >= depth[i])
                    continue;
                // Perspective-correct weights.
                const double wa = la * iza * z, wb = lb * izb * z, wc = lc * izc * z;
                const double u = wa * a.u + wb * b.u + wc * c.u;
                const double v = wa * a.v + wb * b.v + wc * c.v;
                if (s.glyph) {
                    const double cover = sampleMask(*s.glyph, u, v);
                    if (cover <= 0)
                        continue;
                    const Argb old = colour[i];
                    const Rgb t = rgbOf(s.textColour);
                    colour[i] = argb(255, static_cast<int>(redOf(old) + (t.r - redOf(old)) * cover + 0.5),
                                     static_cast<int>(greenOf(old) + (t.g - greenOf(old)) * cover + 0.5),
                                     static_cast<int>(blueOf(old) + (t.b - blueOf(old)) * cover + 0.5));
                    // Only samples at least half covered write depth; the faint fringe of a letter
                    // does not hide what is drawn after it.
                    if (cover >= 0.5)
                        depth[i] = static_cast<float>(z);
                    continue;
                }
                // Interpolated normals come out shorter than one, so they are normalised again
                // before lighting.
                Vec3 n = s.flat ? s.faceNormal : normalized(a.n * wa + b.n * wb + c.n * wc);
                colour[i] = shade(*s.material, n, u, s.towardLight);
                depth[i] = static_cast<float>(z);
            }
        }
    }

    static double sampleMask(const GlyphMask& m, double u, double v)
    {
        // Bilinear, with pixel centres at half-integers; outside is empty.
        const double fx = u - 0.5, fy = v - 0.5;
        // At u = 0.5 the first column is read alone. At u = 0 it is mixed half and half with the
        // empty outside, so letters fade out at the mask's border.
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const double tx = fx - ix, ty = fy - iy;
        auto at = [&m](int x, int y) -> double {
            if (x < 0 || y < 0 || x >= m.width || y >= m.height)
                return 0;
            return m.coverage[static_cast<std::size_t>(y) * m.width + x] / 255.0;
        };
        return (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
               (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
    }

    static Argb rampAt(const Ramp& ramp, double t)
    {
        if (ramp.empty())
            return 0xFFFFFFFF;
        const double n = static_cast<double>(ramp.size());
        // Splits 0..1 into equal bands without blending between colours. With four entries t = 0.5
        // picks entry 2, while t = 1 would give 4 and is clamped to the last, 3.
        const double k = std::clamp(std::floor(t * n), 0.0, n - 1);
        return ramp[static_cast<std::size_t>(k)];
    }

    // Colours a sample according to the material's kind. Colour and Texture ignore the light, and
    // a Texture without a ramp is white. The result is opaque in every case.
    static Argb shade(const Material& m, const Vec3& n, double t, const Vec3& towardLight)
    {
        auto clampByte = [](double x) { return static_cast<int>(std::clamp(x, 0.0, 255.0) + 0.5); };
        switch (m.kind) {
        case Material::Kind::Colour:
            return m.colour | 0xFF000000;
        case Material::Kind::Texture:
            return m.ramp ? rampAt(*m.ramp, t) | 0xFF000000 : 0xFFFFFFFF;
        case Material::Kind::Lit:
            break;
        }
        // Surfaces turned away from the light get zero rather than a negative amount.
        const double lambert = std::max(0.0, dot(n, towardLight));
        if (m.ramp) {
            const Rgb c = rgbOf(rampAt(*m.ramp, t));
            // A lit ramp keeps at least half its brightness: a channel of 200 becomes 100 in
            // shadow, 150 at lambert 0.5 and 200 when it faces the light.
            const double f = 0.5 + 0.5 * lambert;
            return argb(255, clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f));
        }
        const Rgb am = rgbOf(m.ambient), di = rgbOf(m.diffuse);
        // Ambient and diffuse may add up to more than a byte holds; 100 + 200 in full light is cut
        // to 255.
        return argb(255, clampByte(am.r + di.r * lambert), clampByte(am.g + di.g * lambert),
                    clampByte(am.b + di.b * lambert));
    }

    int w, h;
    std::vector<Argb> colour;
    std::vector<float> depth;
    Vec3 eye, forward, down, right;
    double focal = 1, nearPlane = 0.01, farPlane = 10000;
};

struct Shapes {
    UnitShape sphere, cone, cylinder, cube;
};

Shapes makeShapes(int segments)
{
    return {makeSphere(segments), makeRound(segments, 0), makeRound(segments, 0.5), makeCube()};
}

} // namespace

// Chooses coarser round shapes as their number grows, to limit the triangle count. A sphere has
// 960 triangles at 32 segments, 360 at 20, 120 at 12 and 48 at 8.
int segmentsFor(std::size_t solids)
{
    if (solids <= 200)
        return 32;
    if (solids <= 2000)
        return 20;
    if (solids <= 20000)
        return 12;
    return 8;
}

// Draws each byte of the text except a space as a solid block. At 64 pixels per em the blocks are
// 38 wide, start 45 apart and fill rows 6 to 57. A block is never wider than the advance, so the
// last one stays within the mask.
GlyphMask BlockGlyphs::render(const std::string& text, int emPixels) const
{
    GlyphMask m;
    const int advance = std::max(1, static_cast<int>(std::lround(0.7 * emPixels)));
    const int block = std::max(1, static_cast<int>(std::lround(0.6 * emPixels)));
    m.width = std::max(1, advance * static_cast<int>(text.size()));
    m.height = emPixels;
    m.coverage.assign(static_cast<std::size_t>(m.width) * m.height, 0);
    const int top = static_cast<int>(std::lround(0.1 * emPixels)),
              bottom = static_cast<int>(std::lround(0.9 * emPixels));
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == ' ')
            continue;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < block; ++x)
                m.coverage[static_cast<std::size_t>(y) * m.width + static_cast<int>(k) * advance + x] = 255;
    }
    return m;
}

// Returns the text's mask, made on first use and kept for later renders. The text alone can serve
// as the key because the em size is fixed. m_glyphs must be set, which render checks before
// calling.
const GlyphMask& Renderer::mask(const std::string& text)
{
    auto it = m_cache.find(text);
    if (it == m_cache.end())
        it = m_cache.emplace(text, m_glyphs->render(text, kMaskEm)).first;
    return it->second;
}

Image Renderer::render(const Scene& scene, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    Target target(width * kSupersample, height * kSupersample, scene.camera);
    const Vec3 towardLight = normalized(-scene.light);

    std::size_t solids = 0;
    // Cubes are not counted, since their triangle count does not depend on the number of segments.
    for (const Object& o : scene.objects())
        solids += o.visible && (o.shape == Shape::Sphere || o.shape == Shape::Cone || o.shape == Shape::Cylinder);
    const Shapes shapes = makeShapes(segmentsFor(solids));

    auto place = [](const Object& o, const Vec3& p) {
        // The scale acts along the object's own axes, so it has to come before the rotation, with
        // the move to its position last.
        return o.rotation * Vec3{p.x * o.scale.x, p.y * o.scale.y, p.z * o.scale.z} + o.position;
    };
    auto turnNormal = [](const Object& o, const Vec3& n) {
        // Normals take the inverse scale to stay perpendicular to a stretched surface: with y
        // halved, (1, 1, 0) becomes (1, 2, 0) before normalising. An axis scaled to zero gets a
        // huge factor instead, so the normal of a flattened shape points along that axis.
        auto inv = [](double s) { return std::fabs(s) > 1e-12 ? 1 / s : 1e12; };
        return normalized(o.rotation * Vec3{n.x * inv(o.scale.x), n.y * inv(o.scale.y), n.z * inv(o.scale.z)});
    };

    std::vector<Vert> verts;
    // Opaque solids and meshes first, then texts over them, then the translucent grids.
    for (const Object& o : scene.objects()) {
        if (!o.visible || !o.material)
            continue;
        Shading s;
        s.material = o.material.get();
        s.towardLight = towardLight;
        if (o.shape == Shape::Mesh) {
            if (!o.mesh)
                continue;
            const Mesh& m = *o.mesh;
            verts.resize(m.vertices.size());
            // World positions are kept beside the camera ones because the light is given in world
            // space, and so the face normals must be too.
            std::vector<Vec3> world(m.vertices.size());
            for (std::size_t i = 0; i < m.vertices.size(); ++i) {
                world[i] = place(o, m.vertices[i]);
                verts[i].c = target.toCamera(world[i]);
                // Vertices beyond the end of the ramp list take position 0.
                verts[i].u = i < m.ramp.size() ? m.ramp[i] : 0;
            }
            s.flat = true;
            // Takes the indices in threes and ignores an incomplete group at the end. Each index
            // must be smaller than the number of vertices.
            for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
                const auto ia = static_cast<std::size_t>(m.indices[t]), ib = static_cast<std::size_t>(m.indices[t + 1]),
                           ic = static_cast<std::size_t>(m.indices[t + 2]);
                s.faceNormal = normalized(cross(world[ib] - world[ia], world[ic] - world[ia]));
                target.triangle(verts[ia], verts[ib], verts[ic], s, !m.twoSided);
            }
            continue;
        }
        const UnitShape* u = nullptr;
        switch (o.shape) {
        case Shape::Sphere:
            u = &shapes.sphere;
            break;
        case Shape::Cube:
            u = &shapes.cube;
            break;
        case Shape::Cone:
            u = &shapes.cone;
            break;
        case Shape::Cylinder:
            u = &shapes.cylinder;
            break;
        default:
            break;
        }
        if (!u)
            continue;
        verts.resize(u->positions.size());
        for (std::size_t i = 0; i < u->positions.size(); ++i) {
            verts[i].c = target.toCamera(place(o, u->positions[i]));
            verts[i].n = turnNormal(o, u->normals[i]);
            verts[i].u = verts[i].v = 0;
        }
        // The unit shapes are closed, so faces turned away are hidden by nearer ones and can be
        // skipped.
        for (std::size_t t = 0; t + 2 < u->indices.size(); t += 3)
            target.triangle(verts[static_cast<std::size_t>(u->indices[t])],
                            verts[static_cast<std::size_t>(u->indices[t + 1])],
                            verts[static_cast<std::size_t>(u->indices[t + 2])], s, true);
    }
    if (m_glyphs) {
        for (const Object& o : scene.objects()) {
            if (!o.visible || o.shape != Shape::Text || o.text.empty())
                continue;
            const GlyphMask& g = mask(o.text);
            if (g.width <= 0 || g.height <= 0)
                continue;
            // The text's extent in the 100 x 10 rectangle, the em height filling 10.
            const double tw = 10.0 * g.width / g.height;
            // Ten characters give a mask 450 x 64, so tw is about 70.3: centred text starts at
            // -35.2, other text at the rectangle's left edge, -50.
            const double left = o.centred ? -tw / 2 : -50;
            const Vec3 corners[4] = {{left, -5, 0}, {left + tw, -5, 0}, {left + tw, 5, 0}, {left, 5, 0}};
            const double us[4] = {0, double(g.width), double(g.width), 0};
            const double vs[4] = {0, 0, double(g.height), double(g.height)};
            Vert v[4];
            // A facing text lies in the screen's plane at its position.
            const Vec3 anchor = target.toCamera(o.position);
            // For facing text the offsets are added in camera space, so the object's rotation has
            // no effect and all corners share the anchor's depth. The text still shrinks with
            // distance.
            for (int k = 0; k < 4; ++k) {
                v[k].c = o.facing ? anchor + Vec3{o.scale.x * corners[k].x, o.scale.y * corners[k].y, 0}
                                  : target.toCamera(place(o, corners[k]));
                v[k].u = us[k];
                v[k].v = vs[k];
            }
            Shading s;
            s.glyph = &g;
            s.textColour = o.textColour;
            // The face towards -Z is the front: in the local frame (x right,
            // y down) seen from -Z the corners run clockwise on the screen.
            target.triangle(v[0], v[2], v[1], s, true);
            // Shares the diagonal from v[0] to v[2] with the first triangle and winds the same
            // way, so both halves are shown or hidden together.
            target.triangle(v[0], v[3], v[2], s, true);
        }
    }
    for (const Object& o : scene.objects()) {
        if (!o.visible || o.shape != Shape::Grid)
            continue;
        // Eleven lines each way, from -0.5 to 0.5 in steps of 0.1, divide a unit square in the
        // plane z = 0 into 10 x 10 cells.
        for (int k = 0; k <= 10; ++k) {
            const double t = -0.5 + k / 10.0;
            target.line(target.toCamera(place(o, {t, -0.5, 0})), target.toCamera(place(o, {t, 0.5, 0})), o.lineColour);
            target.line(target.toCamera(place(o, {-0.5, t, 0})), target.toCamera(place(o, {0.5, t, 0})), o.lineColour);
        }
    }
    return target.downsample(width, height);
}

} // namespace graph::view3d
