/*
 * Checks the REDFIT code from its parts up to the whole: the segment-averaged spectrum, the
 * persistence time tau, the Monte Carlo levels of compute, and the refusals of check and prepare.
 * Results are held against reference tables, hand-worked numbers, or a second calculation made in
 * the test from the lower-level functions. The series arrays count from 1, with element 0 as
 * padding, so a series of np values takes np + 1 elements. Estimators report through a Flags
 * object and the message sink, so tests that expect messages install a recording sink first. The
 * random generator is shared by the whole program and has to be seeded before each run that is to
 * be repeated.
 */
#include "common/tolerance.h"
#include "timeseries/redfit.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/fourier.h"
#include "seriesdata.h"
#include "timeseries/series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace redfit_test {

using namespace timeseries;

// Builds a series from a stored case. buildPairs returns an error text, empty on success, and the
// pairs are then centred and sorted by time.
redfit::Input inputOf(int seriesCase)
{
    series::Pairs pairs;
    const numlib::Tcolumns columns = tstest::selection(seriesCase);
    EXPECT_EQ(series::buildPairs(columns, pairs), "");
    series::centreAndSort(pairs);
    return {pairs.t, pairs.x, pairs.n};
}

// Takes the values as given, neither centred nor sorted, so the caller must see to both. The
// values go in behind the padding element that a new Input already holds, and np does not count
// it.
redfit::Input fromVectors(const std::vector<double>& t, const std::vector<double>& x)
{
    redfit::Input in;
    in.t.insert(in.t.end(), t.begin(), t.end());
    in.x.insert(in.x.end(), x.begin(), x.end());
    in.np = static_cast<std::int32_t>(t.size());
    return in;
}

TEST(RedfitSpectrum, MatchesScipyPerSegmentForEveryWindowAndSegmentCount)
{
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("timeseries/redfit_scipy.csv"));
    // Groups the rows by case, window and segment count. The map holds pointers into ref.rows, so
    // ref must stay alive and unchanged while it is used.
    std::map<std::tuple<int, int, int>, std::vector<const std::vector<double>*>> groups;
    for (const auto& row : ref.rows)
        groups[{static_cast<int>(row[0]), static_cast<int>(row[1]), static_cast<int>(row[2])}].push_back(&row);
    // Catches a shortened reference file, which would otherwise just make the loop test less.
    ASSERT_EQ(groups.size(), 30u);
    for (const auto& [key, rows] : groups) {
        const auto [c, iwin, n50] = key;
        SCOPED_TRACE(testing::Message() << "case " << c << " window " << iwin << " segments " << n50);
        const redfit::Input in = inputOf(c);
        const redfit::Spectrum spectrum(in.t, in.np, 2.0, 1.0, n50, iwin);
        TarrayE frq, gxx;
        spectrum.compute(in.x, frq, gxx);
        // The table has one row fewer than the grid has frequencies; each row carries its own
        // index k, so the position in the table does not matter.
        ASSERT_EQ(static_cast<std::size_t>(spectrum.geometry().nfreq), rows.size() + 1);
        for (const auto* row : rows) {
            const auto k = static_cast<std::size_t>((*row)[3]);
            EXPECT_NEAR(frq[k], (*row)[4], 1e-12 * (*row)[4]);
            // On whole-number times the phases at 0.5 cycles are multiples of pi
            // and the sine sums rounding noise: the power there is undefined.
            if (c == 1 && std::fabs(2.0 * (*row)[4] - std::round(2.0 * (*row)[4])) < 1e-9)
                continue;
            // For case 1 a frequency of 0.25 gets here, as 2 * 0.25 is not whole, while 0.5 was
            // skipped after its frequency had been checked. The tolerance is relative to the
            // reference power.
            EXPECT_NEAR(gxx[k], (*row)[5], 1e-9 * (*row)[5]) << k;
        }
    }
}

