/*
 * Cuts three circles into their seven regions, bounded by circular arcs, and looks for a label
 * point for each. venn3_labels calls compute_venn3_regions, which splits a circle by a second one
 * into two-arc pieces and those by the third, through subtract_and_intersect_circle. A boundary is
 * walked with the interior on its left, so a counterclockwise arc belongs to a circle holding the
 * region and a clockwise arc to one that excludes it. No state is shared: results go through
 * reference parameters, and an empty result carries a MISSING label to the end.
 */
#include "plots/venngeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plots::venngeometry {

namespace {

// 360 less 1e-10 degrees: an offset above this is treated as a rounded full turn, that is, as the
// start of the arc.
constexpr double kNearly360 = 359.9999999999;

// The tolerance applies to x and y separately and is absolute, so it does not scale with the size
// of the circles.
bool samePoint(double ax, double ay, double bx, double by)
{
    return std::fabs(ax - bx) < 1e-10 && std::fabs(ay - by) < 1e-10;
}

// The MISSING label tells venn3_labels that there is nothing to label, so it skips its grid
// search.
void emptyRegion(Tregion& region)
{
    init_VennEmptyRegion(region, MISSING, MISSING);
}

// The whole of s inside the circle (sub empty) or outside it (inter empty).
void wholeRegion(Tregion& sub, Tregion& inter, const Tregion& s, bool inside)
{
    // sub is written before s is read again, so sub must not be the same object as s.
    sub = inside ? Tregion{} : s;
    inter = inside ? s : Tregion{};
}

// An arcgon of the given arcs.
Tregion arcgon(std::initializer_list<Tarc> arcs)
{
    Tregion region;
    init_VennArcgonRegion(region, static_cast<int>(arcs.size()));
    // Arcs are numbered from 1 and a region has room for four; the list must give them in boundary
    // order, each starting where the previous one ends.
    int k = 1;
    for (const Tarc& arc : arcs)
        arcOf(region, k++) = arc;
    return region;
}

// The arc of the circle (cx, cy, r) from point P to point Q.
Tarc circleArc(double cx, double cy, double r, double px, double py, double qx, double qy, bool direction)
{
    Tarc arc;
    init_Arc(arc, cx, cy, r, vector_angle_in_degrees(px - cx, py - cy), vector_angle_in_degrees(qx - cx, qy - cy),
             direction);
    return arc;
}

// MISSING for the first point keeps the start of the arc, and MISSING for the second keeps its
// end.
Tarc part(const Tarc& arc, double fx, double fy, double tx, double ty)
{
    Tarc out;
    arc_subarc_between_points(out, arc, fx, fy, tx, ty);
    return out;
}

// Splits a lens or crescent by a circle. arc1 runs from corner v1 to corner v2 and arc2 back from
// v2 to v1; the number of crossings on each arc and the side on which v1 lies decide how the
// pieces are put together.
void twoArcRegion(Tregion& sub, Tregion& inter, const Tregion& s, double cx, double cy, double r)
{
    const Tarc& arc1 = s.arc1;
    const Tarc& arc2 = s.arc2;
    for (const Tarc* arc : {&arc1, &arc2}) {
        // An arc on the cutting circle itself has no distinct crossings, but its direction settles
        // the matter: the interior is on the left, so a counterclockwise arc means that s is
        // inside the circle.
        if (arc_lies_on_circle(*arc, cx, cy, r)) {
            wholeRegion(sub, inter, s, arc->direction);
            return;
        }
    }
    double v1x, v1y, v2x, v2y;
    arc_start_point(arc1, v1x, v1y);
    arc_end_point(arc1, v2x, v2y);
    double px[2], py[2], qx[2], qy[2];
    int k1 = 0, k2 = 0;
    // A crossing at a corner could count for both arcs or for neither. The radius grows by 1e-10
    // until no crossing is near v1 or v2, and both arcs are intersected again each time so that
    // the points match the final r.
    for (;;) {
        arc_intersect_circle(arc1, cx, cy, r, px, py, k1);
        arc_intersect_circle(arc2, cx, cy, r, qx, qy, k2);
        bool near = false;
        for (int i = 0; i < k1; ++i)
            near = near || samePoint(px[i], py[i], v1x, v1y) || samePoint(px[i], py[i], v2x, v2y);
        for (int i = 0; i < k2; ++i)
            near = near || samePoint(qx[i], qy[i], v1x, v1y) || samePoint(qx[i], qy[i], v2x, v2y);
        if (!near)
            break;
        r += 1e-10;
    }
    // One corner is enough: the crossing counts tell whether v2 is on the same side.
    const bool inside = point_in_circle(v1x, v1y, cx, cy, r);
    if (k1 + k2 == 0) {
        wholeRegion(sub, inter, s, inside);
        return;
    }
    // The circle passes right through both arcs, leaving one piece at each corner and a four-arc
    // band between them. Since arc2 runs backwards, its second crossing q[1] faces the first
    // crossing p[0] of arc1, and both belong to the piece at v1.
    if (k1 == 2 && k2 == 2) {
        Tarc kp1q2 = circleArc(cx, cy, r, px[0], py[0], qx[1], qy[1], inside);
        Tarc kq1p2 = circleArc(cx, cy, r, qx[0], qy[0], px[1], py[1], inside);
        // Without this, two angles equal but for rounding could give an arc of nearly 360 degrees
        // instead of none.
        arc_fix_360_to_0(kp1q2);
        arc_fix_360_to_0(kq1p2);
        const Tregion piece1 =
            arcgon({part(arc1, MISSING, MISSING, px[0], py[0]), kp1q2, part(arc2, qx[1], qy[1], MISSING, MISSING)});
        const Tregion piece2 =
            arcgon({part(arc2, MISSING, MISSING, qx[0], qy[0]), kq1p2, part(arc1, px[1], py[1], MISSING, MISSING)});
        // The two corner pieces are not kept as arcs; only the label point of the larger one
        // survives.
        double lx, ly;
        multipiece_label_position(piece1, piece2, lx, ly);
        Tregion multi;
        init_VennMultipieceRegion(multi, lx, ly);
        Tarc back2, back1;
        // The band lies on the other side of the same two circle arcs, so it walks them the
        // opposite way.
        arc_reversed(back2, kq1p2);
        arc_reversed(back1, kp1q2);
        const Tregion band =
            arcgon({part(arc1, px[0], py[0], px[1], py[1]), back2, part(arc2, qx[0], qy[0], qx[1], qy[1]), back1});
        // With v1 outside the circle, the corner pieces are what remains after subtraction and the
        // band is the overlap; with v1 inside, the roles swap.
        if (!inside) {
            sub = multi;
            inter = band;
        } else {
            sub = band;
            inter = multi;
        }
        return;
    }
    if (k1 == 0 || k2 == 0) {
        // Only one arc, X, is cut, so both corners are on the same side. The circle takes a bite
        // out of X between P and Q; with a single touching point k is 1, P equals Q and the middle
        // part has length zero.
        const Tarc& X = k1 > 0 ? arc1 : arc2;
        const Tarc& Y = k1 > 0 ? arc2 : arc1;
        const double* xs = k1 > 0 ? px : qx;
        const double* ys = k1 > 0 ? py : qy;
        const int k = std::max(k1, k2);
        const double Px = xs[0], Py = ys[0], Qx = xs[k - 1], Qy = ys[k - 1];
        const Tarc head = part(X, MISSING, MISSING, Px, Py);
        const Tarc middle = part(X, Px, Py, Qx, Qy);
        const Tarc tail = part(X, Qx, Qy, MISSING, MISSING);
        // The part holding both corners needs four arcs: head, circle arc, tail and the untouched
        // Y. The bite needs two, the middle of X and the circle arc walked the other way.
        if (!inside) {
            sub = arcgon({head, circleArc(cx, cy, r, Px, Py, Qx, Qy, false), tail, Y});
            inter = arcgon({middle, circleArc(cx, cy, r, Qx, Qy, Px, Py, true)});
        } else {
            sub = arcgon({middle, circleArc(cx, cy, r, Qx, Qy, Px, Py, false)});
            inter = arcgon({head, circleArc(cx, cy, r, Px, Py, Qx, Qy, true), tail, Y});
        }
        return;
    }
    // Both arcs cut, not both twice: the first crossing of each.
    const double P1x = px[0], P1y = py[0], Q1x = qx[0], Q1y = qy[0];
    // The circle separates v1 from v2, so each side is a three-arc region. With v1 outside, sub
    // goes from v1 along arc1 to P1, clockwise along the circle to Q1, and back to v1 on arc2.
    if (!inside) {
        sub = arcgon({part(arc1, MISSING, MISSING, P1x, P1y), circleArc(cx, cy, r, P1x, P1y, Q1x, Q1y, false),
                      part(arc2, Q1x, Q1y, MISSING, MISSING)});
        inter = arcgon({part(arc1, P1x, P1y, MISSING, MISSING), part(arc2, MISSING, MISSING, Q1x, Q1y),
                        circleArc(cx, cy, r, Q1x, Q1y, P1x, P1y, true)});
    } else {
        sub = arcgon({part(arc2, MISSING, MISSING, Q1x, Q1y), circleArc(cx, cy, r, Q1x, Q1y, P1x, P1y, false),
                      part(arc1, P1x, P1y, MISSING, MISSING)});
        inter = arcgon({part(arc2, Q1x, Q1y, MISSING, MISSING), part(arc1, MISSING, MISSING, P1x, P1y),
                        circleArc(cx, cy, r, P1x, P1y, Q1x, Q1y, true)});
    }
}

} // namespace

