// The insolation formulas against an independent NumPy/SciPy transcription,
// their stated special cases, and the orbital data layer on synthetic files
// and on the published negative-time file.

#include "timeseries/insolation.h"
#include "timeseries/orbital.h"

#include "common/tempfiles.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace insolation_test {

using namespace timeseries::insolation;
using timeseries::orbital::OrbitalData;

constexpr double pi = std::numbers::pi;

TEST(Insolation, FormulasMatchPythonTranscription)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("timeseries/insolation_python.csv"));
    ASSERT_GT(t.rows.size(), 800u);
    int monthly = 0;
    int polar = 0;
    for (const auto& r : t.rows) {
        const int kind = static_cast<int>(r[0]);
        const double arg = r[1], e = r[2], eps = r[3], varpi = r[4], phi = r[5], want = r[6];
        double got = 0.0;
        double rel = 1e-10;
        if (kind == 1) {
            got = wjour(arg, e, eps, varpi, phi);
        } else if (kind == 2) {
            got = wjcal(arg, e, eps, varpi, phi);
        } else if (kind == 3) {
            const MonthMean m = wmcal(static_cast<int>(arg), e, eps, varpi, phi);
            got = m.value;
            rel = 1e-6;
            // Inside the polar circles the integrand has kinks where polar
            // day or night begins; Romberg's extrapolation then stops (or
            // gives up) a little short of 1e-6.
            if (std::fabs(phi) >= pi / 2 - eps - 1e-12) {
                rel = 5e-4;
                ++polar;
            } else {
                EXPECT_TRUE(m.converged);
            }
            ++monthly;
        } else {
            got = wam(e);
        }
        // Polar night and values at the rounding level of zero compare absolutely.
        const double tol = std::max(rel * std::fabs(want), rel < 1e-9 ? 1e-9 : 1e-3);
        EXPECT_NEAR(got, want, tol) << "kind " << kind << " arg " << arg << " e " << e << " phi " << phi;
    }
    EXPECT_EQ(monthly, 4 * 8 * 12);
    EXPECT_EQ(polar, 3 * 4 * 12); // -90, 80 and 90 degrees
}

TEST(Insolation, PresentDayValuesAndSpecialCases)
{
    // The 0 kyr record of the published solution.
    const double e = 0.01670236225492288, eps = 0.4090928042223415, varpi = 1.796256991128036;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", wjour(90.0, e, eps, varpi, 65.0 * pi / 180.0));
    EXPECT_STREQ(text, "480.395");
    std::snprintf(text, sizeof text, "%.3f", wjour(0.0, e, eps, varpi, 0.0));
    EXPECT_STREQ(text, "438.951");
    std::snprintf(text, sizeof text, "%.3f", wam(e));
    EXPECT_STREQ(text, "342.048");

    // e = 0: circular orbit.
    EXPECT_DOUBLE_EQ(wam(0.0), 342.0);
    for (double x : {-2.0, 0.0, 0.3, 1.7, 4.0}) {
        EXPECT_DOUBLE_EQ(vraimoy(x, 0.0, 1.1), x);
        EXPECT_DOUBLE_EQ(moyvrai(x, 0.0, 1.1), x);
    }
    // Equator, declination 0, e = 0: cdo_so / pi.
    EXPECT_NEAR(cwj(0.0, 0.0, 0.0, eps, 0.0), solarConstant / pi, 1e-12);

    // Poles: polar night exactly 0, polar day cdo_so sin(delta) / rho^2 and its mirror.
    const double pibar = varpi + pi;
    for (double lam : {pi / 2, 2.0, 1.2}) {
        const double rho = (1 - e * e) / (1 + e * std::cos(lam - pibar));
        const double delta = std::asin(std::sin(eps) * std::sin(lam));
        EXPECT_NEAR(cwj(lam, e, pibar, eps, pi / 2), solarConstant * std::sin(delta) / (rho * rho), 1e-10);
        EXPECT_EQ(cwj(lam, e, pibar, eps, -pi / 2), 0.0);
        EXPECT_EQ(cwj(-lam, e, pibar, eps, pi / 2), 0.0);
        const double south = cwj(-lam, e, pibar, eps, -pi / 2);
        const double rhoS = (1 - e * e) / (1 + e * std::cos(-lam - pibar));
        EXPECT_NEAR(south, solarConstant * std::sin(delta) / (rhoS * rhoS), 1e-10);
    }

    // Month 4 starts at the vernal equinox: its mean is the mean of the
    // daily values from the equinox's mean longitude over 30 degrees.
    Integrand c{0.7, eps, e, pibar};
    const double hlm0 = vraimoy(0.0, e, pibar);
    double sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i)
        sum += integrand(c, hlm0 + (i + 0.5) * (pi / 6) / n);
    EXPECT_NEAR(wmcal(4, e, eps, varpi, 0.7).value, sum / n, 1e-6 * sum / n);
}

