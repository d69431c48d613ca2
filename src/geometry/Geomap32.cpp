/*
 * Converts geographic positions to UTM and RT90 grid coordinates and back. The UTM entry points
 * choose an ellipsoid record, and on the way forward a zone rule, and hand over to one shared
 * forward or inverse routine, which sums its series by the two Clenshaw functions. The four
 * records are built together on first use and stay unchanged afterwards. The RT90 pair works from
 * its own constants and uses neither the records nor the zones. Results replace the arguments, so
 * after a call the caller's latitude variable holds an easting.
 */
#include "geometry/Geomap32.h"

#include <array>
#include <cmath>
#include <complex>

namespace geometry::Geomap32 {

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;
constexpr double kSixth = 1.0 / 6.0;
constexpr double kTwentyFourth = 1.0 / 24.0;
constexpr double kHundredTwentieth = 1.0 / 120.0;

// RT90 on Bessel 1841.
constexpr double kPolarRadius = 6398786.84789116;
// The second eccentricity squared: times cos² of the latitude it gives eta2, and the polar radius
// over the root of 1 + eta2 is the radius of curvature in the prime vertical.
constexpr double kSecondEcc2 = 0.00671921874158154;
// Metres of meridian per degree; kDegreesPerMetre below is its reciprocal, so the two change
// together.
constexpr double kArcPerDegree = 111120.619607403;
constexpr double kM1 = 15988.6165685108, kM2 = 33.4598159509944, kM3 = 0.0871254230857056, kM4 = 0.000237760430025504;
constexpr double kDegreesPerMetre = 8.999229877704703e-06;
constexpr double kF1 = 0.00251126583988562, kF2 = 7.3575728939209e-06, kF3 = 2.95217897705328e-08;
constexpr double kRt90Meridian = 15.808277777777779;
constexpr double kRt90FalseEasting = 1500000.0;

// Which exceptions to the regular six-degree zones apply: ED50 and WGS84 use both, NAD83 only
// southern Norway's, NAD27 none.
enum class ZoneRule { norwaySvalbard, norway, general };

std::int32_t utmzone(double lat, double lon, ZoneRule rule)
{
    // Zone 32 is widened westwards here: latitude 60, longitude 5 gives 32, where the regular rule
    // would give 31.
    if (rule != ZoneRule::general && lat > 56 && lat < 64 && lon > 3 && lon < 12)
        return 32;
    if (rule == ZoneRule::norwaySvalbard && lat > 72 && lat < 84) {
        if (lon > 0 && lon < 9)
            return 31;
        if (lon > 9 && lon < 21)
            return 33;
        if (lon > 21 && lon < 33)
            return 35;
        if (lon > 33 && lon < 42)
            return 37;
    }
    // Truncation acts as floor because forward has reduced the longitude to [-180, 180) first,
    // which keeps the zone in 1..60. Longitude 15 gives 201 / 6 = 33.5, so zone 33.
    return static_cast<std::int32_t>((lon + 186.0) / 6.0);
}

std::int32_t forward(const Ellipsoid& e, ZoneRule rule, double& lat, double& lon)
{
    const double latitude = lat;
    const double longitude = reducelongitude(lon);
    const std::int32_t zone = utmzone(latitude, longitude, rule);
    // The central meridian of the zone, 15 degrees for zone 33. In a widened zone a point can lie
    // more than 3 degrees from it: longitude 3.5 in zone 32 is 5.5 degrees west of 9.
    const double lon0 = 6.0 * zone - 183.0;
    const double phi = latitude * kRad;
    const double dl = (longitude - lon0) * kRad;
    // The ellipsoid is first mapped to a sphere by the conformal latitude; xi and eta are then the
    // transverse Mercator coordinates on that sphere, and the series in alpha corrects them back
    // to the ellipsoid.
    const double chi = phi + clenshawsin(e.c, 2.0 * phi);
    const double xi = geoatan2(std::tan(chi), std::cos(dl));
    const double s = std::cos(chi) * std::sin(dl);
    // The inverse hyperbolic tangent of s. It needs |s| below 1, which holds because the longitude
    // stays within a few degrees of the central meridian.
    const double eta = 0.5 * std::log((1.0 + s) / (1.0 - s));
    double sxi, seta;
    clenshawcomplex(e.alpha, 2.0 * xi, 2.0 * eta, sxi, seta);
    double northing = (xi + sxi) * e.k0A;
    // Southern points get a false northing of 10000000 m to stay positive; the equator itself
    // counts as north. The inverse needs the south flag to take it off again.
    if (latitude < 0)
        northing += 10000000.0;
    lat = (eta + seta) * e.k0A + 500000.0;
    lon = northing;
    return zone;
}

// Runs forward's steps backwards: offsets and scale off, the beta series subtracted, then the
// sphere's formulas, then conformal to geodetic latitude. The zone is taken as given, so it must
// be the one the forward conversion returned, including the widened ones.
void inverse(const Ellipsoid& e, double& easting, double& northing, std::int32_t zone, bool south)
{
    double N = northing;
    if (south)
        N -= 10000000.0;
    const double xi = N * e.invk0A;
    const double eta = (easting - 500000.0) * e.invk0A;
    double sxi, seta;
    clenshawcomplex(e.beta, 2.0 * xi, 2.0 * eta, sxi, seta);
    const double xi1 = xi - sxi;
    const double eta1 = eta - seta;
    const double lon0 = 6.0 * zone - 183.0;
    const double lon = lon0 + kDeg * geoatan2(geosinh(eta1), std::cos(xi1));
    // geocosh is at least 1, so the argument of asin stays within -1..1.
    const double chi = std::asin(std::sin(xi1) / geocosh(eta1));
    easting = kDeg * (chi + clenshawsin(e.d, 2.0 * chi));
    northing = lon;
}

} // namespace

