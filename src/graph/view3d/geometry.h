#pragma once
// Vectors, rotations and the camera of the 3-D view. The frame is the
// viewport's: X to the right, Y down, Z into the screen (right-handed).

#include <cmath>

namespace graph::view3d {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec3& o) const = default;
};

inline double dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec3& a)
{
    return std::sqrt(dot(a, a));
}
// The unit vector along a; the zero vector stays zero.
inline Vec3 normalized(const Vec3& a)
{
    const double l = length(a);
    return l > 0 ? a * (1 / l) : a;
}

// A 3 x 3 matrix acting on column vectors.
struct Mat3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Vec3 operator*(const Vec3& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Mat3 operator*(const Mat3& o) const
    {
        Mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
};

enum class Axis { X, Y, Z };

// Right-handed rotation by `degrees` about an axis of the frame.
Mat3 rotation(Axis axis, double degrees);
// Rotations about the object's own axes, applied in the order listed:
// turned(Z, 90, Y, 90) turns 90 degrees about z, then 90 about the new y.
Mat3 turned(Axis a1, double d1);
Mat3 turned(Axis a1, double d1, Axis a2, double d2);
// The rotation that takes +Y onto the direction of `u` (any length but 0).
Mat3 rotationFromY(const Vec3& u);

inline constexpr double kPi = 3.14159265358979323846;
inline double radians(double degrees)
{
    return degrees * kPi / 180;
}

// A perspective camera looking at its target.
struct Camera {
    Vec3 position{0, 0, -50};
    Vec3 target;
    Vec3 up{0, -1, 0};
    double fieldOfView = 45; // vertical angle of view, degrees
    double nearPlane = 0.01;
    double farPlane = 10000;
};

// A camera on a sphere of radius `distance` about `target`: at elevation 0 it
// stands at target + distance * `horizontal` (a horizontal unit vector),
// positive elevations raise it (towards -Y). Its up vector is
// cos e (0, -1, 0) + sin e h, with h = -`horizontal` the horizontal direction
// towards the target, which stays defined straight above and below.
Camera orbitCamera(const Vec3& target, const Vec3& horizontal, double distance, double elevationDegrees);

// The scatter windows' camera: D = 11 - zoom, at
// (-D cos e cos a, -D sin e, D cos e sin a) looking at the origin.
Camera scatterCamera(double zoom, double azimuthDegrees, double elevationDegrees);
// The surface windows' camera: at (d cos e cos a, -d sin e, -d cos e sin a)
// looking at the origin.
Camera surfaceCamera(double distance, double azimuthDegrees, double elevationDegrees);

// The direction the light travels: (0, -cos l, sin l) in the scatter
// windows, so that 0 lights from below, 90 from the front and 180 from above.
Vec3 scatterLight(double elevationDegrees);
// (0, sin v, cos v) in the surface windows: 0 from the front, 90 from above.
Vec3 surfaceLight(double elevationDegrees);

} // namespace graph::view3d