// --- orbital data layer -------------------------------------------------------

// Polynomials of degree 7 in time (kyr) for e, obliquity and, through varpi,
// nothing: cos and sin of varpi are not polynomials, so the synthetic file
// holds a varpi whose cosine and sine the test recomputes at the records.
double polyE(double t)
{
    return 0.02 + 1e-6 * t - 3e-12 * t * t * t + 1e-25 * std::pow(t, 7);
}
double polyEps(double t)
{
    return 0.41 - 2e-7 * t + 5e-13 * t * t * t * t;
}

// Writes a file in the layout of the orbital parameters file: a header line,
// then records 0, -1, ... -(count-1) kyr.
void writeOrbitalFile(const std::string& path, int count, const std::function<double(double)>& varpi,
                      bool splitRecord = false)
{
    std::ofstream out(path);
    out << "time e eps varpi\n";
    out.precision(17);
    for (int i = 0; i < count; ++i) {
        const double t = -i;
        out << t << ' ' << polyE(t) << ' ' << polyEps(t);
        out << (splitRecord && i == 5 ? "\n" : " ") << varpi(t) << '\n';
    }
}

// A request becomes the table's options, or is refused: a value out of its
// range in its box's words, a start after the end, too many rows.
TEST(Insolation, RequestsPlannedOrRefused)
{
    struct Case {
        double start, end, step, latitude;
        const char* error;
        std::int64_t rows;
    };
    const Case cases[] = {
        {-2, 0, 1000, 65, "", 2001},
        {-1, -1, 1, 0, "", 1},
        {-0.999999, 0, 1, 0, "", 1000000},
        {-1.000001, 0, 1, 0, kTooManyRows, 0},
        {-0.5, -1, 1000, 0, "Start time must not be later than end time", 0},
        {-251, 0, 1000, 0, "Invalid value for Start time (myr): enter a number from -250 to 0", 0},
        {-1, 0.5, 1000, 0, "Invalid value for End time (myr): enter a number from -250 to 0", 0},
        {-1, 0, 0.5, 0, "Invalid value for Step size (years): enter a number of at least 1", 0},
        {-1, 0, 1000, std::nan(""), "Invalid value for Earth latitude (degrees): enter a number", 0},
    };
    for (const Case& c : cases) {
        Request r;
        r.mode = Mode::TrueLongitude;
        r.start = c.start;
        r.end = c.end;
        r.step = c.step;
        r.latitude = c.latitude;
        r.trueLongitude = 90;
        const Planned p = plan(r);
        EXPECT_EQ(p.error, c.error) << c.start << " " << c.end << " " << c.step;
        if (p.error.empty()) {
            EXPECT_EQ(p.options.count, c.rows);
            EXPECT_EQ(p.options.startYears, c.start * 1e6);
            EXPECT_DOUBLE_EQ(p.options.phi, c.latitude * std::numbers::pi / 180);
            EXPECT_EQ(p.options.longitude, 90);
        }
    }
    // The table refuses more rows than the request could give.
    SeriesOptions o;
    o.count = kMaxRows + 1;
    EXPECT_EQ(computeSeries(OrbitalData{}, o).error, kTooManyRows);
}