// Each series is cut after n^4, and its k-th coefficient starts at n^k, so the last element has a
// single term. c and d undo each other, as do alpha and beta; beta's sum is subtracted by inverse,
// hence its positive leading term.
void coefficients(double n, Coefficients& c, Coefficients& alpha, Coefficients& d, Coefficients& beta)
{
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
    c = {-2 * n + 2 * n2 / 3 + 4 * n3 / 3 - 82 * n4 / 45, 5 * n2 / 3 - 16 * n3 / 15 - 13 * n4 / 9,
         -26 * n3 / 15 + 34 * n4 / 21, 1237 * n4 / 630};
    alpha = {n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180, 13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440,
             61 * n3 / 240 - 103 * n4 / 140, 49561 * n4 / 161280};
    d = {2 * n - 2 * n2 / 3 - 2 * n3 + 116 * n4 / 45, 7 * n2 / 3 - 8 * n3 / 5 - 227 * n4 / 45,
         56 * n3 / 15 - 136 * n4 / 35, 4279 * n4 / 630};
    beta = {n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360, n2 / 48 + n3 / 15 - 437 * n4 / 1440,
            17 * n3 / 480 - 37 * n4 / 840, 4397 * n4 / 161280};
}

// For the inverse flattening 298.257223563 this gives about 0.0016792, small enough that the terms
// after n^4 hardly count.
double thirdflattening(double inverseFlattening)
{
    const double f = 1.0 / inverseFlattening;
    return f / (2.0 - f);
}

// The records take their scale from kPublished and not from here, so a change to this formula does
// not move the projections.
double scaledrectifyingradius(double a, double inverseFlattening)
{
    const double n = thirdflattening(inverseFlattening);
    return 0.9996 * a / (1.0 + n) * (1.0 + n * n / 4.0 + n * n * n * n / 64.0);
}

