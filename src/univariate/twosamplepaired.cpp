/*
 * Pairs two columns by row, tests the differences in three ways and writes the results as report
 * text. pairedSamples filters the cells into a Paired, compute hands that to pairedttest, signtest
 * and wilcoxontest in turn, and report only formats the Result. Sample and rank arrays are 1-based
 * with a filler in slot 0. The tests rely on what pairedSamples ensures, N of at least 2 and N0 of
 * at least 1, and do not check it again.
 */
#include "univariate/twosamplepaired.h"

#include "base/refusals.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/samerows.h"
#include "numlib/specfun.h"
#include "univariate/onesample.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "univariate/twosample.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace univariate::twosamplepaired {

using base::Portion;
using base::step;
using numlib::ind;
using numlib::num;
using twosample::kExtremeTolerance;

namespace {

// Rows past the end of the stored cells read as MISSING, so such a pair is dropped instead of
// being read out of bounds.
inline double cellvalue(const numlib::Tcolumn& col, std::int32_t k)
{
    return k < static_cast<std::int32_t>(col.vec.size()) ? col.vec[k] : MISSING;
}

// Opens a bold and a font element; each heading that uses it has to close the font first, then the
// bold.
const char* const kBrownStart = "<b><font color=\"claBrown\">";

} // namespace

Selection pairedSamples(const numlib::Tcolumns* fetched)
{
    if (!fetched || fetched->numcolumns != 2 || fetched->columnlist.size() != 2)
        return {.pairs = {}, .error = base::kTwoColumns};
    const numlib::Tcolumn& a = *fetched->columnlist[0];
    const numlib::Tcolumn& b = *fetched->columnlist[1];
    if (!numlib::samerows(a, b))
        return {.pairs = {}, .error = kEqualCounts};
    Paired t;
    t.vec1.assign(1, 0.0);
    t.vec2.assign(1, 0.0);
    t.vec.assign(1, 0.0);
    t.vec0.assign(1, 0.0);
    for (std::int32_t k = 1; k <= a.nall; ++k) {
        const double x = cellvalue(a, k), y = cellvalue(b, k);
        // One missing cell drops the whole row, which keeps vec1, vec2 and vec parallel: an index
        // means the same pair in all three.
        if (x == MISSING || y == MISSING)
            continue;
        t.vec1.push_back(x);
        t.vec2.push_back(y);
        t.vec.push_back(x - y);
    }
    t.N = static_cast<std::int32_t>(t.vec.size()) - 1;
    // With a single pair the variance in pairedttest would be divided by N - 1 = 0.
    if (t.N < 2)
        return {.pairs = {}, .error = base::kMoreThanOnePair};
    for (std::int32_t k = 1; k <= t.N; ++k)
        if (t.vec[k] != 0.0)
            t.vec0.push_back(t.vec[k]);
    t.N0 = static_cast<std::int32_t>(t.vec0.size()) - 1;
    if (t.N0 == 0)
        return {.pairs = {}, .error = kIdentical};
    t.name1 = a.name;
    t.name2 = b.name;
    return {.pairs = std::move(t), .error = {}};
}

// Walks all 2^N sign patterns, with flipped as a binary counter. For differences 1 and 2, absD is
// 1.5 and the four means are 1.5, -0.5, 0.5 and -1.5, so the count is 2. The work doubles with
// each pair, and the shift that forms total needs N below 63; pairedttest stops at kMaxExactPairs.
std::int64_t exactsignflips(const TarrayE& vec1, const TarrayE& vec2, std::int32_t N, double absD,
                            const base::ProgressCallback& progress)
{
    if (N < 1)
        return 0;
    // The patterns are visited with pair N changing fastest, so that the
    // partial sums of pairs 1 .. j (in that order, as the plain sum adds
    // them) are redone only from the first pair that changed.
    std::vector<double> plus(static_cast<std::size_t>(N) + 1), minus(static_cast<std::size_t>(N) + 1);
    for (std::int32_t j = 1; j <= N; ++j) {
        plus[j] = vec1[j] - vec2[j];
        minus[j] = vec2[j] - vec1[j];
    }
    std::vector<unsigned char> flipped(static_cast<std::size_t>(N) + 1, 0);
    std::vector<double> partial(static_cast<std::size_t>(N) + 1, 0.0);
    for (std::int32_t j = 1; j <= N; ++j)
        partial[j] = partial[j - 1] + plus[j];
    // The observed pattern and its mirror image have a |mean| equal to absD, but rounding may put
    // them slightly below it; the relative tolerance still counts them.
    const double threshold = absD * (1.0 - kExtremeTolerance);
    const std::int64_t total = std::int64_t{1} << N;
    std::int64_t count = 0, visited = 0;
    for (;;) {
        if (std::fabs(partial[N] / N) >= threshold)
            ++count;
        if ((++visited & 0xFFFF) == 0)
            step(progress, visited, total);
        // Add one to the counter: flipped pairs at the end are cleared and the next pair to the
        // left is flipped. From 0 1 1 this gives 1 0 0 with j = 1; once all pairs were flipped, j
        // reaches 0 and the walk ends.
        std::int32_t j = N;
        while (j >= 1 && flipped[j]) {
            flipped[j] = 0;
            --j;
        }
        if (j == 0)
            break;
        flipped[j] = 1;
        for (std::int32_t i = j; i <= N; ++i)
            partial[i] = partial[i - 1] + (flipped[i] ? minus[i] : plus[i]);
    }
    return count;
}

