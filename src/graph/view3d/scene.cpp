/*
 * Holds the objects and materials of a scene in two vectors; the find functions scan the objects
 * in the order they were added and return the first match.
 */
#include "graph/view3d/scene.h"

namespace graph::view3d {

void placeBetween(Object& cylinder, const Vec3& from, const Vec3& to, double diameter)
{
    const Vec3 d = to - from;
    cylinder.position = (from + to) * 0.5;
    cylinder.scale = {diameter, length(d), diameter};
    // Coinciding points give no direction to turn to, so the rotation stays the default one.
    cylinder.rotation = length(d) > 0 ? rotationFromY(d) : Mat3{};
}

MaterialP Scene::addMaterial(Material material)
{
    // Caller and scene share the material, so later colour changes reach the scene.
    m_materials.push_back(std::make_shared<Material>(std::move(material)));
    return m_materials.back();
}

Object& Scene::add(Object object)
{
    m_objects.push_back(std::move(object));
    return m_objects.back();
}

Object* Scene::find(int tag)
{
    for (Object& o : m_objects)
        if (o.tag == tag)
            return &o;
    return nullptr;
}

Object* Scene::find(const std::string& name)
{
    for (Object& o : m_objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

const Object* Scene::find(const std::string& name) const
{
    for (const Object& o : m_objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

void Scene::clear()
{
    m_objects.clear();
    m_materials.clear();
}

} // namespace graph::view3d
