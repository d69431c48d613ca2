#include "multivariate/boxm.h"

#include "base/messages.h"
#include "multivariate/distperm.h"
#include "numlib/cellchecks.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace multivariate::boxm {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A group determinant at most this part of the product of its variances is
// taken as zero.
constexpr double kSingularRelative = 1e-12;

// The group covariance pass of one assignment, in work space allocated once.
class Pass {
public:
    explicit Pass(const Input& in)
        : m_in(in), m_S(in.p + 1, in.p + 1), m_P(in.p + 1, in.p + 1), m_lu(in.p + 1, in.p + 1),
          m_mean(static_cast<std::size_t>(in.p) + 1), m_indx(static_cast<std::size_t>(in.p) + 1)
    {
    }
    // L, T1, T2 and the pooled matrix of `labels`; 0, or the first group
    // whose covariance determinant is zero or less (or has a zero row), which
    // would leave L undefined.
    std::int32_t run(const TarrayI& labels)
    {
        const std::int32_t n = m_in.n, r = m_in.p, g = m_in.groups;
        T1 = T2 = L = 0;
        for (std::int32_t a = 1; a <= r; ++a)
            std::fill_n(m_P[a].data(), r + 1, 0.0);
        for (std::int32_t grp = 1; grp <= g; ++grp) {
            std::int32_t ni = 0;
            std::fill(m_mean.begin(), m_mean.end(), 0.0);
            for (std::int32_t i = 1; i <= n; ++i)
                if (labels[static_cast<std::size_t>(i)] == grp) {
                    ++ni;
                    for (std::int32_t j = 1; j <= r; ++j)
                        m_mean[static_cast<std::size_t>(j)] += m_in.x[i][j];
                }
            if (ni > 1) {
                T1 += 1.0 / (ni - 1);
                T2 += 1.0 / ((ni - 1.0) * (ni - 1.0));
            }
            for (std::int32_t j = 1; j <= r; ++j)
                m_mean[static_cast<std::size_t>(j)] /= ni;
            for (std::int32_t a = 1; a <= r; ++a)
                for (std::int32_t b = 1; b <= r; ++b) {
                    double s = 0;
                    if (ni > 1) {
                        for (std::int32_t i = 1; i <= n; ++i)
                            if (labels[static_cast<std::size_t>(i)] == grp)
                                s += (m_in.x[i][a] - m_mean[static_cast<std::size_t>(a)]) *
                                     (m_in.x[i][b] - m_mean[static_cast<std::size_t>(b)]);
                        s /= ni - 1;
                    }
                    m_S[a][b] = s;
                }
            if (n > g)
                for (std::int32_t a = 1; a <= r; ++a)
                    for (std::int32_t b = 1; b <= r; ++b)
                        m_P[a][b] += (ni - 1) * m_S[a][b] / (n - g);
            for (std::int32_t a = 1; a <= r; ++a)
                std::copy_n(m_S[a].data(), r + 1, m_lu[a].data());
            // A singular matrix's determinant is a rounding error of either
            // sign: a determinant below a small part of the product of the
            // variances (its largest possible value) counts as zero.
            double bound = 1;
            for (std::int32_t a = 1; a <= r; ++a)
                bound *= m_S[a][a];
            double d = 0;
            if (!det(m_lu, r, m_indx, d) || !(d > kSingularRelative * bound))
                return grp;
            L += (ni - 1) * std::log(d);
        }
        return 0;
    }
    // The determinant of the pooled matrix; false on a zero row.
    bool pooled(double& d)
    {
        for (std::int32_t a = 1; a <= m_in.p; ++a)
            std::copy_n(m_P[a].data(), m_in.p + 1, m_lu[a].data());
        return det(m_lu, m_in.p, m_indx, d);
    }
    double T1 = 0, T2 = 0, L = 0;

private:
    const Input& m_in;
    TarrayDD m_S, m_P, m_lu;
    std::vector<double> m_mean;
    TarrayI m_indx;
};

std::string groupName(const Input& in, std::int32_t g)
{
    return g >= 1 && static_cast<std::size_t>(g) <= in.names.size() ? in.names[static_cast<std::size_t>(g - 1)]
                                                                    : std::to_string(g);
}

} // namespace

std::string groupTooSmall(const std::string& group, std::int32_t rows)
{
    return "Group " + group + " has fewer than " + std::to_string(rows) +
           " rows (one more than the number of variables)";
}

std::string groupNotPositive(const std::string& group)
{
    return "Non-positive determinant of the covariance matrix of group " + group;
}

std::string reassignedNotPositive(const std::string& group)
{
    return "Non-positive determinant of the covariance matrix of group " + group + " in a random reassignment";
}

std::string check(const Input& in)
{
    if (in.n < 4 || in.p < 2)
        return kTooSmall;
    if (in.groups < 2)
        return base::kTwoGroupsRequired;
    if (numlib::anymissing(in.x, in.n, in.p))
        return base::kMissingNotSupported;
    // A row without a group would count in the pooled matrix and be shuffled
    // into the groups in the Monte Carlo test.
    for (std::int32_t i = 1; i <= in.n; ++i) {
        const std::int32_t g = in.labels[static_cast<std::size_t>(i)];
        if (g < 1 || g > in.groups)
            return distperm::kMissingGroup;
    }
    // A covariance matrix of fewer than p + 1 rows is singular: its
    // determinant is 0 or a rounding error of either sign.
    std::vector<std::int32_t> size(static_cast<std::size_t>(in.groups) + 1, 0);
    for (std::int32_t i = 1; i <= in.n; ++i) {
        const std::int32_t g = in.labels[static_cast<std::size_t>(i)];
        if (g >= 1 && g <= in.groups)
            ++size[static_cast<std::size_t>(g)];
    }
    for (std::int32_t g = 1; g <= in.groups; ++g)
        if (size[static_cast<std::size_t>(g)] < in.p + 1)
            return groupTooSmall(groupName(in, g), in.p + 1);
    return {};
}