std::int64_t wilcoxonmontecarlo(const TarrayE& ranks, const TarrayI& positive, std::int32_t N0, double W,
                                std::int32_t reps, const base::ProgressCallback& progress)
{
    // Ranks are halves of whole numbers: twice them are whole, and the rank
    // sums are added exactly in integers.
    std::vector<std::int64_t> rank2(static_cast<std::size_t>(N0) + 1, 0);
    std::vector<std::uint32_t> sign(static_cast<std::size_t>(N0) + 1, 0);
    std::int64_t total2 = 0;
    for (std::int32_t l = 1; l <= N0; ++l) {
        rank2[l] = static_cast<std::int64_t>(std::llround(2.0 * ranks[l]));
        sign[l] = positive[l] ? 1u : 0u;
        total2 += rank2[l];
    }
    const auto W2 = static_cast<std::int64_t>(std::llround(2.0 * W));
    std::vector<std::uint32_t> state(static_cast<std::size_t>(std::max(N0, 1)));
    numlib::PlatformStream random;
    std::int64_t count = 0;
    for (std::int32_t rep = 1; rep <= reps; ++rep) {
        random.states(state.data(), N0);
        std::int64_t w = 0;
        for (std::int32_t l = 1; l <= N0; ++l) {
            // A draw above one half keeps the sign, otherwise it is reversed;
            // the rank counts for W+ when the sign ends up positive.
            // (Masked rather than branched: the outcome is a coin flip.)
            const std::uint32_t keep = state[l - 1] > 0x80000000u ? 1u : 0u;
            // The xor is 1 for a positive difference kept or a negative one reversed; the mask is
            // then all ones and lets the rank through. Otherwise it is 0 and adds nothing.
            const std::int64_t mask = -static_cast<std::int64_t>(1u ^ keep ^ sign[l]);
            w += rank2[l] & mask;
        }
        // Ranks not in W+ belong to W-, so total2 - w is the doubled W-. With ranks 1, 2.5, 2.5
        // and 4, total2 is 20; a w of 7 leaves 13, and 13 is compared with W2.
        if (std::max(w, total2 - w) >= W2)
            ++count;
        if ((rep & 0xFF) == 0 || rep == reps)
            step(progress, rep, reps);
    }
    return count;
}

TtestResult pairedttest(const Paired& s, const base::ProgressCallback& progress)
{
    const std::int32_t N = s.N;
    TtestResult r;
    r.mean1 = numlib::meanvec(s.vec1);
    r.mean2 = numlib::meanvec(s.vec2);
    r.median1 = numlib::medianvec(s.vec1);
    r.median2 = numlib::medianvec(s.vec2);
    const double D = r.difference = numlib::meanvec(s.vec);
    double SS = 0.0;
    for (std::int32_t j = 1; j <= N; ++j)
        SS += (s.vec[j] - D) * (s.vec[j] - D);
    // Has to come before t, which divides by sd. The means, medians and difference are already
    // set; the test fields keep their defaults.
    if (numlib::constantvec(s.vec, N)) {
        r.zeroVariance = true;
        return r;
    }
    r.exact = N <= kMaxExactPairs;
    Portion enumeration(progress, 0.0, r.exact ? 0.8 : 0.0);
    Portion bayes(progress, r.exact ? 0.8 : 0.0, 1.0);

    const double sd = std::sqrt(SS / (N - 1));
    const double t = r.t = D / (sd / std::sqrt(static_cast<double>(N)));
    const double df = N - 1.0;
    // Two-tailed p of Student's t as a regularized incomplete beta function: t = 0 gives the
    // argument 1 and p = 1, and a growing |t| takes both toward 0.
    r.p = numlib::incbeta(df / 2.0, 0.5, df / (df + t * t));
    double q = 0.0;
    numlib::tquantile(0.975, N - 1, q);
    const double h = q * sd / std::sqrt(static_cast<double>(N));
    r.confLo = D - h;
    r.confHi = D + h;
    if (r.exact) {
        const std::int64_t count = exactsignflips(s.vec1, s.vec2, N, std::fabs(D), enumeration.callback());
        // The observed pattern is one of the 2^N, so this p does not reach 0. Differences 1 and 2
        // give 2 / 4 = 0.5.
        r.exactP = static_cast<double>(count) / static_cast<double>(std::int64_t{1} << N);
    }
    r.lnBayes = twosample::bayesttest(t, N, N - 1.0, bayes.callback());
    bayes.check();
    return r;
}