// A k other than 1, 2 or 3 gives arc4; no range check is made.
Tarc& arcOf(Tregion& region, int k)
{
    return k == 1 ? region.arc1 : k == 2 ? region.arc2 : k == 3 ? region.arc3 : region.arc4;
}

const Tarc& arcOf(const Tregion& region, int k)
{
    return k == 1 ? region.arc1 : k == 2 ? region.arc2 : k == 3 ? region.arc3 : region.arc4;
}

// Sets sign together with direction; the length and point calculations use sign, while reversing
// and copying use direction, so the two must agree.
void init_Arc(Tarc& arc, double centerx, double centery, double radius, double from_angle, double to_angle,
              bool direction)
{
    arc.centerx = centerx;
    arc.centery = centery;
    arc.radius = radius;
    arc.from_angle = from_angle;
    arc.to_angle = to_angle;
    arc.direction = direction;
    arc.sign = direction ? 1 : -1;
}

// The result is from -180 to 180, so differences between two such angles have to be wrapped by the
// callers.
double vector_angle_in_degrees(double vx, double vy)
{
    return std::atan2(vy, vx) * 180 / std::numbers::pi;
}

// Measures from start to end in the arc's own direction. Counterclockwise from 350 to 10 gives
// -340, then 20; clockwise from 350 to 10 gives 340. Equal angles give 0, not a full turn.
double arc_length_degrees(const Tarc& arc)
{
    double d = arc.sign * (arc.to_angle - arc.from_angle);
    if (d > 360)
        return 360;
    while (d < 0)
        d += 360;
    return std::fabs(d);
}

