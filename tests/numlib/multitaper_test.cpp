/*
 * Checks the multitaper spectrum code against reference tables read from data files, and against
 * properties that can be worked out on the spot. The path is the same in the spectrum tests:
 * makeTapers fills eigenvalues, tapers and taper sums, spectrum hands them with a data window to
 * multitaperspec, and the test inspects the three result arrays. The transforms and the
 * tridiagonal eigenvalue routines are also called directly on small inputs. Many arrays are used
 * from index 1, so their sizes are one larger than the number of values.
 */
#include "numlib/multitaper.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "numlib/numcore.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace numlib;
using testutil::dataPath;
using testutil::readRefTable;

struct Tapers {
    // The tapers lie one after another, n values each, counted from 0: with n = 64, taper 1 at
    // sample 2 is element 66.
    int n = 0, k = 0;
    // The indexing differs by member: taper j has its eigenvalue in lam[j + 1] but its sum in
    // tapsum[j].
    TarrayE lam, tapers, tapsum;
    double at(int j, int i) const { return tapers[static_cast<std::size_t>(j * n + i)]; }
};

Tapers makeTapers(int n, int k, double nw = 3.0)
{
    Tapers t;
    t.n = n;
    t.k = k;
    t.lam.assign(static_cast<std::size_t>(k + 1), 0.0);
    t.tapers.assign(static_cast<std::size_t>(k * n + 1), 0.0);
    t.tapsum.assign(static_cast<std::size_t>(k + 1), 0.0);
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failure the test goes on with whatever the arrays hold.
    EXPECT_TRUE(slepiantapers(n, k, t.lam, nw, t.tapers, t.tapsum));
    return t;
}

struct Spectrum {
    TarrayE spec, dof, fstat;
};

// Runs multitaperspec into arrays prefilled with -7.0, so that an element the routine leaves alone
// can be recognised afterwards. There are klen / 2 + 1 frequencies, stored from index 1: klen =
// 256 gives 129 results in arrays of 130.
Spectrum spectrum(const TarrayE& data, const Tapers& t, int kind, int klen)
{
    const int nf = klen / 2 + 1;
    Spectrum s;
    s.spec.assign(static_cast<std::size_t>(nf + 1), -7.0);
    s.dof = s.spec;
    s.fstat = s.spec;
    multitaperspec(data, t.n, kind, t.k, 3.0, 1, 1.0, s.spec, s.dof, s.fstat, t.lam, t.tapers, t.tapsum, klen);
    return s;
}

std::map<int, std::vector<double>> readSeries()
{
    // Collects the x column of the file into one vector per set, in row order.
    return testutil::readBySet<std::vector<double>>(dataPath("numlib/multitaper_series_r.csv"),
                                                    [](std::vector<double>& s, const auto& t, const auto& row) {
                                                        s.push_back(row[static_cast<std::size_t>(t.col("x"))]);
                                                    });
}