SignResult signtest(const Paired& s)
{
    std::int32_t pos = 0, neg = 0;
    for (std::int32_t l = 1; l <= s.N0; ++l) {
        if (s.vec0[l] > 0.0)
            ++pos;
        else
            ++neg;
    }
    // For a binomial count with chance one half, the incbeta call below is the probability of r or
    // more out of N0. 7 positive and 1 negative give 9/256, doubled to about 0.070; 4 and 4 give
    // 163/256, whose double is cut to 1.
    const std::int32_t r = std::max(pos, neg);
    const double x = numlib::incbeta(r, s.N0 - r + 1.0, 0.5);
    // r is the larger count, so x is the upper tail of the more frequent sign;
    // when the counts are balanced it passes one half and the p value is 1.
    return {r, std::min(1.0, 2.0 * x)};
}

WilcoxonResult wilcoxontest(Paired& s, const base::ProgressCallback& progress)
{
    const std::int32_t N0 = s.N0;
    WilcoxonResult r;
    r.N0 = N0;
    TarrayE a(static_cast<std::size_t>(N0) + 1, 0.0);
    for (std::int32_t l = 1; l <= N0; ++l)
        a[l] = std::fabs(s.vec0[l]);
    // vec0 is carried along in the sort so that each sign stays with its absolute value. rankties
    // then turns the sorted values into ranks, ties sharing their mean: 1, 2, 2, 3 become 1, 2.5,
    // 2.5, 4.
    numlib::heapsortpair(N0, a, s.vec0);
    double T = 0.0;
    numlib::rankties(N0, a, T);
    TarrayI positive(static_cast<std::size_t>(N0) + 1, 0);
    double wplus = 0.0, wminus = 0.0;
    for (std::int32_t l = 1; l <= N0; ++l) {
        positive[l] = s.vec0[l] > 0.0 ? 1 : 0;
        if (positive[l])
            wplus += a[l];
        else
            wminus += a[l];
    }
    const double W = r.W = std::max(wplus, wminus);
    const double n0 = N0;
    // W+ and W- add up to N0 (N0 + 1) / 2, so E is half of that and the larger sum W is not below
    // it: z is not negative. Ties lower the variance: ranks 1, 2.5, 2.5, 4 have T = 6 and V = 7.5
    // - 0.125 = 7.375.
    const double E = n0 * (n0 + 1.0) / 4.0;
    const double V = n0 * (n0 + 1.0) * (2.0 * n0 + 1.0) / 24.0 - T / 48.0;
    r.z = (W - E) / std::sqrt(V);
    r.p = numlib::erfcomp(std::fabs(r.z) / std::sqrt(2.0));

    r.exact = N0 <= kMaxExactPairs;
    Portion mc(progress, 0.0, r.exact ? 0.7 : 1.0);
    Portion enumeration(progress, 0.7, 1.0);
    const std::int64_t count = wilcoxonmontecarlo(a, positive, N0, W, kWilcoxonReplicates, mc.callback());
    r.monteCarloP = numlib::montecarlop(count, kWilcoxonReplicates);
    if (r.exact) {
        // The one-sample window's enumeration of the sign patterns.
        std::vector<bool> signs(static_cast<std::size_t>(N0) + 1, false);
        for (std::int32_t l = 1; l <= N0; ++l)
            signs[l] = positive[l] != 0;
        // wilcoxonexact is given no callback, so this share can only jump from its start to its
        // end.
        enumeration.step(0, 1);
        r.exactP = onesample::wilcoxonexact(a, signs, W);
        enumeration.step(1, 1);
    }
    return r;
}