double arc_length_radians(const Tarc& arc)
{
    return arc_length_degrees(arc) * std::numbers::pi / 180;
}

void arc_angle_as_point(double& x, double& y, const Tarc& arc, double angle)
{
    const double a = angle * std::numbers::pi / 180;
    x = arc.centerx + arc.radius * std::cos(a);
    y = arc.centery + arc.radius * std::sin(a);
}

void arc_start_point(const Tarc& arc, double& x, double& y)
{
    arc_angle_as_point(x, y, arc, arc.from_angle);
}

void arc_end_point(const Tarc& arc, double& x, double& y)
{
    arc_angle_as_point(x, y, arc, arc.to_angle);
}

// Goes half the length from the start in the arc's direction; averaging the two angles would give
// the wrong side for an arc across the 180 degree line.
void arc_mid_point(double& x, double& y, const Tarc& arc)
{
    arc_angle_as_point(x, y, arc, arc.from_angle + arc.sign * arc_length_degrees(arc) / 2);
}

double arc_point_as_angle(const Tarc& arc, double ptx, double pty)
{
    return vector_angle_in_degrees(ptx - arc.centerx, pty - arc.centery);
}

bool arc_lies_on_circle(const Tarc& arc, double centerx, double centery, double radius)
{
    return std::fabs(arc.centerx - centerx) < 1e-10 && std::fabs(arc.centery - centery) < 1e-10 &&
           std::fabs(arc.radius - radius) < 1e-10;
}