TEST(Multitaper, TapersMatchScipyDpss)
{
    const auto ref = readRefTable(dataPath("numlib/multitaper_tapers_scipy.csv"));
    const auto lamRef = readRefTable(dataPath("numlib/multitaper_lam_scipy.csv"));
    for (int n : {64, 256}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const Tapers t = makeTapers(n, 5);
        // Up to sign, taper by taper.
        std::vector<double> sign(5, 0.0);
        // The limit is an absolute difference of 1e-8.
        testutil::WorstRow worst("tapers n = " + std::to_string(n), 1e-8);
        for (const auto& row : ref.rows) {
            if (static_cast<int>(row[0]) != n)
                continue;
            const int j = static_cast<int>(row[1]), i = static_cast<int>(row[2]);
            double& s = sign[static_cast<std::size_t>(j)];
            // An eigenvector's sign is arbitrary, so the first row met for a taper fixes its sign,
            // and 0.0 marks a taper not met yet. The later rows must agree with that one choice;
            // choosing again for each row would hide a sign error inside a taper.
            if (s == 0.0)
                s = (t.at(j, i) * row[3] < 0.0) ? -1.0 : 1.0;
            worst.addAbs(std::to_string(j) + "," + std::to_string(i), s * t.at(j, i), row[3]);
        }
        EXPECT_TRUE(worst.check());
        for (const auto& row : lamRef.rows) {
            if (static_cast<int>(row[0]) != n)
                continue;
            const int j = static_cast<int>(row[1]);
            const double lam = t.lam[static_cast<std::size_t>(j + 1)];
            // Two references of different strictness: row[3] must be met to a relative 1e-12,
            // while the concentration in row[2] is only approximated, to within 0.02.
            EXPECT_TRUE(testutil::nearRel(lam, row[3], 1e-12)) << "lam " << j;
            EXPECT_NEAR(lam, row[2], 0.02) << "concentration " << j;
        }
        // Root-mean-square 1; taper 0 symmetric and of one sign, taper 1
        // antisymmetric with a sum near 0; tapsum the sum over the old rms.
        for (int j = 0; j < 5; ++j) {
            double sq = 0.0, sum = 0.0;
            for (int i = 0; i < n; ++i) {
                sq += t.at(j, i) * t.at(j, i);
                sum += t.at(j, i);
            }
            EXPECT_NEAR(sq / n, 1.0, 1e-12);
            // The tolerance grows with the number of terms added: 6.4e-8 for n = 64, 2.56e-7 for n
            // = 256.
            EXPECT_NEAR(t.tapsum[static_cast<std::size_t>(j)], sum, 1e-9 * n);
        }
        for (int i = 0; i < n; ++i) {
            // The product with the first value tests for one common sign without fixing which sign
            // it is.
            EXPECT_GT(t.at(0, i) * t.at(0, 0), 0.0);
            EXPECT_NEAR(t.at(0, i), t.at(0, n - 1 - i), 1e-8);
            EXPECT_NEAR(t.at(1, i), -t.at(1, n - 1 - i), 1e-8);
        }
        EXPECT_LT(std::fabs(t.tapsum[1]), 1e-6);
        EXPECT_GT(std::fabs(t.tapsum[0]), 1.0);
    }
}

TEST(Multitaper, HighResolutionSpectrumMatchesNumpy)
{
    const auto series = readSeries();
    const auto ref = readRefTable(dataPath("numlib/multitaper_hires_scipy.csv"));
    for (const auto& [set, x] : series) {
        const int n = static_cast<int>(x.size());
        SCOPED_TRACE("set " + std::to_string(set) + ", n = " + std::to_string(n));
        const Tapers t = makeTapers(n, 5);
        // A transform length of 4 n gives 2 n + 1 frequencies, the count the reference is asserted
        // to have below.
        const Spectrum s = spectrum(x, t, 1, 4 * n);
        std::vector<double> expected;
        for (const auto& row : ref.rows)
            if (static_cast<int>(row[0]) == set)
                expected.push_back(row[2]);
        // Must stop the test on failure: the code below dereferences the maximum and reads
        // expected up to index 2 n.
        ASSERT_EQ(static_cast<int>(expected.size()), 2 * n + 1);
        const double top = *std::max_element(expected.begin(), expected.end());
        testutil::WorstRow worst("hires", 1e-8);
        for (int f = 0; f <= 2 * n; ++f) {
            // Both sides are divided by the largest expected value, which makes the absolute limit
            // 1e-8 relative to the spectrum's peak.
            worst.addAbs(std::to_string(f), s.spec[static_cast<std::size_t>(f + 1)] / top,
                         expected[static_cast<std::size_t>(f)] / top);
            EXPECT_EQ(s.dof[static_cast<std::size_t>(f + 1)], 4.0);
        }
        EXPECT_TRUE(worst.check());
        EXPECT_EQ(s.spec[0], -7.0); // results are 1-based
    }
}

