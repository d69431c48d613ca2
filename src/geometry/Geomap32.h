#pragma once
// Map projections without state: Universal Transverse Mercator on four
// ellipsoids by Krueger's series to fourth order in the third flattening n,
// summed by Clenshaw's method, and the Swedish RT90 grid (Gauss-Krueger on
// Bessel 1841 by power series). Angles in decimal degrees, grid coordinates
// in metres; no datum shift anywhere. Arguments passed by reference are read
// and then overwritten with the results.

#include <array>
#include <cstdint>

namespace geometry::Geomap32 {

using Coefficients = std::array<double, 4>; // c1..c4 in elements 0..3

// One UTM ellipsoid's derived constants.
struct Ellipsoid {
    double k0A;         // 0.9996 times the rectifying radius
    double invk0A;      // its reciprocal
    Coefficients c;     // conformal latitude, forward
    Coefficients alpha; // Krueger forward
    Coefficients d;     // latitude from conformal latitude
    Coefficients beta;  // Krueger inverse
};

// n = f / (2 - f) and 0.9996 times the rectifying radius from the semi-major
// axis a and the inverse flattening.
double thirdflattening(double inverseFlattening);
double scaledrectifyingradius(double a, double inverseFlattening);
// The four coefficient records from n.
void coefficients(double n, Coefficients& c, Coefficients& alpha, Coefficients& d, Coefficients& beta);

const Ellipsoid& ed50();  // International 1924
const Ellipsoid& nad27(); // Clarke 1866
const Ellipsoid& wgs84(); // WGS84
const Ellipsoid& nad83(); // GRS80

double geoatan2(double a, double b);
double geosinh(double x);
double geocosh(double x);
// Sum of c_k sin kx.
double clenshawsin(const Coefficients& c, double x);
// Sum of c_k sin kx cosh ky and sum of c_k cos kx sinh ky.
void clenshawcomplex(const Coefficients& c, double x, double y, double& re, double& im);

// Latitude, longitude in; easting over the latitude, northing over the
// longitude; result the zone.
std::int32_t lltoutm_ed50(double& lat, double& lon);
std::int32_t lltoutm_nad27(double& lat, double& lon);
std::int32_t lltoutm_wgs84(double& lat, double& lon);
std::int32_t lltoutm_nad83(double& lat, double& lon);

// Easting, northing in; latitude over the easting, longitude over the northing.
void utmtoll_ed50(double& easting, double& northing, std::int32_t zone, bool south);
void utmtoll_nad27(double& easting, double& northing, std::int32_t zone, bool south);
void utmtoll_wgs84(double& easting, double& northing, std::int32_t zone, bool south);
void utmtoll_nad83(double& easting, double& northing, std::int32_t zone, bool south);

// RT90: outside latitude 55..70 and longitude 10..25 both results are 0.
void lltort90(double& lat, double& lon);
void rt90toll(double& easting, double& northing);
double rt90meridianarc(double phi);

// The longitude reduced into [-180, 180) by whole turns.
double reducelongitude(double lon);

} // namespace geometry::Geomap32
