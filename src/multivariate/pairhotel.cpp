/*
 * Tests whether paired rows of two groups differ in their mean vector, working on the differences
 * within each pair. compute refuses what check rejects, pairs the rows by their order within each
 * group, and passes the differences with a sign per pair to T2, which gives the statistic. All
 * signs at +1 give the observed value behind the F test; with few pairs the same T2 object then
 * runs through every sign pattern for the exact p.
 */
#include "multivariate/pairhotel.h"

#include "base/messages.h"
#include "multivariate/distperm.h"
#include "multivariate/routineerror.h"
#include "numlib/cellchecks.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "numlib/teststat.h"

#include <vector>

namespace multivariate::pairhotel {

namespace {

// T^2 of n difference vectors, in work space allocated once.
class T2 {
public:
    // The arrays have one extra row and column because indices run from 1.
    T2(std::int32_t n, std::int32_t p)
        : m_n(n), m_p(p), m_S(p + 1, p + 1), m_b(p + 1, 2), m_mean(static_cast<std::size_t>(p) + 1)
    {
    }
    // d[1..n][1..p], each row times its sign; false when the inversion failed.
    bool of(const TarrayDD& d, const std::vector<double>& sign, double& t2)
    {
        const std::int32_t n = m_n, p = m_p;
        for (std::int32_t j = 1; j <= p; ++j) {
            double s = 0;
            for (std::int32_t k = 1; k <= n; ++k)
                s += sign[static_cast<std::size_t>(k)] * d[k][j];
            m_mean[static_cast<std::size_t>(j)] = s / n;
        }
        // The covariance is rebuilt in full on each call, since the inversion below overwrites
        // m_S.
        for (std::int32_t a = 1; a <= p; ++a)
            for (std::int32_t b = 1; b <= p; ++b) {
                double s = 0;
                for (std::int32_t k = 1; k <= n; ++k)
                    s += (sign[static_cast<std::size_t>(k)] * d[k][a] - m_mean[static_cast<std::size_t>(a)]) *
                         (sign[static_cast<std::size_t>(k)] * d[k][b] - m_mean[static_cast<std::size_t>(b)]);
                m_S[a][b] = s / (n - 1);
            }
        int err = 0;
        // After this m_S holds the inverse; m_b only fills the right-hand side the routine asks
        // for and is not read afterwards.
        numlib::gaussjordan(m_S, p, m_b, 1, err, false);
        if (err != 0)
            return false;
        // The quadratic form of the mean vector with the inverted covariance, scaled by n below.
        double q = 0;
        for (std::int32_t a = 1; a <= p; ++a) {
            double s = 0;
            for (std::int32_t b = 1; b <= p; ++b)
                s += m_S[a][b] * m_mean[static_cast<std::size_t>(b)];
            q += m_mean[static_cast<std::size_t>(a)] * s;
        }
        t2 = n * q;
        return true;
    }

private:
    std::int32_t m_n, m_p;
    TarrayDD m_S, m_b;
    std::vector<double> m_mean;
};

} // namespace

// The tests run from the general to the specific, and the first that fails gives the text. The
// group counts must be settled before pairs are compared with variables.
std::string check(const Input& in)
{
    if (in.n < 4 || in.p < 2)
        return kTooSmall;
    std::int32_t ma = 0, mb = 0;
    for (std::int32_t i = 1; i <= in.n; ++i) {
        ma += in.labels[static_cast<std::size_t>(i)] == 1;
        mb += in.labels[static_cast<std::size_t>(i)] == 2;
    }
    if (ma < 2 || mb < 2 || in.groups != 2)
        return kNotMarked;
    if (ma != mb)
        return kUnequal;
    // The covariance of n differences has rank at most n - 1, so it can be inverted only with more
    // pairs than columns; this also keeps df2 = n - p at 1 or more.
    if (ma <= in.p)
        return kTooManyVariables;
    if (numlib::anymissing(in.x, in.n, in.p))
        return base::kMissingNotSupported;
    return {};
}

Result compute(const Input& in, const base::ProgressCallback& progress)
{
    Result r;
    r.error = check(in);
    if (!r.error.empty())
        return r;
    // The k-th row marked 1 is paired with the k-th row marked 2, so the order of rows within each
    // group decides the pairs.
    std::vector<std::int32_t> first, second;
    for (std::int32_t i = 1; i <= in.n; ++i) {
        if (in.labels[static_cast<std::size_t>(i)] == 1)
            first.push_back(i);
        else if (in.labels[static_cast<std::size_t>(i)] == 2)
            second.push_back(i);
    }
    const auto n = static_cast<std::int32_t>(first.size());
    const std::int32_t p = in.p;
    r.n = n;
    TarrayDD d(n + 1, p + 1);
    for (std::int32_t k = 1; k <= n; ++k)
        for (std::int32_t j = 1; j <= p; ++j)
            d[k][j] =
                in.x[first[static_cast<std::size_t>(k - 1)]][j] - in.x[second[static_cast<std::size_t>(k - 1)]][j];
    std::vector<double> sign(static_cast<std::size_t>(n) + 1, 1.0);
    T2 t2(n, p);
    bool inverted = false;
    // A failed inversion ends the computation without a report, with the caught message if there
    // is one and the singular-matrix text otherwise.
    const std::string failed = firstError([&] { inverted = t2.of(d, sign, r.T2); });
    if (!inverted) {
        r.error = failed.empty() ? numlib::kGaussSingular : failed;
        return r;
    }
    r.df1 = p;
    r.df2 = n - p;
    // With 10 pairs and 2 columns, F is T2 * 8 / 18 on 2 and 8 degrees of freedom.
    r.F = r.T2 * (n - p) / ((n - 1.0) * p);
    // The upper tail of F as an incomplete beta; F = 0 makes the last argument 1 and so p = 1.
    r.p = numlib::incbeta((n - p) / 2.0, p / 2.0, (n - p) / ((n - p) + p * r.F));

    numlib::ReportWriter w;
    w.text("<b><i>T</i><sup>2</sup>:</b>").tab(120).num(r.T2, 5).br();
    w.text("<b><i>F</i>:</b>").tab(120).num(r.F, 5).br();
    w.text("<b>df1:</b>").tab(120).text(std::to_string(r.df1)).br();
    w.text("<b>df2:</b>").tab(120).text(std::to_string(r.df2)).br();
    w.text("<b><i>p</i> (same):</b>").tab(120).num(r.p, 5).br();
    if (n <= kExactPairs) {
        // Every sign pattern; pattern 0 is the observed arrangement.
        const std::int64_t patterns = std::int64_t{1} << n;
        std::int64_t count = 0;
        r.exact = true;
        for (std::int64_t s = 0; s < patterns; ++s) {
            // Bit k - 1 of s swaps the two rows of pair k by negating their difference: s = 5
            // flips pairs 1 and 3.
            for (std::int32_t k = 1; k <= n; ++k)
                sign[static_cast<std::size_t>(k)] = (s >> (k - 1)) & 1 ? -1.0 : 1.0;
            double t = 0;
            // A pattern whose inversion fails leaves the exact line out.
            if (!t2.of(d, sign, t)) {
                r.exact = false;
                break;
            }
            count += distperm::atleast(t, r.T2);
            if ((s + 1) % 1024 == 0)
                base::step(progress, s + 1, patterns);
        }
        // Flipping all signs leaves T2 unchanged, so patterns come in twos and 3 pairs cannot give
        // less than 2/8 = 0.25.
        if (r.exact) {
            // The observed pattern is one of those counted: a plain share.
            r.pexact = static_cast<double>(count) / static_cast<double>(patterns);
            w.text("<b>Exact <i>p</i> (same):</b>").tab(120).num(r.pexact, 4).br();
        }
    }
    r.report = std::move(w).str();
    return r;
}

} // namespace multivariate::pairhotel