// The area between the arc and its chord, r²/2 · (t - sin t). It also holds above 180 degrees,
// where the sine is negative and the larger part of the circle is meant.
double arc_segment_area(const Tarc& arc)
{
    const double t = arc_length_radians(arc);
    return arc.radius * arc.radius / 2 * (t - std::sin(t));
}

// Works with offsets from the start along the arc, which avoids trouble where angles wrap. For the
// arc 350 to 10 counterclockwise cut from 0, the offsets are 10 and 20 and the result runs from
// 360 to 370, a length of 10.
void arc_subarc(Tarc& newarc, const Tarc& arc, double from_angle, double to_angle)
{
    if (from_angle == MISSING)
        from_angle = arc.from_angle;
    if (to_angle == MISSING)
        to_angle = arc.to_angle;
    // Brings an offset into 0 to 360 but leaves 360 itself, so the end of a full turn does not
    // fall back onto its start.
    const auto wrap = [](double v) {
        if (v == 360)
            return v;
        while (v < 0)
            v += 360;
        while (v > 360)
            v -= 360;
        return v;
    };
    double df = wrap(arc.sign * (from_angle - arc.from_angle));
    const double dt = wrap(arc.sign * (to_angle - arc.from_angle));
    // If df were greater than dt by mere rounding, arc_length_degrees would see a small negative
    // difference and return almost 360.
    if (std::fabs(df - dt) < 1e-10)
        df = dt;
    init_Arc(newarc, arc.centerx, arc.centery, arc.radius, arc.from_angle + arc.sign * df,
             arc.from_angle + arc.sign * dt, arc.direction);
}

void arc_subarc_between_points(Tarc& newarc, const Tarc& arc, double p_fromx, double p_fromy, double p_tox,
                               double p_toy)
{
    // Only the x coordinate is tested for MISSING, so a point that is not given must have MISSING
    // there.
    const double from = p_fromx == MISSING ? MISSING : arc_point_as_angle(arc, p_fromx, p_fromy);
    const double to = p_tox == MISSING ? MISSING : arc_point_as_angle(arc, p_tox, p_toy);
    arc_subarc(newarc, arc, from, to);
}

void arc_fix_360_to_0(Tarc& arc)
{
    if (std::fabs(arc.from_angle - arc.to_angle) < 1e-10)
        arc.from_angle = arc.to_angle;
}

// Traces the same points backwards: the ends are swapped and the direction flipped, which leaves
// the length unchanged. Swapping the ends alone would give the rest of the circle.
void arc_reversed(Tarc& newarc, const Tarc& arc)
{
    init_Arc(newarc, arc.centerx, arc.centery, arc.radius, arc.to_angle, arc.from_angle, !arc.direction);
}

// Finds where the two full circles cross and keeps the points lying on the arc, ordered from its
// start. numip is 0, 1 or 2, and entries of ipx and ipy beyond it are not set.
void arc_intersect_circle(const Tarc& arc, double centerx, double centery, double radius, double ipx[2], double ipy[2],
                          int& numip)
{
    numip = 0;
    double i1x, i1y, i2x, i2y;
    circle_circle_intersection(i1x, i1y, i2x, i2y, arc.centerx, arc.centery, arc.radius, centerx, centery, radius);
    if (i1x == MISSING)
        return;
    const double L = arc_length_degrees(arc);
    const auto along = [&](double x, double y) {
        double t = arc.sign * (arc_point_as_angle(arc, x, y) - arc.from_angle);
        while (t < 0)
            t += 360;
        // A crossing at the start can come out a hair under 360 through rounding; as 0 it sorts
        // before the other crossing.
        if (L < kNearly360 && t > kNearly360)
            t = 0;
        return t;
    };
    const double t1 = along(i1x, i1y), t2 = along(i2x, i2y);
    // The margin keeps a crossing at the end of the arc that rounding has put just past it.
    const auto counts = [&](double t) { return t < L + 1e-10 || t > kNearly360; };
    double ts[2];
    if (counts(t1)) {
        ipx[numip] = i1x;
        ipy[numip] = i1y;
        ts[numip++] = t1;
    }
    if (counts(t2)) {
        ipx[numip] = i2x;
        ipy[numip] = i2y;
        ts[numip++] = t2;
    }
    // twoArcRegion relies on index 0 being the crossing met first when walking the arc.
    if (numip == 2 && ts[1] <= ts[0]) {
        std::swap(ipx[0], ipx[1]);
        std::swap(ipy[0], ipy[1]);
    }
}

