#pragma once
// The seven regions of three circles, each bounded by circular arcs, and a
// label position inside each. Angles in degrees, counterclockwise from +x;
// MISSING stands for a point, angle or label that is not given.

#include "base/arrays.h"

#include <array>

namespace plots::venngeometry {

struct Tarc {
    double centerx = 0, centery = 0, radius = 0;
    double from_angle = 0, to_angle = 0;
    double sign = 1;       // +1 counterclockwise, -1 clockwise
    bool direction = true; // counterclockwise
};

enum class Tregiontype { Empty, Circle, Arcgon, Multipiece };

struct Tregion {
    Tregiontype regtype = Tregiontype::Empty;
    double label_x = MISSING, label_y = MISSING;
    double centerx = 0, centery = 0, radius = 0;
    Tarc arc1, arc2, arc3, arc4;
    int numarcs = 0;
};

// Arc k (1..4) of an arcgon.
Tarc& arcOf(Tregion& region, int k);
const Tarc& arcOf(const Tregion& region, int k);

void init_Arc(Tarc& arc, double centerx, double centery, double radius, double from_angle, double to_angle,
              bool direction);
double vector_angle_in_degrees(double vx, double vy);
double arc_length_degrees(const Tarc& arc);
double arc_length_radians(const Tarc& arc);
void arc_angle_as_point(double& x, double& y, const Tarc& arc, double angle);
void arc_start_point(const Tarc& arc, double& x, double& y);
void arc_end_point(const Tarc& arc, double& x, double& y);
void arc_mid_point(double& x, double& y, const Tarc& arc);
double arc_point_as_angle(const Tarc& arc, double ptx, double pty);
bool arc_lies_on_circle(const Tarc& arc, double centerx, double centery, double radius);
double arc_segment_area(const Tarc& arc);
void arc_subarc(Tarc& newarc, const Tarc& arc, double from_angle, double to_angle);
void arc_subarc_between_points(Tarc& newarc, const Tarc& arc, double p_fromx, double p_fromy, double p_tox,
                               double p_toy);
void arc_fix_360_to_0(Tarc& arc);
void arc_reversed(Tarc& newarc, const Tarc& arc);
void arc_intersect_circle(const Tarc& arc, double centerx, double centery, double radius, double ipx[2], double ipy[2],
                          int& numip);

void circle_circle_intersection(double& inter1x, double& inter1y, double& inter2x, double& inter2y, double C_ax,
                                double C_ay, double r_a, double C_bx, double C_by, double r_b);
bool point_in_circle(double ptx, double pty, double centerx, double centery, double radius);
double box_product(double x1, double y1, double x2, double y2);

void init_VennCircleRegion(Tregion& region, double centerx, double centery, double radius);
void init_VennEmptyRegion(Tregion& region, double labelx, double labely);
void init_VennMultipieceRegion(Tregion& region, double labelx, double labely);
void init_VennArcgonRegion(Tregion& region, int numarcs);
double regionsize(const Tregion& s);
void label_position(double& x, double& y, const Tregion& s);
void multipiece_label_position(const Tregion& piece1, const Tregion& piece2, double& labelx, double& labely);
void subtract_and_intersect_circle(Tregion& sub, Tregion& inter, const Tregion& s, double centerx, double centery,
                                   double radius);

// The regions in row order: A only, B only, A and B only, C only, A and C
// only, B and C only, all three.
using Regions = std::array<Tregion, 7>;
void compute_venn3_regions(const double centersx[3], const double centersy[3], const double radii[3], Regions& regions);

// The label of each region (row order), checked against its membership:
// region k (1..7) lies in circle A, B, C by the bits of k. A label outside its
// region moves to the point of a 200 x 200 grid over the circles' extent with
// that membership farthest from every circle's edge, or to none. MISSING: no label.
std::array<std::pair<double, double>, 7> venn3_labels(const double centersx[3], const double centersy[3],
                                                      const double radii[3]);

} // namespace plots::venngeometry