namespace {

// The scale constants as published; the coefficient records from n.
Ellipsoid ellipsoid(double inverseFlattening, double k0A, double invk0A)
{
    Ellipsoid e{};
    e.k0A = k0A;
    e.invk0A = invk0A;
    coefficients(thirdflattening(inverseFlattening), e.c, e.alpha, e.d, e.beta);
    return e;
}

// The published constants (inverse flattening, k0 A, 1 / k0 A) of the
// ellipsoids of ED50, NAD27, WGS84 and NAD83, in that order.
constexpr double kPublished[4][3] = {
    {297.0, 6365107.438257557, 1.5710653900191654e-7},
    {294.9786982, 6364852.7292936025, 1.5711282609848917e-7},
    {298.257223563, 6364902.166165091, 1.5711160578647335e-7},
    {298.257222101, 6364902.166112741, 1.5711160578776553e-7},
};

// The records of the four ellipsoids, built on first use.
const Ellipsoid& published(int k)
{
    // A local static is initialised once, also when several threads arrive together, and the
    // references handed out stay valid until the program ends.
    static const std::array<Ellipsoid, 4> all = [] {
        std::array<Ellipsoid, 4> a{};
        for (int i = 0; i < 4; ++i)
            a[i] = ellipsoid(kPublished[i][0], kPublished[i][1], kPublished[i][2]);
        return a;
    }();
    // k is not checked; it must be 0..3 in the row order of kPublished.
    return all[k];
}

} // namespace

const Ellipsoid& ed50()
{
    return published(0);
}
const Ellipsoid& nad27()
{
    return published(1);
}
const Ellipsoid& wgs84()
{
    return published(2);
}
const Ellipsoid& nad83()
{
    return published(3);
}

// Differs from std::atan2 in its range, -pi/2 to 3pi/2: for a = b = -1 it gives 3.927 and not
// -2.356. With b = 0 and a nonzero the quotient is infinite and the result a quarter turn with the
// sign of the quotient.
double geoatan2(double a, double b)
{
    double r = std::atan(a / b);
    if (b < 0)
        r += 3.141592653589793;
    return r;
}

double geosinh(double x)
{
    // Near 0 the two exponentials almost cancel and leave mostly rounding, so 0 is returned
    // outright.
    if (std::abs(x) <= 1e-12)
        return 0.0;
    return (std::exp(x) - std::exp(-x)) / 2.0;
}

double geocosh(double x)
{
    if (std::abs(x) <= 1e-12)
        return 1.0;
    return (std::exp(x) + std::exp(-x)) / 2.0;
}

// Clenshaw's recurrence runs from the highest coefficient down and needs one sine and one cosine
// for all four terms.
double clenshawsin(const Coefficients& c, double x)
{
    const double two = 2.0 * std::cos(x);
    double b2 = 0.0, b1 = c[3];
    for (int k = 2; k >= 0; --k) {
        const double b = c[k] + two * b1 - b2;
        b2 = b1;
        b1 = b;
    }
    return b1 * std::sin(x);
}

// The same recurrence at the complex argument x + iy: two is 2 cos(x + iy) and s is sin(x + iy),
// so the real and imaginary parts of one sum give both series.
void clenshawcomplex(const Coefficients& c, double x, double y, double& re, double& im)
{
    const std::complex<double> two(2.0 * std::cos(x) * std::cosh(y), -2.0 * std::sin(x) * std::sinh(y));
    std::complex<double> b2 = 0.0, b1 = c[3];
    for (int k = 2; k >= 0; --k) {
        const std::complex<double> b = c[k] + two * b1 - b2;
        b2 = b1;
        b1 = b;
    }
    const std::complex<double> s(std::sin(x) * std::cosh(y), std::cos(x) * std::sinh(y));
    const std::complex<double> r = s * b1;
    re = r.real();
    im = r.imag();
}

double reducelongitude(double lon)
{
    // Values already in range return untouched, without rounding. Otherwise 190 becomes -170, and
    // 180 becomes -180.
    if (lon >= -180.0 && lon < 180.0)
        return lon;
    return lon - 360.0 * std::floor((lon + 180.0) / 360.0);
}

std::int32_t lltoutm_ed50(double& lat, double& lon)
{
    return forward(ed50(), ZoneRule::norwaySvalbard, lat, lon);
}
std::int32_t lltoutm_nad27(double& lat, double& lon)
{
    // With the general rule latitude 60, longitude 5 falls in zone 31 here, while the other three
    // conversions give 32.
    return forward(nad27(), ZoneRule::general, lat, lon);
}
std::int32_t lltoutm_wgs84(double& lat, double& lon)
{
    return forward(wgs84(), ZoneRule::norwaySvalbard, lat, lon);
}
std::int32_t lltoutm_nad83(double& lat, double& lon)
{
    return forward(nad83(), ZoneRule::norway, lat, lon);
}