// Finds the crossings from the triangle of the two centres and a crossing point. For radii 5 and
// centres (0, 0) and (6, 0), c is 36 / 12 / 5 = 0.6 and s is 0.8, giving (3, -4) and (3, 4). The
// first point is to the right of the line from a to b, the second to the left; touching circles
// give the same point twice.
void circle_circle_intersection(double& inter1x, double& inter1y, double& inter2x, double& inter2y, double C_ax,
                                double C_ay, double r_a, double C_bx, double C_by, double r_b)
{
    // Marks that there is no crossing; the other three outputs are then left unset, so callers
    // must test inter1x first.
    inter1x = MISSING;
    const double vx = C_bx - C_ax, vy = C_by - C_ay;
    const double d = std::hypot(vx, vy);
    if (d < 1e-10)
        return;
    // The law of cosines: c is the cosine of the angle at centre a between the centre line and a
    // crossing.
    double c = (d * d + r_a * r_a - r_b * r_b) / 2 / d / r_a;
    if (std::fabs(c) > 1.00000000001)
        return;
    // Touching circles can give a c slightly beyond 1, which would make the square root below NaN.
    c = std::clamp(c, -1.0, 1.0);
    const double s = std::sqrt(1 - c * c);
    const double ux = vx / d, uy = vy / d;
    const double wx = -uy, wy = ux;
    inter1x = C_ax + r_a * c * ux - r_a * s * wx;
    inter1y = C_ay + r_a * c * uy - r_a * s * wy;
    inter2x = C_ax + r_a * c * ux + r_a * s * wx;
    inter2y = C_ay + r_a * c * uy + r_a * s * wy;
}

bool point_in_circle(double ptx, double pty, double centerx, double centery, double radius)
{
    // A point on the edge counts as inside.
    return std::hypot(ptx - centerx, pty - centery) <= radius;
}

double box_product(double x1, double y1, double x2, double y2)
{
    return x1 * y2 - y1 * x2;
}

void init_VennCircleRegion(Tregion& region, double centerx, double centery, double radius)
{
    region = Tregion{};
    region.regtype = Tregiontype::Circle;
    region.centerx = centerx;
    region.centery = centery;
    region.radius = std::fabs(radius);
}

void init_VennEmptyRegion(Tregion& region, double labelx, double labely)
{
    region = Tregion{};
    region.label_x = labelx;
    region.label_y = labely;
}

// Keeps no arcs, only the label point. The type stays Empty, so regionsize returns 0 and a later
// cut copies the region unchanged.
void init_VennMultipieceRegion(Tregion& region, double labelx, double labely)
{
    init_VennEmptyRegion(region, labelx, labely);
}

void init_VennArcgonRegion(Tregion& region, int numarcs)
{
    region = Tregion{};
    region.regtype = Tregiontype::Arcgon;
    region.numarcs = numarcs;
}

double regionsize(const Tregion& s)
{
    switch (s.regtype) {
    case Tregiontype::Circle:
        return std::numbers::pi * s.radius * s.radius;
    case Tregiontype::Arcgon: {
        double polygon = 0, segments = 0;
        for (int k = 1; k <= s.numarcs; ++k) {
            const Tarc& arc = arcOf(s, k);
            double x1, y1, x2, y2;
            arc_start_point(arc, x1, y1);
            arc_end_point(arc, x2, y2);
            polygon += box_product(x1, y1, x2, y2);
            // A clockwise arc curves into the region, so its segment is taken away.
            segments += arc.sign * arc_segment_area(arc);
        }
        return polygon / 2 + segments;
    }
    default:
        return 0;
    }
}

