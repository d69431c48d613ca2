// UTM and RT90 against PROJ, the zone rules, the series coefficients, and the
// coordinate table conversion: texts, degree-minute forms, round trips and
// the rows that cannot be converted.

#include "geometry/Geomap32.h"
#include "geometry/coordtrans.h"

#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace geodesy_test {

namespace gm = geometry::Geomap32;
namespace ct = geometry::coordtrans;
using testutil::dataPath;
using testutil::readRefTable;

using Forward = std::int32_t (*)(double&, double&);
using Inverse = void (*)(double&, double&, std::int32_t, bool);
// The order ED50, NAD27, WGS84, NAD83 is shared by this array, the inverses below, the zone
// columns of ZoneRules and the ellipsoid number in the PROJ table, so one index picks a matching
// pair. The calls work in place: latitude and longitude go in, easting and northing come out of
// the same two variables, and the zone is returned.
const Forward forwards[] = {gm::lltoutm_ed50, gm::lltoutm_nad27, gm::lltoutm_wgs84, gm::lltoutm_nad83};
const Inverse inverses[] = {gm::utmtoll_ed50, gm::utmtoll_nad27, gm::utmtoll_wgs84, gm::utmtoll_nad83};

TEST(Geodesy, ConstantsFromTheEllipsoids)
{
    // Printed WGS84 coefficients.
    const gm::Ellipsoid& w = gm::wgs84();
    // The printed values carry 15 significant digits. Half a unit in the last one is about 1.5e-15
    // of this coefficient, so 1e-14 leaves room for that rounding and little more.
    EXPECT_TRUE(testutil::nearRel(w.c[0], -0.00335655461980694, 1e-14));
    EXPECT_TRUE(testutil::nearRel(w.alpha[0], 0.000837731820630353, 1e-14));
    EXPECT_TRUE(testutil::nearRel(w.d[0], 0.00335655146912521, 1e-14));
    EXPECT_TRUE(testutil::nearRel(w.beta[0], 0.000837732164060057, 1e-14));
    // The scale constants follow from a and 1/f.
    const struct {
        const gm::Ellipsoid& e;
        double a, invf;
    } cases[] = {{gm::ed50(), 6378388, 297},
                 {gm::nad27(), 6378206.4, 294.9786982},
                 {gm::wgs84(), 6378137, 298.257223563},
                 {gm::nad83(), 6378137, 298.257222101}};
    for (const auto& c : cases) {
        EXPECT_TRUE(testutil::nearRel(c.e.k0A, gm::scaledrectifyingradius(c.a, c.invf), 1e-13));
        // The inverse projection relies on invk0A being the reciprocal of k0A. The product may
        // miss 1 by a few units in the last place, no more.
        EXPECT_TRUE(testutil::nearRel(c.e.invk0A * c.e.k0A, 1.0, 1e-15));
    }
}

TEST(Geodesy, UtmAgainstProj)
{
    const auto ref = readRefTable(dataPath("geometry/geodesy_utm.csv"));
    // The exact row count stops a shortened table from passing quietly with fewer points.
    ASSERT_EQ(ref.rows.size(), 4u * 1042u);
    testutil::WorstRow east("UTM easting", 1e-3), north("UTM northing", 1e-3), back("UTM inverse", 1e-9);
    for (const auto& row : ref.rows) {
        // The table numbers the ellipsoids from 1, the function arrays from 0.
        const int e = static_cast<int>(row[0]) - 1;
        const double lat = row[1], lon = row[2];
        // Copies, because the projection overwrites its arguments and the original degrees are
        // needed again for the messages and the return trip.
        double a = lat, b = lon;
        const std::int32_t zone = forwards[e](a, b);
        // A wrong zone means another central meridian, which would make the easting, northing and
        // inverse comparisons meaningless. The test therefore stops here instead of recording
        // them.
        ASSERT_EQ(zone, static_cast<int>(row[3])) << "ellipsoid " << e + 1 << " at " << lat << ", " << lon;
        const std::string name = std::to_string(e + 1) + ": " + std::to_string(lat) + ", " + std::to_string(lon);
        east.addAbs(name, a, row[4]);
        north.addAbs(name, b, row[5]);
        // The inverse starts from the coordinates just computed, not from PROJ's, so this measures
        // how well the two directions close. The last argument tells it that the northing carries
        // the southern offset.
        inverses[e](a, b, zone, lat < 0);
        back.addAbs(name + " lat", a, lat);
        // Both longitudes go through the same reduction, so that 190 and -170, the same meridian,
        // do not count as a difference of 360 degrees.
        back.addAbs(name + " lon", gm::reducelongitude(b), gm::reducelongitude(lon));
    }
    EXPECT_TRUE(east.check());
    EXPECT_TRUE(north.check());
    EXPECT_TRUE(back.check());
}