bool det(TarrayDD& a, std::int32_t n, TarrayI& indx, double& value)
{
    double sign = 1;
    if (!numlib::ludecomp(a, n, indx, sign))
        return false;
    value = sign;
    for (std::int32_t j = 1; j <= n; ++j)
        value *= a[j][j];
    return true;
}

double cumf(double f, double dfn, double dfd)
{
    double x = dfd / (dfd + dfn * f);
    if (x > 0.5)
        x = 1 - dfn * f / (dfd + dfn * f);
    return numlib::incbeta(dfd / 2, dfn / 2, x);
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result res;
    res.error = check(in);
    if (!res.error.empty())
        return res;
    const std::int32_t n = in.n, r = in.p, g = in.groups;
    Pass pass(in);
    TarrayI labels(in.labels.begin(), in.labels.begin() + n + 1);
    double dP = 0;
    if (const std::int32_t bad = pass.run(labels); bad > 0) {
        res.error = groupNotPositive(groupName(in, bad));
        return res;
    }
    if (!pass.pooled(dP)) {
        res.error = kSingular;
        return res;
    }
    if (dP <= 0) {
        res.error = kNonPositive;
        return res;
    }
    res.M = (n - g) * std::log(dP) - pass.L;
    res.df1 = (g - 1) * r * (r + 1) / 2.0;
    const double c1 = (2.0 * r * r + 3 * r - 1) / (6.0 * (r + 1) * (g - 1)) * (pass.T1 - 1.0 / (n - g));
    const double c2 = (r - 1.0) * (r + 2) / (6.0 * (g - 1)) * (pass.T2 - 1.0 / ((n - g) * static_cast<double>(n - g)));
    // Box's F approximation in its two forms: c2 > c1^2 scales M directly;
    // otherwise (small equal groups, for one) M is set against its bound b.
    res.df2 = (res.df1 + 2) / std::abs(c2 - c1 * c1);
    if (c2 >= c1 * c1) {
        res.F = res.M * (1 - c1 - res.df1 / res.df2) / res.df1;
    } else {
        const double b = res.df2 / (1 - c1 + 2 / res.df2);
        res.F = res.df2 * res.M / (res.df1 * (b - res.M));
    }
    // An F of zero or less (or M at or beyond the bound b) is no F
    // approximation at all.
    if (res.F > 0 && std::isfinite(res.F))
        res.p = cumf(res.F, res.df1, res.df2);
    else
        res.F = res.p = kNaN;

    // The reassignments drawn in the serial order, each one's M on some core;
    // the count then stops, as the serial loop did, at the first one whose
    // matrices fail (the reassignments after it were drawn all the same).
    enum Outcome : char { kBelow, kHit, kFailed, kNotPositive, kGroupNotPositive };
    const std::int32_t R = std::max(options.replicates, 0);
    std::vector<char> outcome(static_cast<std::size_t>(R), kBelow);
    std::vector<std::int32_t> badGroup(static_cast<std::size_t>(R), 0);
    distperm::Progress steps(progress, R);
    distperm::eachPermutation(
        R, labels, [n](TarrayI& l) { distperm::fisheryates(l, n); },
        [&](std::int32_t k, const TarrayI& l) {
            Pass mine(in);
            double d = 0;
            char& o = outcome[static_cast<std::size_t>(k)];
            if (const std::int32_t bad = mine.run(l); bad > 0) {
                o = kGroupNotPositive;
                badGroup[static_cast<std::size_t>(k)] = bad;
            } else if (!mine.pooled(d)) {
                o = kFailed;
            } else if (d <= 0) {
                o = kNotPositive;
            } else {
                o = distperm::atleast((n - g) * std::log(d) - mine.L, res.M) ? kHit : kBelow;
            }
        },
        steps);
    std::int64_t count = 0;
    res.montecarlo = true;
    for (std::size_t k = 0; k < outcome.size(); ++k) {
        const char o = outcome[k];
        if (o == kFailed)
            res.warnings.push_back(kSingular);
        if (o == kGroupNotPositive)
            res.warnings.push_back(reassignedNotPositive(groupName(in, badGroup[k])));
        if (o == kFailed || o == kNotPositive || o == kGroupNotPositive) {
            res.montecarlo = false;
            break;
        }
        count += o == kHit ? 1 : 0;
    }
    res.pmc = numlib::montecarlop(count, options.replicates);

    numlib::ReportWriter w;
    w.text("<b>Box\u00b4s <i>M</i> test</b><br><br>");
    w.text("<b>Box\u00b4s <i>M</i>:</b>").tab(150).num(res.M, 5).br();
    w.text("<b><i>F</i>:</b>").tab(150).num(res.F, 5).br();
    w.text("<b><i>df1; df2</i>:</b>").tab(150).num(res.df1, 5).text("; ").num(res.df2, 5).br();
    w.text("<b><i>p</i> (equal var-covar):</b>").tab(150).num(res.p, 5).br();
    if (res.montecarlo)
        w.text("<b>Monte Carlo <i>p</i>:</b>").tab(150).num(res.pmc, 5).br();
    else
        w.text("Monte Carlo test failed");
    res.report = std::move(w).str();
    return res;
}

} // namespace multivariate::boxm