void label_position(double& x, double& y, const Tregion& s)
{
    switch (s.regtype) {
    case Tregiontype::Empty:
    case Tregiontype::Multipiece:
        x = s.label_x;
        y = s.label_y;
        return;
    case Tregiontype::Circle:
        x = s.centerx;
        y = s.centery;
        return;
    case Tregiontype::Arcgon: {
        double sx = 0, sy = 0, weight = 0;
        for (int k = 1; k <= s.numarcs; ++k) {
            double mx, my;
            arc_mid_point(mx, my, arcOf(s, k));
            // Two arcs count equally, which puts the label midway between their midpoints even
            // when one is much longer; a weighted mean would drift towards the longer arc. For the
            // lens above, (5, 0) and (1, 0) give (3, 0).
            const double w = s.numarcs == 2 ? 1 : arc_length_degrees(arcOf(s, k));
            sx += w * mx;
            sy += w * my;
            weight += w;
        }
        x = sx / weight;
        y = sy / weight;
        return;
    }
    }
}

void multipiece_label_position(const Tregion& piece1, const Tregion& piece2, double& labelx, double& labely)
{
    if (regionsize(piece1) > regionsize(piece2))
        label_position(labelx, labely, piece1);
    else
        label_position(labelx, labely, piece2);
}

// Splits s into the part outside the given circle and the part inside it. Handles full circles
// here and passes two-arc regions to twoArcRegion, which are the shapes that the cuts of full
// circles yield.
void subtract_and_intersect_circle(Tregion& sub, Tregion& inter, const Tregion& s, double centerx, double centery,
                                   double radius)
{
    const double r = radius;
    if (s.regtype == Tregiontype::Empty || s.regtype == Tregiontype::Multipiece) {
        sub = s;
        inter = s;
        return;
    }
    if (s.regtype == Tregiontype::Circle) {
        const double R = s.radius;
        const double D = std::hypot(centerx - s.centerx, centery - s.centery);
        // Circles that are apart or touch from outside share no area.
        if (D > r + R - 1e-10) {
            sub = s;
            emptyRegion(inter);
            return;
        }
        // With a common centre and r not smaller than R, nothing of s sticks out.
        if (D < 1e-10 && r > R - 1e-10) {
            emptyRegion(sub);
            inter = s;
            return;
        }
        double p1x, p1y, p2x, p2y;
        circle_circle_intersection(p1x, p1y, p2x, p2y, s.centerx, s.centery, R, centerx, centery, r);
        // No crossing (one circle strictly inside the other, or concentric): unset.
        if (p1x == MISSING) {
            emptyRegion(sub);
            emptyRegion(inter);
            return;
        }
        // External contact has returned above, so one touching point with the larger r means that
        // s lies within the circle.
        if (samePoint(p1x, p1y, p2x, p2y) && r > R) {
            emptyRegion(sub);
            inter = s;
            return;
        }
        const double a1 = vector_angle_in_degrees(p1x - s.centerx, p1y - s.centery);
        double a2 = vector_angle_in_degrees(p2x - s.centerx, p2y - s.centery);
        double b1 = vector_angle_in_degrees(p1x - centerx, p1y - centery);
        const double b2 = vector_angle_in_degrees(p2x - centerx, p2y - centery);
        // What remains with a single contact is a cutting circle inside s. The nudges make its
        // arcs 360 - 5e-11 degrees long, above kNearly360, where equal angles would give length 0.
        // On s, the outer arc s1 becomes almost full and s2 almost nothing.
        if (std::fabs(b1 - b2) < 1e-10)
            b1 = b2 - 5e-11;
        if (std::fabs(a1 - a2) < 1e-10)
            a2 = a1 + 5e-11;
        // p1 is right of the line between the centres and p2 left, so s from p1 counterclockwise
        // to p2 is the stretch within the other circle. The lens is s2 then k2, both
        // counterclockwise; the crescent is s1 closed by k1, clockwise since it borders the
        // removed part.
        Tarc k1, s1, s2, k2;
        init_Arc(k1, centerx, centery, r, b1, b2, false);
        init_Arc(s1, s.centerx, s.centery, R, a2, a1, true);
        sub = arcgon({k1, s1});
        init_Arc(s2, s.centerx, s.centery, R, a1, a2, true);
        init_Arc(k2, centerx, centery, r, b2, b1, true);
        inter = arcgon({s2, k2});
        return;
    }
    if (s.numarcs == 2) {
        twoArcRegion(sub, inter, s, centerx, centery, r);
        return;
    }
    // Arcgons of other sizes are not produced by the placement: unset.
    emptyRegion(sub);
    emptyRegion(inter);
}