TEST(Geodesy, ZoneRules)
{
    // lat, lon, zones for ED50, NAD27, WGS84, NAD83
    const struct {
        double lat, lon;
        int zone[4];
    } cases[] = {
        {0, 3, {31, 31, 31, 31}},        {60, 5, {32, 31, 32, 32}},     {78, 8, {31, 32, 31, 32}},
        {78, 9, {32, 32, 32, 32}},       {78, 15, {33, 33, 33, 33}},    {75, 38, {37, 37, 37, 37}},
        {-33.9, 18.4, {34, 34, 34, 34}}, {10, 180, {1, 1, 1, 1}},       {10, 190, {2, 2, 2, 2}},
        {10, -180, {1, 1, 1, 1}},        {10, 179.9, {60, 60, 60, 60}},
    };
    // The plain rule is floor((lon + 180) / 6) + 1: longitude 5 gives floor(30.83) + 1 = 31, and
    // 180 wraps from 61 to 1. The exceptions differ by ellipsoid. At (60, 5) NAD27 alone keeps 31
    // while the others use the widened zone 32; at (78, 8) ED50 and WGS84 give 31 where NAD27 and
    // NAD83 keep the plain 32.
    for (const auto& c : cases)
        for (int e = 0; e < 4; ++e) {
            double a = c.lat, b = c.lon;
            EXPECT_EQ(forwards[e](a, b), c.zone[e]) << c.lat << ", " << c.lon << " ellipsoid " << e;
        }
    // Latitude 0, longitude 3: easting 500000 and northing 0 everywhere; the
    // southern offset comes and goes.
    for (int e = 0; e < 4; ++e) {
        // Longitude 3 is the central meridian of zone 31, so nothing is added to the false easting
        // of 500000.
        double a = 0, b = 3;
        forwards[e](a, b);
        EXPECT_NEAR(a, 500000, 1e-9);
        EXPECT_NEAR(b, 0, 1e-9);
        // Both variables are set again because the previous call left metres in them. Ten degrees
        // south is about 1.1 million metres below the equator, so with the 10000000 offset the
        // northing is near 8.9 million; without it, it would be negative.
        a = -10, b = 3;
        forwards[e](a, b);
        EXPECT_GT(b, 8000000);
    }
}

TEST(Geodesy, Rt90AgainstProj)
{
    const auto ref = readRefTable(dataPath("geometry/geodesy_rt90.csv"));
    ASSERT_FALSE(ref.rows.empty());
    for (const auto& row : ref.rows) {
        double a = row[0], b = row[1];
        gm::lltort90(a, b);
        // Rows on the central meridian are held to a millimetre and 1e-8 degrees. Away from it the
        // agreement with PROJ is only asked to half a metre, and the return trip to 5e-5 degrees,
        // so the branch keeps the loose limits from hiding an error on the meridian.
        const bool central = std::abs(row[1] - 15.808277777777779) < 1e-12;
        const double tol = central ? 1e-3 : 0.5;
        SCOPED_TRACE(testing::Message() << row[0] << ", " << row[1]);
        EXPECT_NEAR(a, row[2], tol);
        EXPECT_NEAR(b, row[3], tol);
        gm::rt90toll(a, b);
        EXPECT_NEAR(a, row[0], central ? 1e-8 : 5e-5);
        EXPECT_NEAR(b, row[1], central ? 1e-8 : 5e-5);
    }
    double a = 62, b = 15.808277777777779;
    gm::lltort90(a, b);
    // On the central meridian the easting is the false easting itself, so exact equality is asked.
    EXPECT_EQ(a, 1500000);
    // Four points lie 0.1 degree outside one edge of the accepted area, latitude 55 to 70 and
    // longitude 10 to 25. Such a point gives 0 for both coordinates, which callers must take as a
    // refusal.
    for (const auto& p : {std::pair{54.9, 15.0}, {70.1, 15.0}, {60.0, 9.9}, {60.0, 25.1}}) {
        a = p.first, b = p.second;
        gm::lltort90(a, b);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
    }
    // The edges themselves are accepted. Even at longitude 10 the easting stays above a million,
    // which tells a real result from the refusal's 0.
    for (const auto& p : {std::pair{55.0, 15.0}, {70.0, 15.0}, {60.0, 10.0}, {60.0, 25.0}}) {
        a = p.first, b = p.second;
        gm::lltort90(a, b);
        EXPECT_GT(a, 1000000);
    }
}