TEST(RedfitSpectrum, DegreesOfFreedomBandwidthAndLayouts)
{
    // Expected values for two segments, one for each window, rounded to four decimals; hence the
    // tolerance of half a unit in the last place.
    const double dof2[] = {3.2, 3.5767, 3.8915, 3.7647, 3.9635};
    for (int w = 0; w < redfit::kWindowCount; ++w) {
        EXPECT_DOUBLE_EQ(redfit::getdof(w, 1), 2.0);
        EXPECT_NEAR(redfit::getdof(w, 2), dof2[w], 5e-5);
    }
    // The bandwidth is the frequency step times the oversampling times a factor of the window:
    // 0.01 * 4 * 2 = 0.08.
    EXPECT_DOUBLE_EQ(redfit::winbw(2, 0.01, 4), 0.08);
    // Window numbers outside 0 to 4 give a bandwidth of 0.
    EXPECT_EQ(redfit::winbw(5, 0.01, 4), 0.0);
    EXPECT_EQ(redfit::winbw(-1, 0.01, 4), 0.0);

    TarrayE t{0.0};
    for (int i = 1; i <= 100; ++i)
        t.push_back(i);
    struct Layout {
        int n50;
        int nseg;
        std::vector<int> first;
    };
    // Segments overlap by half, so their length is 2 * 100 / (n50 + 1) in whole numbers: 200 / 3 =
    // 66, 200 / 4 = 50 and 200 / 2 = 100. Each starts half a length after the one before, 33 or 25
    // values on.
    for (const Layout& l : {Layout{2, 66, {1, 34}}, Layout{3, 50, {1, 26, 51}}, Layout{1, 100, {1}}}) {
        const redfit::Geometry g = redfit::geometry(t, 100, l.n50, 2.0, 1.0);
        EXPECT_EQ(g.nseg, l.nseg);
        for (int s = 1; s <= l.n50; ++s)
            EXPECT_EQ(redfit::segmentOffset(s, g.nseg) + 1, l.first[static_cast<std::size_t>(s - 1)]);
        EXPECT_EQ(g.nfreq, l.nseg + 1); // oversampling 2: nseg / 2 * 2 + 1
    }
    // For segments of 66 values: 1 - 1/66 = 0.984848, shown with four significant digits.
    EXPECT_EQ(base::formatGeneral((1.0 - 1.0 / 66) * 100, 4), "98.48");

    std::int32_t lo = 0, hi = 0;
    // The bounds come back through lo and hi. Both intervals are centred half a run above half the
    // count, at 25.5 for 50 and 50.5 for 100.
    redfit::runsInterval(50, lo, hi);
    EXPECT_EQ(lo, 18);
    EXPECT_EQ(hi, 33);
    redfit::runsInterval(100, lo, hi);
    EXPECT_EQ(lo, 40);
    EXPECT_EQ(hi, 61);
}

TEST(RedfitSpectrum, WindowWeightsAreNormalisedAndSkewed)
{
    // The first 0.0 is the padding and the second the first time, which leaves six unevenly spaced
    // points.
    TarrayE t{0.0, 0.0, 0.7, 2.0, 2.5, 4.0, 6.0};
    for (int w = 0; w < redfit::kWindowCount; ++w) {
        const std::vector<double> ww = redfit::winwgt(t, 6, w);
        double sum = 0;
        for (double v : ww)
            sum += v * v;
        // The squares of the weights add up to the number of points, so windowing keeps the
        // overall scale of the power whichever window is chosen.
        EXPECT_NEAR(sum, 6.0, 1e-12) << w;
        if (w == 0) {
            EXPECT_EQ(ww, std::vector<double>(6, 1.0));
        }
        if (w == 1 || w == 3) { // zero at the last point, small but positive at the first
            EXPECT_NEAR(ww[5], 0.0, 1e-15);
            EXPECT_GT(ww[0], 0.0);
        }
    }
}