TEST(Multitaper, SinusoidPeaksAtItsBin)
{
    const int n = 256, klen = 4 * n;
    // Both calls are needed to make the noise repeatable: a spare normal value left by an earlier
    // test would otherwise be used first.
    setrandomseed(-2);
    resetnormalspare(0);
    TarrayE x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = std::sin(2.0 * 3.141592653589793 * 0.125 * i) + 0.5 * randomnormal();
    const Tapers t = makeTapers(n, 5);
    // 0.125 * 1024 = 128, a whole number, so the sinusoid falls exactly on a bin, at index 129.
    const int bin = static_cast<int>(0.125 * klen) + 1; // 1-based index of 0.125 cycles per sample
    for (int kind : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const Spectrum s = spectrum(x, t, kind, klen);
        // The search skips the unused element 0, but the distance is taken from begin(), so the
        // result is already the 1-based index.
        const auto peak = [](const TarrayE& v) {
            return static_cast<int>(std::max_element(v.begin() + 1, v.end()) - v.begin());
        };
        EXPECT_EQ(peak(s.fstat), bin);
        EXPECT_EQ(peak(s.spec), bin);
        for (std::size_t f = 1; f < s.dof.size(); ++f) {
            EXPECT_GT(s.dof[f], 0.0);
            // With five tapers the limit is 4 for kind 1 and 2 * 5 * 1.1 = 11 for kind 2.
            EXPECT_LE(s.dof[f], kind == 1 ? 4.0 : 2.0 * 5.0 * 1.1);
        }
    }
}

TEST(Multitaper, ZeroWindowAndOtherKinds)
{
    const Tapers t = makeTapers(64, 4);
    const TarrayE zero(64, 0.0);
    base::RecordingSink sink;
    // Messages go to sink from here on, so the test can count them.
    base::ScopedMessageSink scope(sink);
    // Kind 1: one message for all the non-positive sums, then the F statistic fails.
    try {
        spectrum(zero, t, 1, 256);
        ADD_FAILURE() << "no error";
    } catch (const NumericError& e) {
        EXPECT_STREQ(e.what(), kInvalidOperation);
    }
    // A single text is expected although klen = 256 has 129 frequencies.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kHiresSqrtProblem});
    // Kind 2: the adaptive estimate fails at once.
    sink.messages.clear();
    // The sink was emptied just before, so the check that follows sees only what this call
    // reports.
    EXPECT_THROW(spectrum(zero, t, 2, 256), NumericError);
    EXPECT_TRUE(sink.messages.empty());
    // Another kind writes nothing.
    TarrayE x(64);
    for (int i = 0; i < 64; ++i)
        x[static_cast<std::size_t>(i)] = std::cos(0.3 * i);
    const Spectrum s = spectrum(x, t, 3, 256);
    for (double v : s.spec)
        EXPECT_EQ(v, -7.0);
    // spectrum starts fstat as a copy of spec, so equality here means that fstat kept its -7.0
    // too.
    EXPECT_EQ(s.fstat, s.spec);
}

TEST(Multitaper, TransformsAndHelpers)
{
    // fftreal then its inverse gives the input times klen / 2.
    const int klen = 64;
    // Values occupy 1 to klen; element 0 is only padding.
    TarrayE d(static_cast<std::size_t>(klen + 1), 0.0), orig;
    for (int i = 1; i <= klen; ++i)
        d[static_cast<std::size_t>(i)] = std::sin(0.7 * i) + 0.1 * i;
    orig = d;
    fftreal(d, klen, 1);
    fftreal(d, klen, -1);
    // The pair of calls does not normalise: with klen = 64 each value comes back 32 times as
    // large.
    for (int i = 1; i <= klen; ++i)
        EXPECT_NEAR(d[static_cast<std::size_t>(i)], orig[static_cast<std::size_t>(i)] * klen / 2, 1e-11);

    // The padded transform's layout against the sums it stands for.
    TarrayE in = {1.0, 2.0, -1.0, 0.5, 3.0};
    // One element longer than the transform of 16; the checks below read elements 0 to 15.
    TarrayE out(static_cast<std::size_t>(17), 9.0);
    fftrealpadded(in, 5, 16, out);
    for (int f = 0; f <= 8; ++f) {
        double re = 0.0, im = 0.0;
        for (int j = 0; j < 5; ++j) {
            re += in[static_cast<std::size_t>(j)] * std::cos(2.0 * 3.141592653589793 * j * f / 16);
            im += in[static_cast<std::size_t>(j)] * std::sin(2.0 * 3.141592653589793 * j * f / 16);
        }
        if (f == 0) {
            EXPECT_NEAR(out[0], re, 1e-12);
        } else if (f == 8) {
            // At f = 0 and f = 8 the sine sums vanish, so these two real values share the first
            // pair, out[0] and out[1]. The other frequencies hold cosine and sine sums at 2 f and
            // 2 f + 1.
            EXPECT_NEAR(out[1], re, 1e-12);
        } else {
            EXPECT_NEAR(out[static_cast<std::size_t>(2 * f)], re, 1e-12) << f;
            EXPECT_NEAR(out[static_cast<std::size_t>(2 * f + 1)], im, 1e-12) << f;
        }
    }

    TarrayE z = {1, 2, 3, 4, 5};
    // The start index is included and the end index is not: elements 1 and 2 are cleared, element
    // 3 keeps its 4.
    zerorange(z, 1, 3);
    EXPECT_EQ(z, (TarrayE{1, 0, 0, 4, 5}));
}