void utmtoll_ed50(double& easting, double& northing, std::int32_t zone, bool south)
{
    inverse(ed50(), easting, northing, zone, south);
}
void utmtoll_nad27(double& easting, double& northing, std::int32_t zone, bool south)
{
    inverse(nad27(), easting, northing, zone, south);
}
void utmtoll_wgs84(double& easting, double& northing, std::int32_t zone, bool south)
{
    inverse(wgs84(), easting, northing, zone, south);
}
void utmtoll_nad83(double& easting, double& northing, std::int32_t zone, bool south)
{
    inverse(nad83(), easting, northing, zone, south);
}

// Length along the meridian from the equator: a part linear in the latitude less a periodic part,
// nested in powers of cos 2phi so that only one sine and one cosine are needed.
double rt90meridianarc(double phi)
{
    const double c2 = std::cos(2.0 * phi);
    return kArcPerDegree * kDeg * phi - std::sin(2.0 * phi) * (kM1 - c2 * (kM2 - c2 * (kM3 - kM4 * c2)));
}

void lltort90(double& lat, double& lon)
{
    // Written as a negated range test so that a NaN in either argument also ends in 0, 0.
    if (!(lat >= 55 && lat <= 70 && lon >= 10 && lon <= 25)) {
        lat = 0.0;
        lon = 0.0;
        return;
    }
    const double phi = lat * kRad;
    const double cp = std::cos(phi);
    const double eta2 = kSecondEcc2 * cp * cp;
    const double N = kPolarRadius / std::sqrt(1.0 + eta2);
    const double tp = std::tan(phi);
    const double T = tp * tp;
    // The distance from the central meridian in radians, shortened by cos phi. Northing takes its
    // even powers and easting its odd ones, so on the meridian the easting is exactly 1500000 and
    // the northing the plain arc.
    const double l = cp * (lon - kRt90Meridian) * kRad;
    const double l2 = l * l;
    const double northing = rt90meridianarc(phi) + N * tp * l2 * (0.5 + (5.0 - T + 9.0 * eta2) * l2 * kTwentyFourth);
    const double easting =
        N * l * (1.0 + l2 * ((1.0 - T + eta2) * kSixth + (5.0 - 18.0 * T + T * T) * l2 * kHundredTwentieth)) +
        kRt90FalseEasting;
    lat = easting;
    lon = northing;
}

// Unlike lltort90 this has no range check; coordinates far from the grid still produce numbers.
void rt90toll(double& easting, double& northing)
{
    const double p1 = northing * kDegreesPerMetre * kRad;
    const double c2 = std::cos(2.0 * p1);
    // The footpoint latitude, where the meridian arc equals the northing: p1 is the northing
    // turned into an angle at the mean rate, and the sine terms correct it. The series below then
    // step sideways from that point by Y.
    const double pf = p1 + std::sin(2.0 * p1) * (kF1 + c2 * (kF2 + kF3 * c2));
    const double cf = std::cos(pf);
    const double eta2 = kSecondEcc2 * cf * cf;
    const double Nf = kPolarRadius / std::sqrt(1.0 + eta2);
    const double Y = (easting - kRt90FalseEasting) / Nf;
    const double Y2 = Y * Y;
    const double tf = std::tan(pf);
    const double T = tf * tf;
    const double lat =
        kDeg * (pf - tf * Y2 * ((1.0 + eta2) / 2.0 - (5.0 + 3.0 * T + 6.0 * eta2 - 6.0 * eta2 * T) * Y2 / 24.0));
    const double lon =
        kRt90Meridian +
        kDeg * (Y / cf) * (1.0 - Y2 * ((1.0 + 2.0 * T + eta2) / 6.0 - (5.0 + 28.0 * T + 24.0 * T * T) * Y2 / 120.0));
    easting = lat;
    northing = lon;
}

} // namespace geometry::Geomap32