TEST(OrbitalData, BlocksLoadedForARequest)
{
    using timeseries::orbital::blockRange;
    const auto r1 = blockRange(-2.0, 0.0);
    EXPECT_EQ(r1.earliest, -21); // down to -2099 kyr
    EXPECT_EQ(r1.latest, -1);
    EXPECT_TRUE(r1.future);
    const auto r2 = blockRange(-2.5, 0.0);
    EXPECT_EQ(r2.earliest, -31); // down to -3099 kyr
    const auto r3 = blockRange(-5.0, -1.0);
    EXPECT_EQ(r3.latest, -10); // from -900 kyr
    EXPECT_FALSE(r3.future);

    testutil::TempDir dir("orbital_blocks");
    const std::string path = dir.file("orbit.txt");
    writeOrbitalFile(path, 3200, [](double) { return 1.0; });
    OrbitalData data;
    ASSERT_EQ(data.load(-2.0, 0.0, path), "");
    EXPECT_DOUBLE_EQ(data.records().front().time, -2099.0);
    EXPECT_DOUBLE_EQ(data.records().back().time, 99.0);
    EXPECT_DOUBLE_EQ(data.step(), 1000.0);
    ASSERT_EQ(data.load(-2.5, 0.0, path), "");
    EXPECT_DOUBLE_EQ(data.records().front().time, -3099.0);
    ASSERT_EQ(data.load(-2.5, -1.0, path), "");
    EXPECT_DOUBLE_EQ(data.records().front().time, -3099.0);
    EXPECT_DOUBLE_EQ(data.records().back().time, -900.0);
    // The same request again is served without reading.
    const int reads = data.fileReads();
    ASSERT_EQ(data.load(-2.5, -1.0, path), "");
    EXPECT_EQ(data.fileReads(), reads);
}

TEST(OrbitalData, PolynomialRecordsInterpolatedExactly)
{
    testutil::TempDir dir("orbital_poly");
    const std::string path = dir.file("orbit.txt");
    // varpi with cos and sin: exactness is checked on e and obliquity, and
    // on cos/sin at the records themselves.
    const auto varpi = [](double t) { return 1.3 + 0.01 * t; };
    writeOrbitalFile(path, 1300, varpi, true);
    // The built-in table is the published one, not these polynomials: stay
    // 4 kyr clear of the future records' influence by ending at -1 Myr.
    OrbitalData data;
    ASSERT_EQ(data.load(-1.0, -1.0, path), "");
    data.resetInterpolation();
    for (double years : {-1099000.0, -1000000.0, -999999.5, -950500.25, -950000.0, -903999.0, -900999.9, -1000000.0}) {
        const auto o = data.interpolate(years);
        const double t = years / 1000.0;
        EXPECT_NEAR(o.e, polyE(t), 1e-12) << years;
        EXPECT_NEAR(o.eps, polyEps(t), 1e-12) << years;
    }
    // At a whole kyr the value is the record's.
    const auto o = data.interpolate(-1001000.0);
    EXPECT_NEAR(o.cosVarpi, std::cos(varpi(-1001.0)), 1e-12);
    EXPECT_NEAR(o.sinVarpi, std::sin(varpi(-1001.0)), 1e-12);
}

TEST(OrbitalData, InterpolationNearTheBuiltInTable)
{
    // A file whose records continue the built-in table's first record as a
    // constant: the doubled time 0 does not spoil the points around it.
    testutil::TempDir dir("orbital_zero");
    const std::string path = dir.file("orbit.txt");
    const auto& first = timeseries::orbital::orbitFuture[0];
    {
        std::ofstream out(path);
        out << "header\n";
        out.precision(17);
        for (int i = 0; i < 1200; ++i)
            out << -i << ' ' << first[1] << ' ' << first[2] << ' ' << first[3] << '\n';
    }
    OrbitalData data;
    ASSERT_EQ(data.load(-0.1, 0.0, path), "");
    data.resetInterpolation();
    for (int k = 0; k < 100; ++k) {
        const auto& r = timeseries::orbital::orbitFuture[static_cast<std::size_t>(k)];
        const auto o = data.interpolate(k * 1000.0);
        EXPECT_NEAR(o.e, r[1], 1e-12) << k;
        EXPECT_NEAR(o.eps, r[2], 1e-12) << k;
        EXPECT_NEAR(o.cosVarpi, std::cos(r[3]), 1e-12) << k;
    }
    for (double years : {-4000.0, -3000.0, -1500.0, -500.0, 500.0, 3500.0}) {
        const auto o = data.interpolate(years);
        EXPECT_TRUE(std::isfinite(o.e) && o.e > 0.0 && o.e < 0.05) << years;
    }
    // The table's first and hundredth records are the published ones.
    EXPECT_EQ(first[1], 0.01670236225492288);
    EXPECT_EQ(timeseries::orbital::orbitFuture[99][3], 1.24676170978404);
}

