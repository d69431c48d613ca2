/*
 * Computes the rotations, camera positions and light directions of the 3-D view. Both camera
 * functions reduce their azimuth to a horizontal unit vector and leave the rest to orbitCamera.
 * The functions share no state, and since Y points down, "up" is negative Y throughout.
 */
#include "graph/view3d/geometry.h"

#include <algorithm>

namespace graph::view3d {

Mat3 rotation(Axis axis, double degrees)
{
    const double a = radians(degrees);
    const double c = std::cos(a), s = std::sin(a);
    // Mat3 starts as the identity, so each case writes only the four entries of its plane. X by 90
    // degrees has c = 0 and s = 1 and takes +Y onto +Z.
    Mat3 r;
    switch (axis) {
    case Axis::X:
        r.m[1][1] = c, r.m[1][2] = -s, r.m[2][1] = s, r.m[2][2] = c;
        break;
    case Axis::Y:
        r.m[0][0] = c, r.m[0][2] = s, r.m[2][0] = -s, r.m[2][2] = c;
        break;
    case Axis::Z:
        r.m[0][0] = c, r.m[0][1] = -s, r.m[1][0] = s, r.m[1][1] = c;
        break;
    }
    return r;
}

Mat3 turned(Axis a1, double d1)
{
    return rotation(a1, d1);
}

// A turn about the object's own axes composes on the right.
Mat3 turned(Axis a1, double d1, Axis a2, double d2)
{
    return rotation(a1, d1) * rotation(a2, d2);
}

Mat3 rotationFromY(const Vec3& u)
{
    const Vec3 d = normalized(u);
    const Vec3 y{0, 1, 0};
    const double c = dot(y, d);
    // Near either pole the cross product vanishes and gives no axis, so the identity or a half
    // turn about X is returned instead.
    if (c > 1 - 1e-15)
        return {};
    if (c < -1 + 1e-15)
        return rotation(Axis::X, 180);
    // Rodrigues' formula about the axis y x d.
    const Vec3 k = normalized(cross(y, d));
    // Rounding can make 1 - c * c slightly negative, which would turn the root into NaN.
    const double s = std::sqrt(std::max(0.0, 1 - c * c));
    const double t = 1 - c;
    Mat3 r;
    r.m[0][0] = c + t * k.x * k.x;
    r.m[0][1] = t * k.x * k.y - s * k.z;
    r.m[0][2] = t * k.x * k.z + s * k.y;
    r.m[1][0] = t * k.y * k.x + s * k.z;
    r.m[1][1] = c + t * k.y * k.y;
    r.m[1][2] = t * k.y * k.z - s * k.x;
    r.m[2][0] = t * k.z * k.x - s * k.y;
    r.m[2][1] = t * k.z * k.y + s * k.x;
    r.m[2][2] = c + t * k.z * k.z;
    return r;
}

Camera orbitCamera(const Vec3& target, const Vec3& horizontal, double distance, double elevationDegrees)
{
    const double e = radians(elevationDegrees);
    const Vec3 upward{0, -1, 0};
    Camera camera;
    camera.target = target;
    camera.position = target + (horizontal * std::cos(e) + upward * std::sin(e)) * distance;
    camera.up = upward * std::cos(e) + (-horizontal) * std::sin(e);
    return camera;
}

Camera scatterCamera(double zoom, double azimuthDegrees, double elevationDegrees)
{
    const double a = radians(azimuthDegrees);
    // Zoom 1 with both angles 0 gives distance 10 and the position (-10, 0, 0).
    return orbitCamera({}, {-std::cos(a), 0, std::sin(a)}, 11 - zoom, elevationDegrees);
}

Camera surfaceCamera(double distance, double azimuthDegrees, double elevationDegrees)
{
    const double a = radians(azimuthDegrees);
    return orbitCamera({}, {std::cos(a), 0, -std::sin(a)}, distance, elevationDegrees);
}

Vec3 scatterLight(double elevationDegrees)
{
    const double l = radians(elevationDegrees);
    return {0, -std::cos(l), std::sin(l)};
}

Vec3 surfaceLight(double elevationDegrees)
{
    const double v = radians(elevationDegrees);
    return {0, std::sin(v), std::cos(v)};
}

} // namespace graph::view3d