TEST(RedfitPersistence, MinlsEqualsRsOptimizeOnTheThreeBrackets)
{
    const testutil::RefTable series = testutil::readRefTable(testutil::dataPath("timeseries/minls_series.csv"));
    const testutil::RefTable ref = testutil::readRefTable(testutil::dataPath("timeseries/minls_r.csv"));
    ASSERT_EQ(ref.rows.size(), 4u);
    for (const auto& row : ref.rows) {
        const int c = static_cast<int>(row[0]);
        SCOPED_TRACE(c);
        TarrayE t{0.0}, x{0.0};
        for (const auto& p : series.rows)
            if (static_cast<int>(p[0]) == c) {
                t.push_back(p[1]);
                x.push_back(p[2]);
            }
        // The padding element is not counted.
        const auto n = static_cast<std::int32_t>(t.size()) - 1;
        redfit::Flags flags;
        const redfit::MinLs m = redfit::minls(n, t, x, flags);
        EXPECT_FALSE(flags.ierr);
        for (int b = 0; b < 3; ++b) {
            // After the case number a reference row holds an abscissa and a minimum for each
            // bracket: columns 1 and 2, 3 and 4, 5 and 6.
            EXPECT_NEAR(m.a[b], row[1 + 2 * b], 1e-6) << b;
            // The third bracket's minimum lies at its end, 1/e, which the two
            // searches approach differently; there only the abscissa is compared.
            if (b < 2) {
                EXPECT_NEAR(m.f[b], row[2 + 2 * b], 1e-9 * row[2 + 2 * b]) << b;
            }
        }
        // In all four cases the overall minimum is the one of the first bracket, and it is not
        // reported as ambiguous.
        EXPECT_NEAR(m.amin, row[1], 1e-6);
        EXPECT_FALSE(m.multiple);
    }
}

TEST(RedfitPersistence, RecoversTauFiveFromSimulatedAr1Series)
{
    const testutil::RefTable sims = testutil::readRefTable(testutil::dataPath("timeseries/ar1_tau5.csv"));
    double total = 0;
    for (int s = 1; s <= 10; ++s) {
        std::vector<double> t, x;
        for (const auto& row : sims.rows)
            if (static_cast<int>(row[0]) == s) {
                t.push_back(row[1]);
                x.push_back(row[2]);
            }
        ASSERT_EQ(t.size(), 1000u);
        redfit::Input in = fromVectors(t, x);
        // fromVectors does not centre, so the mean is taken off here, from index 1 on.
        const double mean = numlib::meanvec(in.x);
        for (int i = 1; i <= in.np; ++i)
            in.x[i] -= mean;
        redfit::Flags flags;
        const std::optional<double> tau = redfit::gettau(in.t, in.x, in.np, 2, flags);
        ASSERT_TRUE(tau.has_value()) << s;
        total += *tau;
    }
    // Single estimates scatter, so the average of the ten series is what must lie near 5.
    EXPECT_NEAR(total / 10, 5.0, 0.5);
}