// One row of values [1..n] as the sheet gives them.
std::vector<double> rowOf(std::initializer_list<double> v)
{
    // Index 0 is a filler, because convertrow counts its columns from 1.
    std::vector<double> r{0};
    r.insert(r.end(), v);
    return r;
}

StringList convertOne(std::initializer_list<double> v, std::int32_t from, std::int32_t to)
{
    // The vector is named so that it outlives the call, which gets only a bare pointer to its
    // data.
    const std::vector<double> r = rowOf(v);
    return ct::convertrow(r.data(), from, to);
}

TEST(CoordTrans, MessagesAndHeaders)
{
    // The arguments are source format, target format and number of input columns; -1 stands for
    // nothing selected. An empty answer, as for degMin with 4 columns, means the choice can be
    // used.
    EXPECT_EQ(ct::checkformats(-1, 0, 2), "Please select source and target formats");
    EXPECT_EQ(ct::checkformats(0, -1, 2), "Please select source and target formats");
    EXPECT_EQ(ct::checkformats(ct::utmWGS84, 0, 2), "Incorrect number of input columns; expected 3");
    EXPECT_EQ(ct::checkformats(ct::degMinSec, 0, 4), "Incorrect number of input columns; expected 6");
    EXPECT_EQ(ct::checkformats(ct::degMin, 0, 4), "");
    // The parentheses around the list keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(ct::outputheaders(ct::utmNAD27), (StringList{"Easting (m)", "Northing (m)", "Zone"}));
    EXPECT_EQ(ct::formatcaptions[7], std::string("Sweden (RT90)"));
}

TEST(CoordTrans, DegreeMinuteForms)
{
    // 10.25625 degrees leaves 0.25625 * 60 = 15.375 minutes; in the next case the 0.375 minute
    // becomes 22.5 seconds.
    EXPECT_EQ(convertOne({0.5, 10.25625}, 0, ct::degMin), (StringList{"0", "30", "10", "15.375"}));
    EXPECT_EQ(convertOne({0.5, 10.25625}, 0, ct::degMinSec), (StringList{"0", "30", "0", "10", "15", "22.5"}));
    // Signs: any negative field makes the value negative; between -1 and 0 the
    // sign goes on the first non-zero field.
    EXPECT_EQ(convertOne({-33, -30, 10, 0}, ct::degMin, 0), (StringList{"-33.5", "10"}));
    EXPECT_EQ(convertOne({-33, 30, 10, 0}, ct::degMin, 0), (StringList{"-33.5", "10"}));
    EXPECT_EQ(convertOne({-33.5, -0.5}, 0, ct::degMin), (StringList{"-33", "30", "0", "-30"}));
    // -0.01 degrees is 36 seconds, so degrees and minutes are both 0 and the seconds have to carry
    // the sign.
    EXPECT_EQ(convertOne({-0.5, -0.01}, 0, ct::degMinSec), (StringList{"0", "-30", "0", "0", "0", "-36"}));
    // Seconds and minutes that round up carry: never "60".
    EXPECT_EQ(convertOne({-70.6, 59.9999999}, 0, ct::degMinSec), (StringList{"-70", "36", "0", "60", "0", "0"}));
    // 0.99999999 degrees leaves 59.999964 seconds, which rounds to 60 and carries through the
    // minutes into the degrees. The sign must be placed after the carry, or it would not land on
    // the 1.
    EXPECT_EQ(convertOne({-0.99999999, 18.6}, 0, ct::degMinSec), (StringList{"-1", "0", "0", "18", "36", "0"}));
    EXPECT_EQ(convertOne({-70.99999999, 0.2}, 0, ct::degMin), (StringList{"-71", "0", "0", "12"}));
    EXPECT_EQ(convertOne({-33, 30, 0, 10, 15, 22.5}, ct::degMinSec, ct::degMinSec),
              (StringList{"-33", "30", "0", "10", "15", "22.5"}));
    // Same format only reformats.
    EXPECT_EQ(convertOne({12.3456789012, -45.5}, 0, 0), (StringList{"12.3456789", "-45.5"}));
}

// Cells read back as the sheet would hold them: a zone "34S" as -34.
std::vector<double> readBack(const StringList& cells)
{
    // The filler at index 0 makes the result fit convertrow directly.
    std::vector<double> v{0};
    for (const std::string& c : cells) {
        // The empty test must come before back(). Cells reading "NA" end in neither letter and
        // would make stod throw, so only converted rows belong here.
        if (!c.empty() && (c.back() == 'N' || c.back() == 'S'))
            v.push_back((c.back() == 'S' ? -1 : 1) * std::stod(c.substr(0, c.size() - 1)));
        else
            v.push_back(std::stod(c));
    }
    return v;
}