// s is not const because wilcoxontest reorders vec0; a caller that needs the row order afterwards
// passes a copy. signtest only counts signs, so that order does not matter to it.
Result compute(Paired& s, const base::ProgressCallback& progress)
{
    Result r{.name1 = s.name1, .name2 = s.name2, .N = s.N, .ttest = {}, .sign = {}, .wilcoxon = {}};
    Portion ttest(progress, 0.0, 0.3);
    r.ttest = pairedttest(s, ttest.callback());
    ttest.check();
    r.sign = signtest(s);
    Portion wilcoxon(progress, 0.3, 1.0);
    r.wilcoxon = wilcoxontest(s, wilcoxon.callback());
    wilcoxon.check();
    return r;
}

namespace {

std::string ttestSection(const Result& result)
{
    const TtestResult& r = result.ttest;
    std::string out = twosample::names(result.name1, result.name2, 200);
    out += "<b>N:</b>" + ind(110) + std::to_string(result.N) + "<br>";
    out += "<b>Mean:</b>" + ind(110) + num(r.mean1) + ind(200) + "<b>Mean:</b>" + ind(320) + num(r.mean2) + "<br>";
    out += "<b>Median:</b>" + ind(110) + num(r.median1) + ind(200) + "<b>Median:</b>" + ind(320) + num(r.median2) +
           "<br><br>";
    // The interval, t, p and Bayes factor still hold their defaults here, so return before they
    // are printed as results.
    if (r.zeroVariance)
        return out + "Zero variance in difference - t test aborted<br><br>";
    out += std::string(kBrownStart) + "t test</font></b><br>";
    out += "<b>Mean difference:</b>" + ind(110) + num(r.difference) + ind(200) + "<b>95% conf.:</b>" + ind(320) + "(" +
           num(r.confLo) + " " + num(r.confHi) + ")<br>";
    out += "<i><b>t :</b></i>" + ind(110) + num(r.t) + ind(200) + "<b><i>p</i> (same mean):</b>" + ind(320) + num(r.p) +
           "<br>";
    // The 22 in the text is kMaxExactPairs written out, here and in wilcoxonSection; text and
    // constant must change together.
    if (r.exact)
        out += "<b>Exact:</b>" + ind(200) + "<b><i>p</i> (same mean):</b>" + ind(320) + num(r.exactP) + "<br><br>";
    else
        out += "Exact test not executed (N>22)<br><br>";
    out += "<b>Bayes factor:</b>" + ind(110) + numlib::formatfromlog(r.lnBayes, 4) + "<br>" +
           twosample::bayesverdict(r.lnBayes) + "<br><br>";
    return out;
}

std::string signSection(const SignResult& r)
{
    return std::string(kBrownStart) + "Sign test</font></b><br><i><b>r :</b></i>" + ind(110) + std::to_string(r.r) +
           ind(200) + "<b><i>p</i> (same median):</b>" + ind(320) + num(r.p) + "<br><br>";
}

std::string wilcoxonSection(const WilcoxonResult& r)
{
    std::string out = std::string(kBrownStart) + "Wilcoxon test</font>";
    if (r.N0 < 6)
        out += " (normal approximation inaccurate)";
    out += " :</b><br>";
    out += "<b><i>W :</i></b>" + ind(110) + num(r.W) + "<br>";
    out += "<b>Normal appr. <i>z :</i></b>" + ind(110) + num(r.z) + ind(200) + "<b><i>p</i> (same median):</b>" +
           ind(320) + num(r.p) + "<br>";
    out += "<b>Monte Carlo (n=99999):</b>" + ind(200) + "<b><i>p</i> (same median):</b>" + ind(320) +
           num(r.monteCarloP) + "<br>";
    if (r.exact)
        out += "<b>Exact:</b>" + ind(200) + "<b><i>p</i> (same median):</b>" + ind(320) + num(r.exactP) + "<br>";
    else
        out += "Exact test not executed (N>22)<br>";
    return out;
}

} // namespace

// The sign and Wilcoxon sections are written even when the t test was aborted for zero variance.
std::string report(const Result& r)
{
    return ttestSection(r) + signSection(r.sign) + wilcoxonSection(r.wilcoxon);
}

} // namespace univariate::twosamplepaired