// A flat segment is left out of the average; when no segment gives an
// estimate, or the corrected average leaves (0, 1), there is no tau.
TEST(RedfitPersistence, AbandonedSegmentsAndAverageOutsideTheUnitInterval)
{
    std::vector<double> t, x;
    for (int i = 1; i <= 100; ++i) {
        // The shift is at most 0.3 either way, so neighbouring times stay at least 0.4 apart and
        // in order.
        t.push_back(i + 0.3 * std::sin(1.7 * i));
        // Three half-overlapping segments of 100 values cover 1 to 50, 26 to 75 and 51 to 100, so
        // the zeros fill exactly the first.
        x.push_back(i <= 50 ? 0.0 : std::sin(0.4 * i) + 0.3 * std::cos(2.9 * i));
    }
    const redfit::Input in = fromVectors(t, x);
    base::RecordingSink sink;
    // Declared after the sink, so it is destroyed first and the sink outlives its use.
    base::ScopedMessageSink scope(sink);
    redfit::Flags flags;
    const std::optional<double> tau = redfit::gettau(in.t, in.x, in.np, 3, flags);
    ASSERT_TRUE(tau.has_value());
    // Segments 2 (26..75) and 3 (51..100) only.
    double sum = 0;
    for (int s : {2, 3}) {
        // Copies 51 elements so that the segment starts at index 1: for s = 2 these are 25 to 75.
        // The extra value in front lands in the padding place and is zeroed below.
        TarrayE ts(in.t.begin() + 25 * (s - 1), in.t.begin() + 25 * (s - 1) + 51);
        TarrayE xs(in.x.begin() + 25 * (s - 1), in.x.begin() + 25 * (s - 1) + 51);
        ts[0] = xs[0] = 0.0;
        numlib::detrendlinear(ts, xs, 50);
        // Fresh flags, so that one segment's outcome does not carry over to the next.
        redfit::Flags each;
        const std::optional<double> rho = redfit::tauest(ts, xs, 50, each);
        ASSERT_TRUE(rho.has_value());
        // The bias correction for n = 50, (rho * (n - 1) + 1) / (n - 4), is applied to each
        // segment before averaging.
        sum += (*rho * 49.0 + 1.0) / 46.0;
    }
    const double avgdt = (in.t[100] - in.t[1]) / 99.0;
    // The averaged coefficient is turned into a time with the mean step of the whole series, 99
    // steps between 100 points. The sum is halved because two segments contributed.
    EXPECT_NEAR(*tau, -avgdt / std::log(sum / 2), 1e-12);

    // Removing the trend from a straight line leaves nothing to estimate from, and there is no
    // other segment to fall back on.
    const redfit::Input flat = fromVectors({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_FALSE(redfit::gettau(flat.t, flat.x, flat.np, 1, flags).has_value());

    // Ten smooth points: a coefficient above 5/9 corrects to above 1.
    std::vector<double> st, sx;
    for (int i = 1; i <= 10; ++i) {
        st.push_back(i);
        sx.push_back(std::sin(0.5 * i) + 0.05 * std::cos(7.0 * i));
    }
    const redfit::Input smooth = fromVectors(st, sx);
    // Copies, because detrending works in place and gettau below needs the original series.
    TarrayE ts = smooth.t, xs = smooth.x;
    numlib::detrendlinear(ts, xs, 10);
    redfit::Flags one;
    const std::optional<double> rho = redfit::tauest(ts, xs, 10, one);
    ASSERT_TRUE(rho.has_value());
    // With n = 10 a coefficient of 0.6 would become (5.4 + 1) / 6 = 1.07. Checking this first
    // shows that gettau gives up because of the average and not for want of an estimate.
    EXPECT_GT((*rho * 9 + 1) / 6, 1.0);
    redfit::Flags two;
    EXPECT_FALSE(redfit::gettau(smooth.t, smooth.x, smooth.np, 1, two).has_value());
}

TEST(RedfitPersistence, OneEstimationWarningPerComputation)
{
    // Alternating values: the first guess is negative in both segments.
    std::vector<double> t, x;
    for (int i = 1; i <= 60; ++i) {
        t.push_back(i);
        x.push_back(i % 2 == 0 ? 1.0 + 0.01 * i : -1.0);
    }
    const redfit::Input in = fromVectors(t, x);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // One Flags object serves both segments of the call. Its showerr is off afterwards, and the
    // second segment adds no warning.
    redfit::Flags flags;
    (void)redfit::gettau(in.t, in.x, in.np, 2, flags);
    int warnings = 0;
    for (const auto& [kind, text] : sink.messages)
        if (kind == base::MessageKind::Warning)
            ++warnings;
    EXPECT_EQ(warnings, 1) << testing::PrintToString(sink.texts());
    EXPECT_FALSE(flags.showerr);
}

TEST(RedfitCompute, MonteCarloLevelsAreOrderStatisticsOverCorr)
{
    redfit::Input in = inputOf(3);
    redfit::Options opt;
    opt.mctest = true;
    // Fixed surrogates: a cheap deterministic pseudo-noise per run.
    const auto source = [&in](std::int32_t run, TarrayE& red) {
        // The noise depends on the run number alone, so the test can produce again exactly what
        // compute was given. Element 0 is set to zero because the recursion reads it for i = 1.
        red.assign(static_cast<std::size_t>(in.np) + 1, 0.0);
        std::uint32_t s = 2654435761u * static_cast<std::uint32_t>(run);
        for (int i = 1; i <= in.np; ++i) {
            s = s * 1664525u + 1013904223u;
            // Scales the 32-bit state to a value from -0.5 up to 0.5 and adds 0.6 of the previous
            // one, which makes the noise red.
            red[i] = static_cast<double>(s) / 4294967296.0 - 0.5 + 0.6 * red[i - 1];
        }
    };
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const redfit::Result r = redfit::compute(in, opt, {}, source);
    ASSERT_TRUE(r.error.empty()) << r.error << testing::PrintToString(sink.texts());
    ASSERT_EQ(r.ci80.size(), static_cast<std::size_t>(r.nout) + 1);

    // Must be set up as compute does it, from the same options, or the levels worked out below
    // would not match.
    const redfit::Spectrum spectrum(in.t, in.np, opt.ofac, 1.0, opt.n50, opt.iwin);
    TarrayE frq, gxx, red;
    spectrum.compute(in.x, frq, gxx);
    // Total power of the data. Each surrogate spectrum is scaled to this same total before the
    // levels are taken.
    double varx = 0;
    for (int k = 1; k <= r.nout; ++k)
        varx += gxx[k];
    std::vector<TarrayE> rows;
    // The count and numbering of the runs must agree with compute, since the levels are ranks
    // among 1000 values.
    for (int run = 1; run <= 1000; ++run) {
        source(run, red);
        TarrayE row;
        spectrum.compute(red, frq, row);
        double area = 0;
        for (int k = 1; k <= r.nout; ++k)
            area += row[k];
        for (int k = 1; k <= r.nout; ++k)
            row[k] *= varx / area;
        rows.push_back(row);
    }
    for (int k : {1, 2, r.nout / 2, r.nout}) {
        std::vector<double> v;
        for (const auto& row : rows)
            v.push_back(row[k]);
        std::sort(v.begin(), v.end());
        // In the sorted, zero-based list v[799] is the 800th of 1000 values, the 80 % level; 899,
        // 949 and 989 follow the same rule. Dividing by corr puts the levels on the scale of the
        // corrected spectrum gxxc.
        EXPECT_NEAR(r.ci80[k], v[799] / r.corr[k], 1e-9 * r.ci80[k]) << k;
        EXPECT_NEAR(r.ci90[k], v[899] / r.corr[k], 1e-9 * r.ci90[k]) << k;
        EXPECT_NEAR(r.ci95[k], v[949] / r.corr[k], 1e-9 * r.ci95[k]) << k;
        EXPECT_NEAR(r.ci99[k], v[989] / r.corr[k], 1e-9 * r.ci99[k]) << k;
        EXPECT_NEAR(r.gxxc[k], r.gxx[k] / r.corr[k], 1e-12 * r.gxxc[k]);
    }
}

TEST(RedfitCompute, SameGeneratorStateGivesTheSameResult)
{
    const redfit::Input in = inputOf(3);
    redfit::Options opt;
    opt.mctest = true;
    opt.iwin = 2;
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    base::platformRandom().setSeed(20261214u);
    const redfit::Result a = redfit::compute(in, opt);
    // Without seeding again the second run would go on from where the first left the shared
    // generator.
    base::platformRandom().setSeed(20261214u);
    const redfit::Result b = redfit::compute(in, opt);
    ASSERT_TRUE(a.error.empty()) << a.error;
    EXPECT_EQ(a.gxxc, b.gxxc);
    EXPECT_EQ(a.ci95, b.ci95);
    EXPECT_EQ(a.tau, b.tau);
    EXPECT_EQ(a.runs, b.runs);
    // The value listed above for window 2 with two segments.
    EXPECT_NEAR(a.dof, 3.8915, 5e-5);
    EXPECT_FALSE(a.runsApply);
}

TEST(RedfitCompute, RefusesShortSegmentsAndOversizedTables)
{
    // An empty text means accepted. The segment length 2 * np / (n50 + 1) decides the short cases:
    // 5 values in two segments give 3 and 20 values in ten also give 3, both refused, while 6
    // values in one segment keep 6 and pass.
    struct Case {
        std::int32_t np;
        double ofac;
        std::int32_t n50;
        const char* text;
    };
    for (const Case& c :
         {Case{10000, 2, 2, ""}, Case{10000, 64, 1, "Too many points for REDFIT with these settings"},
          Case{6000, 64, 1, "Too many points for REDFIT with these settings"}, Case{6000, 2, 2, ""},
          Case{5, 2, 2, "Too few points in each segment"}, Case{20, 2, 10, "Too few points in each segment"},
          Case{6, 2, 1, ""}, Case{100, 0, 2, "Invalid value for Oversample: enter a whole number from 1 to 64"},
          Case{100, 2.5, 2, "Invalid value for Oversample: enter a whole number from 1 to 64"},
          Case{100, 65, 2, "Invalid value for Oversample: enter a whole number from 1 to 64"},
          Case{100, 2, 11, "Invalid value for Segments: enter a whole number from 1 to 10"}}) {
        redfit::Input in;
        for (int i = 1; i <= c.np; ++i) {
            in.t.push_back(i);
            in.x.push_back(std::sin(0.1 * i));
        }
        in.np = c.np;
        redfit::Options opt;
        opt.ofac = c.ofac;
        opt.n50 = c.n50;
        EXPECT_EQ(redfit::check(in, opt), c.text) << c.np << " " << c.ofac << " " << c.n50;
    }
    // Spans at the ends of the double range (a subnormal step, a span beyond
    // the largest double) have no frequency grid.
    for (const double step : {5e-324, 1e307}) {
        redfit::Input in;
        for (int i = 1; i <= 40; ++i) {
            // With the step 1e307 the times overflow to infinity from i = 18 on.
            in.t.push_back(i * step);
            in.x.push_back(std::sin(0.1 * i));
        }
        in.np = 40;
        EXPECT_EQ(redfit::check(in, redfit::Options{}), "Too few points in each segment") << step;
    }
}

// A selection's pairs become the series: the values centred, the pairs
// sorted by time; too many timed pairs and a repeated time are refused.
TEST(RedfitSeries, PreparedFromPairs)
{
    const auto pairsOf = [](const std::vector<double>& t, const std::vector<double>& x) {
        series::Pairs p;
        p.t.insert(p.t.end(), t.begin(), t.end());
        p.x.insert(p.x.end(), x.begin(), x.end());
        p.n = static_cast<std::int32_t>(t.size());
        return p;
    };
    const redfit::Prepared sorted = redfit::prepare(pairsOf({3, 1, 2}, {6, 2, 4}), true);
    EXPECT_EQ(sorted.error, "");
    EXPECT_EQ(sorted.input.np, 3);
    EXPECT_EQ(sorted.input.t, (TarrayE{0, 1, 2, 3}));
    // The mean 4 is taken off, giving 2, -2, 0, and the values then move with their times into the
    // order -2, 0, 2.
    EXPECT_EQ(sorted.input.x, (TarrayE{0, -2, 0, 2}));
    // The equal times are not next to each other in the selection.
    EXPECT_EQ(redfit::prepare(pairsOf({1, 2, 1}, {1, 2, 3}), true).error, "Duplicate time values not supported");
    // One pair above the limit. x takes its size from t, which therefore has to be declared first.
    std::vector<double> t(redfit::kMaxPairs + 1), x(t.size(), 1.0);
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<double>(i + 1);
    EXPECT_EQ(redfit::prepare(pairsOf(t, x), true).error, "Max N=6000 for REDFIT");
    // A single column (times from the row positions) has no such limit.
    EXPECT_EQ(redfit::prepare(pairsOf(t, x), false).error, "");
    // Dropping one pair reaches the limit itself, which is still accepted.
    t.pop_back();
    x.pop_back();
    EXPECT_EQ(redfit::prepare(pairsOf(t, x), true).error, "");
}

} // namespace redfit_test