TEST(CoordTrans, RoundTripsWithinTheDigitsWritten)
{
    const double points[][2] = {{-0.5, 10.25625}, {10.25625, -0.5},     {45.123456, 7.654321}, {-33.9, 18.4},
                                {-45.5, -70.25},  {60.0, 10.0},         {12.5, -120.75},       {-0.25, -0.75},
                                {78.2, 15.6},     {-12.345678, 145.678}};
    // What the written digits allow, in degrees: the 9 significant digits of the
    // decimal degrees, the minutes' 6 or the seconds' 4 digits, UTM's centimetres.
    const double tol[7] = {0, 1e-6, 1.5e-6, 1e-7, 1e-7, 1e-7, 1e-7};
    // Half a unit of the ninth significant digit: 45.123456 gives 0.5e-7 and -0.5 gives 0.5e-9.
    auto digits = [](double x) { return 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(x))) - 8); };
    for (const auto& p : points)
        for (std::int32_t f = 0; f <= ct::utmNAD83; ++f) {
            const StringList cells = convertOne({p[0], p[1]}, 0, f);
            const std::vector<double> v = readBack(cells);
            const StringList back = ct::convertrow(v.data(), f, 0);
            SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1] << " format " << f);
            ASSERT_EQ(back.size(), 2u);
            EXPECT_NEAR(std::stod(back[0]), p[0], tol[f] + digits(p[0]));
            // A fixed distance on the ground covers more degrees of longitude towards the poles,
            // so the tolerance is divided by the cosine of the latitude; at 78.2 that makes it
            // nearly five times as wide.
            EXPECT_NEAR(std::stod(back[1]), p[1], tol[f] / std::cos(p[0] * std::numbers::pi / 180) + digits(p[1]));
            if (f >= ct::utmED50) {
                EXPECT_EQ(cells[2].back(), p[0] >= 0 ? 'N' : 'S');
            }
        }
    // RT90 gets its own points because the general ones mostly fall outside its area.
    for (const auto& p : {std::pair{59.33, 18.07}, {67.85, 20.22}, {55.6, 13.0}}) {
        const std::vector<double> v = readBack(convertOne({p.first, p.second}, 0, ct::rt90));
        const StringList back = ct::convertrow(v.data(), ct::rt90, 0);
        EXPECT_NEAR(std::stod(back[0]), p.first, 1e-6);
        EXPECT_NEAR(std::stod(back[1]), p.second, 1e-6);
    }
    EXPECT_EQ(convertOne({-33.9, 18.4}, 0, ct::utmWGS84)[2], "34S");
    EXPECT_EQ(convertOne({60, 10}, 0, ct::utmWGS84)[2], "32N");
}

TEST(CoordTrans, RowsThatCannotBeConvertedShowNA)
{
    // A refused row still fills the columns of the target format: two for decimal degrees and
    // RT90, three for UTM, four and six for the degree-minute forms.
    const StringList na3{"NA", "NA", "NA"}, na2{"NA", "NA"};
    EXPECT_EQ(convertOne({MISSING, 10}, 0, ct::utmWGS84), na3);
    // Zones run from 1 to 60, so 61, 0 and a missing zone are all refused.
    EXPECT_EQ(convertOne({500000, 6000000, 61}, ct::utmWGS84, 0), na2);
    EXPECT_EQ(convertOne({500000, 6000000, 0}, ct::utmED50, 0), na2);
    EXPECT_EQ(convertOne({500000, 6000000, MISSING}, ct::utmED50, 0), na2);
    EXPECT_EQ(convertOne({40, 10}, 0, ct::rt90), na2);
    // A latitude beyond a pole, in any geographic form.
    EXPECT_EQ(convertOne({95, 10}, 0, ct::utmWGS84), na3);
    EXPECT_EQ(convertOne({-90.5, 10}, 0, ct::degMin), (StringList(4, "NA")));
    // The 90 alone would pass; only degrees and minutes together, 90.5, lie beyond the pole.
    EXPECT_EQ(convertOne({90, 30, 10, 0}, ct::degMin, 0), na2);
    EXPECT_EQ(convertOne({12, MISSING, 10, 0}, ct::degMin, ct::degMinSec), (StringList(6, "NA")));
    // A southern zone is read as such and written back with S.
    const StringList s = convertOne({500000, 6000000, -34}, ct::utmWGS84, ct::utmWGS84);
    EXPECT_EQ(s, (StringList{"500000.00", "6000000.00", "34S"}));
}

} // namespace geodesy_test