// The index in regions is the membership bits less one, with A as 1, B as 2 and C as 4: A and C
// without B is 5, stored at index 4.
void compute_venn3_regions(const double centersx[3], const double centersy[3], const double radii[3], Regions& regions)
{
    Tregion A, B, C;
    init_VennCircleRegion(A, centersx[0], centersy[0], radii[0]);
    init_VennCircleRegion(B, centersx[1], centersy[1], radii[1]);
    init_VennCircleRegion(C, centersx[2], centersy[2], radii[2]);
    Tregion aNotB, aAndB, bNotA, cNotA, unused;
    subtract_and_intersect_circle(aNotB, aAndB, A, centersx[1], centersy[1], radii[1]);
    // One cut of a piece fills two regions: the part of A and B outside C, and the part common to
    // all three.
    subtract_and_intersect_circle(regions[2], regions[6], aAndB, centersx[2], centersy[2], radii[2]);
    subtract_and_intersect_circle(regions[0], regions[4], aNotB, centersx[2], centersy[2], radii[2]);
    // The overlap with A is already covered by the pieces of A, so only the remainder is used here
    // and for C.
    subtract_and_intersect_circle(bNotA, unused, B, centersx[0], centersy[0], radii[0]);
    subtract_and_intersect_circle(regions[1], regions[5], bNotA, centersx[2], centersy[2], radii[2]);
    subtract_and_intersect_circle(cNotA, unused, C, centersx[0], centersy[0], radii[0]);
    subtract_and_intersect_circle(regions[3], unused, cNotA, centersx[1], centersy[1], radii[1]);
}

std::array<std::pair<double, double>, 7> venn3_labels(const double centersx[3], const double centersy[3],
                                                      const double radii[3])
{
    Regions regions;
    compute_venn3_regions(centersx, centersy, radii, regions);
    // The box around all three circles bounds the grid search below.
    double xmin = centersx[0] - radii[0], xmax = centersx[0] + radii[0];
    double ymin = centersy[0] - radii[0], ymax = centersy[0] + radii[0];
    for (int i = 1; i < 3; ++i) {
        xmin = std::min(xmin, centersx[i] - radii[i]);
        xmax = std::max(xmax, centersx[i] + radii[i]);
        ymin = std::min(ymin, centersy[i] - radii[i]);
        ymax = std::max(ymax, centersy[i] + radii[i]);
    }
    const auto membership = [&](double x, double y) {
        int m = 0;
        for (int i = 0; i < 3; ++i)
            if (point_in_circle(x, y, centersx[i], centersy[i], radii[i]))
                m |= 1 << i;
        return m;
    };
    std::array<std::pair<double, double>, 7> labels;
    for (int k = 0; k < 7; ++k) {
        double x = MISSING, y = MISSING;
        label_position(x, y, regions[static_cast<std::size_t>(k)]);
        // The mean of arc midpoints can fall outside a strongly curved region, so the point is
        // tested against the circles themselves.
        if (x != MISSING && membership(x, y) != k + 1) {
            // The grid point of this membership farthest from every edge.
            double best = -1;
            // Stays MISSING if no grid point has the wanted membership, as with a region thinner
            // than the grid spacing.
            x = y = MISSING;
            constexpr int kSteps = 200;
            for (int i = 0; i < kSteps; ++i)
                for (int j = 0; j < kSteps; ++j) {
                    // Samples the middle of each cell: for an extent of -5 to 11 the cells are
                    // 0.08 wide and the first point is at -4.96.
                    const double gx = xmin + (i + 0.5) * (xmax - xmin) / kSteps;
                    const double gy = ymin + (j + 0.5) * (ymax - ymin) / kSteps;
                    if (membership(gx, gy) != k + 1)
                        continue;
                    // The distance to the nearest of the three edges, whether the point is inside
                    // or outside that circle.
                    double clearance = INFINITY;
                    for (int c = 0; c < 3; ++c)
                        clearance =
                            std::min(clearance, std::fabs(std::hypot(gx - centersx[c], gy - centersy[c]) - radii[c]));
                    if (clearance > best) {
                        best = clearance;
                        x = gx;
                        y = gy;
                    }
                }
        }
        labels[static_cast<std::size_t>(k)] = {x, y};
    }
    return labels;
}

} // namespace plots::venngeometry
