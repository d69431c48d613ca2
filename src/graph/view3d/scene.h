#pragma once
// The scene of the 3-D view: solids, meshes, line grids and texts placed in
// the viewport's frame, their materials, one camera and one directional
// light. Objects carry an integer tag and an optional name by which the
// windows find them again to change size, colour or visibility without
// building the scene anew. Materials belong to the scene: clearing it frees
// them.

#include "graph/view3d/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace graph::view3d {

// 0xAARRGGBB.
using Argb = std::uint32_t;

// The 1 x 360 colour table a ramp material samples by a coordinate 0..1.
using Ramp = std::vector<Argb>;

struct Material {
    enum class Kind {
        Lit,     // ambient + diffuse x max(0, n.L); with a ramp: c x (0.5 + 0.5 max(0, n.L))
        Colour,  // the colour, without lighting
        Texture, // the ramp's colour, without lighting
    };
    Kind kind = Kind::Lit;
    Argb diffuse = 0xFF808080;
    Argb ambient = 0xFF000000;
    Argb colour = 0xFF000000;
    std::shared_ptr<const Ramp> ramp; // Lit with a ramp, and Texture
};
using MaterialP = std::shared_ptr<Material>;

// A triangle mesh: vertices with a ramp coordinate each, three indices per
// triangle. Shaded with one normal per face; a two-sided mesh shows its back
// faces with the flipped normal.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<double> ramp;
    std::vector<int> indices;
    bool twoSided = true;
};

enum class Shape { Sphere, Cube, Cone, Cylinder, Mesh, Grid, Text, Dummy };

// Unit shapes, centred on the object's position: a sphere of diameter 1, a
// cube of edge 1, a cylinder of diameter 1 and height 1 along Y, a cone of
// base diameter 1 and height 1 along Y with its apex towards -Y. A grid is a
// 1 x 1 square in the XY plane with a line every tenth; scale makes it w x h.
// A text is a 100 x 10 rectangle facing -Z, reading along +X with its top
// towards -Y, the font's em height filling the 10 units. A dummy draws
// nothing (a camera target).
struct Object {
    int tag = 0;
    std::string name;
    Shape shape = Shape::Sphere;
    Vec3 position;
    Vec3 scale{1, 1, 1};
    Mat3 rotation;
    MaterialP material;
    bool visible = true;

    std::shared_ptr<const Mesh> mesh; // Shape::Mesh
    Argb lineColour = 0x80000000;     // Shape::Grid, with its alpha
    std::string text;                 // Shape::Text
    bool centred = false;             // Shape::Text: centred, else from the left edge
    bool facing = false;              // Shape::Text: turned to face the camera, whatever `rotation` says
    Argb textColour = 0xFF000000;     // Shape::Text
};

// A cylinder of diameter `diameter` between two points: centred on their
// middle, turned so that its axis lies on the segment.
void placeBetween(Object& cylinder, const Vec3& from, const Vec3& to, double diameter);

class Scene {
public:
    Camera camera;
    // The direction the white light travels.
    Vec3 light{0, 0, 1};

    MaterialP addMaterial(Material material);
    // Adds the object and returns it; the reference is valid until the next add or clear.
    Object& add(Object object);

    std::vector<Object>& objects() { return m_objects; }
    const std::vector<Object>& objects() const { return m_objects; }
    std::size_t materialCount() const { return m_materials.size(); }

    // The first object with the tag or name, or null.
    Object* find(int tag);
    Object* find(const std::string& name);
    const Object* find(const std::string& name) const;

    // Every object and material goes; camera and light stay.
    void clear();

private:
    std::vector<Object> m_objects;
    std::vector<MaterialP> m_materials;
};

// Colour parts of an ARGB value.
inline int redOf(Argb c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
inline int greenOf(Argb c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
inline int blueOf(Argb c)
{
    return static_cast<int>(c & 0xFF);
}
inline int alphaOf(Argb c)
{
    return static_cast<int>(c >> 24);
}
inline Argb argb(int a, int r, int g, int b)
{
    return (static_cast<Argb>(a) << 24) | (static_cast<Argb>(r) << 16) | (static_cast<Argb>(g) << 8) |
           static_cast<Argb>(b);
}

} // namespace graph::view3d