TEST(Multitaper, TridiagonalRoutinesOnASplitMatrix)
{
    // Two blocks (rows 1-3 and 4-5, joined by a negligible element) whose
    // eigenvalues interleave: block 1 has 2 - sqrt(2), 2, 2 + sqrt(2); block 2
    // has d +- 0.5.
    const auto matrix = [](double d45, TarrayE& d, TarrayE& e, TarrayE& e2) {
        d = {0, 2, 2, 2, d45, d45};
        e = {0, 0, -1, -1, 1e-18, 0.5};
        e2.assign(6, 0.0);
        for (int i = 1; i <= 5; ++i)
            e2[static_cast<std::size_t>(i)] = e[static_cast<std::size_t>(i)] * e[static_cast<std::size_t>(i)];
    };
    TarrayE d, e, e2, w(4);
    TarrayI ind(4);
    int ierr = 7;
    // With d = 1.5 the third and fourth smallest are both 2: the upper end of
    // the index range cannot be separated.
    matrix(1.5, d, e, e2);
    tridiagbisect(5, 0.0, d, e, e2, 1, 3, w, ind, ierr);
    EXPECT_EQ(ierr, 3 * 5 + 2);

    // The eigenvalues are now about 0.586, 1.1, 2, 2.1 and 3.414, so the third and fourth differ.
    matrix(1.6, d, e, e2);
    tridiagbisect(5, 0.0, d, e, e2, 1, 3, w, ind, ierr);
    EXPECT_EQ(ierr, 0);
    // The negligible joint has been replaced by an exact zero, which the product T z below then
    // uses.
    EXPECT_EQ(e[4], 0.0);
    EXPECT_EQ(e2[4], 0.0);
    EXPECT_NEAR(w[1], 2.0 - std::sqrt(2.0), 1e-13);
    EXPECT_NEAR(w[2], 1.1, 1e-13);
    EXPECT_NEAR(w[3], 2.0, 1e-13);
    // ind gives the block each eigenvalue came from, and tridiaginvit receives it with the
    // eigenvalues.
    EXPECT_EQ(ind[1], 1);
    EXPECT_EQ(ind[2], 2);
    EXPECT_EQ(ind[3], 1);
    TarrayDD z(6, 4);
    tridiaginvit(5, d, e, e2, 3, w, ind, z, ierr);
    EXPECT_EQ(ierr, 0);
    // Each vector: unit length, zero outside its block, and T z = w z.
    for (int r = 1; r <= 3; ++r) {
        double len = 0.0;
        for (int i = 1; i <= 5; ++i)
            len += z[i][r] * z[i][r];
        EXPECT_NEAR(len, 1.0, 1e-12);
        for (int i = 1; i <= 5; ++i) {
            // Row i of T z: the diagonal term plus the neighbours that exist, so rows 1 and 5 have
            // only one.
            double tz = d[static_cast<std::size_t>(i)] * z[i][r];
            if (i > 1)
                tz += e[static_cast<std::size_t>(i)] * z[i - 1][r];
            if (i < 5)
                tz += e[static_cast<std::size_t>(i + 1)] * z[i + 1][r];
            EXPECT_NEAR(tz, w[static_cast<std::size_t>(r)] * z[i][r], 1e-10) << r << "," << i;
        }
    }
    // Vector 1 belongs to block 1 and vector 2 to block 2, so each must be exactly zero in the
    // other's rows.
    EXPECT_EQ(z[4][1], 0.0);
    EXPECT_EQ(z[1][2], 0.0);
}

} // namespace