TEST(OrbitalData, ReadingErrorsGiveTheLine)
{
    testutil::TempDir dir("orbital_errors");
    OrbitalData data;
    EXPECT_EQ(data.load(-1.0, 0.0, dir.file("missing.txt")), "La04 orbital file not found");
    EXPECT_EQ(data.load(-1.0, 0.0, ""), "La04 orbital file not found");

    const std::string letter = dir.file("letter.txt");
    {
        std::ofstream out(letter);
        out << "header\n";
        for (int i = 0; i < 1200; ++i)
            out << -i << ' ' << (i == 40 ? "0.0x1" : "0.01") << " 0.4 1.0\n";
    }
    // Records 0..-99 are the file's lines 2..101, read from -99 upward... the
    // reader takes the file in order, so the bad field on line 42 is met.
    EXPECT_EQ(data.load(-1.0, 0.0, letter), "Error reading the orbital parameters file at line 42");

    const std::string shortFile = dir.file("short.txt");
    writeOrbitalFile(shortFile, 500, [](double) { return 1.0; });
    EXPECT_EQ(data.load(-1.0, 0.0, shortFile), "Error reading the orbital parameters file at line 502");
}

TEST(OrbitalData, PublishedNegativeTimeFile)
{
    // The authors' file, copied compressed: unpack it to a scratch folder.
    testutil::TempDir dir("orbital_la04");
    const std::string path = dir.file("INSOLN.LA2004.BTL.ASC");
    {
        gzFile in = gzopen(testutil::dataPath("timeseries/INSOLN.LA2004.BTL.ASC.gz").c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::ofstream out(path, std::ios::binary);
        char buf[65536];
        int n = 0;
        while ((n = gzread(in, buf, sizeof buf)) > 0)
            out.write(buf, n);
        gzclose(in);
    }
    OrbitalData data;
    ASSERT_EQ(data.load(-2.0, 0.0, path), "");
    EXPECT_LE(data.records().front().time, -2099.0);
    EXPECT_DOUBLE_EQ(data.step(), 1000.0);
    data.resetInterpolation();
    // At -1 kyr the file's second record: 0.1716138713254424E-01 0.4113529838787881 1.497928479545051.
    const auto o = data.interpolate(-1000.0);
    EXPECT_NEAR(o.e, 0.01716138713254424, 1e-12);
    EXPECT_NEAR(o.eps, 0.4113529838787881, 1e-12);
    EXPECT_NEAR(o.cosVarpi, std::cos(1.497928479545051), 1e-12);
    EXPECT_NEAR(o.sinVarpi, std::sin(1.497928479545051), 1e-12);
    // At 0 kyr the built-in table's record, equal to the file's first.
    const auto z = data.interpolate(0.0);
    EXPECT_NEAR(z.e, 0.01670236225492288, 1e-12);
    // Deep in the past, within the loaded stretch: a plausible orbit.
    const auto deep = data.interpolate(-1999500.0);
    EXPECT_GT(deep.e, 0.0);
    EXPECT_LT(deep.e, 0.07);
    EXPECT_NEAR(deep.cosVarpi * deep.cosVarpi + deep.sinVarpi * deep.sinVarpi, 1.0, 1e-3);
}

} // namespace insolation_test
