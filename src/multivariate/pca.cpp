/*
 * Runs a principal component analysis on the columns that follow the first envn supplementary
 * ones. compute() checks the sizes, copies and fills the active columns, lets groupRows() build
 * the grouped rows, then centres and, for a correlation matrix, standardises. The singular value
 * decomposition of the resulting rows gives loadings and eigenvalues, from which come the
 * component counts, the determinant, the correlations of the supplementary columns with the
 * scores, the bootstrap intervals and the report text. Matrices and eigenvalue vectors are indexed
 * from 1, with row, column or element 0 left as padding. The order matters: rows for resampling
 * are copied before centring, and loading signs are settled before scores or replicates use them.
 */
#include "multivariate/pca.h"

#include "base/largepages.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace multivariate::pca {

namespace {

// A missing cell is recognised by exact equality with MISSING. Arithmetic on such a cell would
// turn it into an ordinary number, so loops over data that may have gaps test a value before they
// change it.
bool present(double x)
{
    return x != MISSING;
}

// A zero matrix of rows x cols elements whose first touch faults large pages
// where the system offers them (a large table's copies are fresh memory).
TarrayDD freshmatrix(std::int32_t rows, std::int32_t cols)
{
    TarrayDD a(rows, cols);
    base::adviseLargePages(a.data(), sizeof(double) * static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    return a;
}

// Divides every column by sqrt(S / (n - 1)) over its present (centred) values;
// the first column whose divisor is 0, or 0 when there is none (the matrix is
// then partly divided).
std::int32_t standardise(TarrayDD& a, std::int32_t n, std::int32_t p)
{
    // Every column's sum of squares in one pass along the rows (each still
    // added in row order), then the columns before the first zero divisor.
    std::vector<double> ss(static_cast<std::size_t>(p) + 1, 0.0), divisor(static_cast<std::size_t>(p) + 1, 0.0);
    // Slot 0 of the three vectors is unused, so that the column number is the index. The count is
    // kept per column because columns may lack different numbers of values.
    std::vector<std::int32_t> count(static_cast<std::size_t>(p) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double* r = a.row(i);
        for (std::int32_t j = 1; j <= p; ++j)
            if (present(r[j])) {
                ss[static_cast<std::size_t>(j)] += r[j] * r[j];
                ++count[static_cast<std::size_t>(j)];
            }
    }
    // With four columns and no spread in the third, usable becomes 2: columns 1 and 2 are divided
    // and 3 is returned. Divisors after the break stay 0, which does no harm because the division
    // loop stops at usable.
    std::int32_t usable = p;
    for (std::int32_t j = 1; j <= p; ++j) {
        const auto c = count[static_cast<std::size_t>(j)];
        // A column with one present value or none would divide by zero or less, so it gets divisor
        // 0 and counts as having no variance. The sum is taken about 0, hence the need for centred
        // input.
        divisor[static_cast<std::size_t>(j)] = c > 1 ? std::sqrt(ss[static_cast<std::size_t>(j)] / (c - 1)) : 0.0;
        if (divisor[static_cast<std::size_t>(j)] == 0) {
            usable = j - 1;
            break;
        }
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        double* r = a.row(i);
        for (std::int32_t j = 1; j <= usable; ++j)
            if (present(r[j]))
                r[j] /= divisor[static_cast<std::size_t>(j)];
    }
    return usable == p ? 0 : usable + 1;
}

// Result of correlation(). When defined is false, fewer than two rows had both values or one side
// had no spread, and r means nothing.
struct Spread {
    bool defined = false;
    double r = 0;
};

// Pearson correlation of u[.][un] and v[.][vn] over rows 1..M where both are present.
Spread correlation(const TarrayDD& u, const TarrayDD& v, std::int32_t M, std::int32_t un, std::int32_t vn)
{
    // The first pass gathers sums over the complete pairs, the second the squares about the means
    // of those same pairs. For x = 1, 2, 3 and y = 2, 4, 6 the covariance is (3 * 28 - 6 * 12) /
    // (3 * 2) = 2, the standard deviations are 1 and 2, and r is 1.
    double sx = 0, sy = 0, sxy = 0;
    std::int32_t a = 0;
    for (std::int32_t i = 1; i <= M; ++i) {
        const double x = u[i][un], y = v[i][vn];
        if (present(x) && present(y)) {
            sx += x;
            sy += y;
            sxy += x * y;
            ++a;
        }
    }
    if (a < 2)
        return {};
    // The cast makes the product of the counts a double; as 32-bit integers it would overflow from
    // about 46,000 rows.
    const double c = (a * sxy - sx * sy) / (static_cast<double>(a) * (a - 1));
    const double mx = sx / a, my = sy / a;
    double ssx = 0, ssy = 0;
    for (std::int32_t i = 1; i <= M; ++i) {
        const double x = u[i][un], y = v[i][vn];
        if (present(x) && present(y)) {
            ssx += (x - mx) * (x - mx);
            ssy += (y - my) * (y - my);
        }
    }
    // The means above come from complete pairs, so a column that varies as a whole can still be
    // constant here, for example when its only differing value faces a missing one.
    if (ssx == 0 || ssy == 0)
        return {};
    return {true, c / (std::sqrt(ssx / (a - 1)) * std::sqrt(ssy / (a - 1)))};
}

// How well replicate axis a agrees with reference axis b: the Pearson
// correlation of the loading vectors, or their cosine where either has no
// spread (its correlation with another column would be noise).
double agreement(const LoadingColumn& a, const LoadingColumn& b, std::int32_t p)
{
    // The flat test comes first because loadingCorrelation() refuses only an exactly zero spread,
    // while a flat column may keep a tiny spread made of rounding errors.
    if (!a.flat && !b.flat)
        if (const auto r = loadingCorrelation(a, b, p))
            return *r;
    double sxy = 0;
    for (std::size_t j = 0; j < a.v.size(); ++j)
        sxy += a.v[j] * b.v[j];
    // A vector of zeros has no direction, so its agreement is 0 rather than a division by zero.
    return a.sq > 0 && b.sq > 0 ? sxy / std::sqrt(a.sq * b.sq) : 0.0;
}

void swapColumns(TarrayDD& v, std::int32_t rows, std::int32_t a, std::int32_t b)
{
    for (std::int32_t i = 1; i <= rows; ++i)
        std::swap(v[i][a], v[i][b]);
}

// Correlation matrix of the columns of X[1..nrow][1..p]: the columns are
// centred into contiguous vectors first, so that each pair is one pass.
TarrayDD correlationMatrix(const TarrayDD& X, std::int32_t nrow, std::int32_t p)
{
    const auto n = static_cast<std::size_t>(nrow);
    // Column j occupies elements (j - 1) * n to j * n - 1, counted from 0. There is no test for
    // missing cells here, so X must be complete.
    std::vector<double> cols(n * static_cast<std::size_t>(p));
    std::vector<double> ss(static_cast<std::size_t>(p) + 1, 0.0);
    for (std::int32_t j = 1; j <= p; ++j) {
        double* c = cols.data() + static_cast<std::size_t>(j - 1) * n;
        double s = 0;
        for (std::int32_t r = 1; r <= nrow; ++r)
            s += X[r][j];
        const double mean = s / nrow;
        double q = 0;
        for (std::size_t r = 0; r < n; ++r) {
            c[r] = X[static_cast<std::ptrdiff_t>(r) + 1][j] - mean;
            q += c[r] * c[r];
        }
        ss[static_cast<std::size_t>(j)] = q;
    }
    TarrayDD R(p + 1, p + 1);
    for (std::int32_t i = 1; i <= p; ++i) {
        R[i][i] = 1;
        const double* a = cols.data() + static_cast<std::size_t>(i - 1) * n;
        for (std::int32_t j = 1; j < i; ++j) {
            const double* b = cols.data() + static_cast<std::size_t>(j - 1) * n;
            double sab = 0;
            for (std::size_t r = 0; r < n; ++r)
                sab += a[r] * b[r];
            // The small term keeps a column without variance from dividing 0 by 0; its
            // correlations come out as 0. Both triangles are filled from one product.
            R[i][j] = R[j][i] =
                sab / (std::sqrt(ss[static_cast<std::size_t>(i)] * ss[static_cast<std::size_t>(j)]) + 1e-20);
        }
    }
    return R;
}

// The bootstrap of the rows of from[1..M][1..p] (imputed, not centred), the
// selection's columns envn + 1 .. of in.
void bootstrap(const TarrayDD& from, Result& r, std::int32_t B, bool correlation, const Input& in, std::int32_t envn,
               const base::ProgressCallback& progress)
{
    const std::int32_t M = r.M, p = r.p, nc = r.numcomp;
    // The bounds are allocated before the size check, so they exist with zeros even when the
    // bootstrap is refused or breaks off.
    r.booteiglo.assign(static_cast<std::size_t>(p) + 1, 0.0);
    r.booteighi.assign(static_cast<std::size_t>(p) + 1, 0.0);
    r.bootloadlo = TarrayDD(p + 1, p + 1);
    r.bootloadhi = TarrayDD(p + 1, p + 1);
    // Computed in double so that large counts cannot overflow. With 1000 replicates, 10 columns
    // and 10 components it is 8 * 1000 * 10 * 11 = 880,000 bytes. As nc never exceeds p, the
    // figure covers both stores below.
    const double bytes = 8.0 * static_cast<double>(B) * static_cast<double>(p) * (static_cast<double>(nc) + 1.0);
    if (bytes > kBootStoreLimit) {
        base::showError(kBootTooLarge);
        // r.error is left alone on this path, so compute() goes on to the sphericity text and only
        // the intervals are absent.
        return;
    }
    const auto uB = static_cast<std::size_t>(B);
    // perc[k - 1][i - 1] and load[((k - 1) p + j - 1) B + i - 1]
    std::vector<double> perc(static_cast<std::size_t>(nc) * uB);
    std::vector<double> load(static_cast<std::size_t>(nc) * static_cast<std::size_t>(p) * uB);
    TarrayDD sample(M + 1, p + 1), work(M + 1, p + 1), Vb(p + 1, p + 1);
    TarrayE w(static_cast<std::size_t>(p) + 1);
    auto& random = base::platformRandom();
    for (std::int32_t i = 1; i <= B; ++i) {
        // The counter moves only when B is a multiple of 100; for other values each call reports
        // 0.
        base::step(progress, B % 100 == 0 ? i - 1 : 0, B);
        for (std::int32_t row = 1; row <= M; ++row) {
            // Rows are drawn with replacement, so one row may occur several times in a sample and
            // another not at all. The added 1 skips the padding row.
            const std::int32_t s = 1 + random.random(M);
            std::copy(from[s].begin(), from[s].end(), sample[row].begin());
        }
        // A resample has its own means and standard deviations, so it is centred and scaled anew
        // instead of reusing those of the full data.
        centrePresent(sample, M, p);
        // Drawing the same few rows again and again can leave a column constant although the data
        // vary. The column found counts from the first active one, so envn is added to name it
        // within the selection.
        if (const std::int32_t j = correlation ? standardise(sample, M, p) : 0) {
            base::showError(zeroVarianceText(in, j + envn, true));
            return;
        }
        work = sample;
        int err = 0;
        std::fill(w.begin(), w.end(), 0.0);
        numlib::svdvalues(work, M, p, w, Vb, err, true);
        if (err != 0) {
            // Unlike the messages shown in this loop, this sets r.error, which makes compute()
            // return before it writes the sphericity text.
            r.error = numlib::kSvdNotConverged;
            return;
        }
        for (std::int32_t k = 1; k <= p; ++k)
            w[static_cast<std::size_t>(k)] = w[static_cast<std::size_t>(k)] * w[static_cast<std::size_t>(k)] / (M - 1);
        numlib::eigensort(w, Vb, p);
        // Replicate axes can trade places when eigenvalues lie close together. Matching them to
        // r.V ensures that store k collects values of the same component throughout; it must
        // follow the sort, and afterwards w need no longer be in descending order.
        matchaxes(w, Vb, r.V, p);
        double t = 0;
        // The total is taken after matching, over the nc axes paired with the reported components,
        // so that each replicate's percentages refer to that same set.
        for (std::int32_t k = 1; k <= nc; ++k)
            t += std::fabs(w[static_cast<std::size_t>(k)]);
        if (t == 0) {
            base::showError(kBootTotalVarianceZero);
            return;
        }
        for (std::int32_t k = 1; k <= nc; ++k) {
            perc[static_cast<std::size_t>(k - 1) * uB + static_cast<std::size_t>(i - 1)] =
                100 * w[static_cast<std::size_t>(k)] / t;
            // The replicates of one loading lie side by side, ready to be sorted. With p = 3 and B
            // = 1000, component 2, variable 1, replicate 5 lands at (1 * 3 + 0) * 1000 + 4 = 3004.
            for (std::int32_t j = 1; j <= p; ++j)
                load[(static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(p) + static_cast<std::size_t>(j - 1)) *
                         uB +
                     static_cast<std::size_t>(i - 1)] = Vb[j][k];
        }
    }
    // Named copies: the lambda below may not capture structured bindings (C++20 before clang 16).
    const std::pair<std::int32_t, std::int32_t> positions = percentilePositions(B);
    const std::int32_t lo = positions.first, hi = positions.second;
    TarrayE sorted(uB + 1);
    // Copies B values behind the padding element, sorts the copy and reads both bounds, so the
    // stores keep their order and one buffer serves every call.
    auto interval = [&](const double* values, double& low, double& high) {
        std::copy_n(values, uB, sorted.begin() + 1);
        numlib::heapsortvec(B, sorted);
        low = sorted[static_cast<std::size_t>(lo)];
        high = sorted[static_cast<std::size_t>(hi)];
    };
    for (std::int32_t k = 1; k <= nc; ++k) {
        interval(perc.data() + static_cast<std::size_t>(k - 1) * uB, r.booteiglo[static_cast<std::size_t>(k)],
                 r.booteighi[static_cast<std::size_t>(k)]);
        for (std::int32_t j = 1; j <= p; ++j)
            interval(load.data() + (static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(p) +
                                    static_cast<std::size_t>(j - 1)) *
                                       uB,
                     r.bootloadlo[j][k], r.bootloadhi[j][k]);
    }
    // Reached only after the whole set of replicates succeeded; the early returns above do not set
    // it, even though the bounds then hold zeros.
    r.bootDone = true;
}

} // namespace

Input inputOf(const numlib::Tmyarray& record)
{
    Input input;
    input.arr = record.arr;
    input.M = record.numrows;
    input.N = record.numcolumns;
    input.colnames = record.colnames;
    input.groups = record.group1nums;
    input.ngroups = record.numgroups1;
    input.groupnames = record.group1names;
    return input;
}

// A column without present values gives mean 0, the same as a true zero mean, so a caller that
// must tell them apart has to look at count.
double presentMean(const TarrayDD& a, std::int32_t n, std::int32_t j, std::int32_t& count)
{
    const numlib::PresentSum s = numlib::columnsum(a, n, j);
    count = s.count;
    return count > 0 ? s.sum / count : 0.0;
}

// Missing cells are neither counted nor changed, so they still equal MISSING afterwards. A column
// with no present value gets mean 0, which is never applied.
void centrePresent(TarrayDD& a, std::int32_t n, std::int32_t p)
{
    // Along the rows: the matrix is read twice, not once per column.
    const std::vector<numlib::PresentSum> sums = numlib::columnsums(a, n, p);
    std::vector<double> mean(static_cast<std::size_t>(p) + 1, 0.0);
    for (std::int32_t j = 1; j <= p; ++j) {
        const numlib::PresentSum& s = sums[static_cast<std::size_t>(j)];
        mean[static_cast<std::size_t>(j)] = s.count > 0 ? s.sum / s.count : 0.0;
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        double* r = a.row(i);
        for (std::int32_t j = 1; j <= p; ++j)
            if (present(r[j]))
                r[j] -= mean[static_cast<std::size_t>(j)];
    }
}

// The column is counted from 1 over the whole selection, supplementary columns included, so
// callers holding an active column number add envn first. An empty name counts as blank, since
// all_of holds on an empty range; column 3 then reads "3 of the selection".
std::string zeroVarianceText(const Input& in, std::int32_t column, bool replicate)
{
    std::string name;
    if (column >= 1 && column <= static_cast<std::int32_t>(in.colnames.size()))
        name = in.colnames[static_cast<std::size_t>(column - 1)];
    // The lambda takes unsigned char because isspace is undefined for negative values, which plain
    // char can yield for accented letters.
    const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    std::string text =
        std::string(kZeroVarianceInColumn) + " " + (blank ? std::to_string(column) + " of the selection" : name);
    return replicate ? text + kInReplicate : text;
}

// Group 0 means that no group is involved and leaves the group part out. A group or column number
// beyond the list of names leaves out just that name.
std::string noValuesText(const Input& in, std::int32_t column, std::int32_t group)
{
    std::string text = kNoValues;
    if (column >= 1 && column <= static_cast<std::int32_t>(in.colnames.size()))
        text += in.colnames[static_cast<std::size_t>(column - 1)];
    if (group > 0) {
        text += kInGroup;
        if (group <= static_cast<std::int32_t>(in.groupnames.size()))
            text += in.groupnames[static_cast<std::size_t>(group - 1)];
    }
    return text;
}

// Looks up the group by row number, so element 0 of groups is not used by data rows. Rows past the
// end of the list and numbers outside 1 to ngroups give 0, which means no group.
std::int32_t groupOfRow(const Input& in, std::int32_t i)
{
    if (i >= static_cast<std::int32_t>(in.groups.size()))
        return 0;
    const std::int32_t g = in.groups[static_cast<std::size_t>(i)];
    return g >= 1 && g <= in.ngroups ? g : 0;
}

// Returns an empty string on success and a message otherwise, in which case X has not been
// written. Rows that belong to no group do not enter any group mean.
std::string groupMatrix(const Input& in, const TarrayDD& arr, std::int32_t p, std::int32_t envn, GroupMode mode,
                        TarrayDD& X, std::int32_t& nrow)
{
    const std::int32_t M = in.M, ng = in.ngroups;
    nrow = M;
    TarrayDD means(ng + 1, p + 1);
    for (std::int32_t g = 1; g <= ng; ++g)
        for (std::int32_t j = 1; j <= p; ++j) {
            double s = 0;
            std::int32_t n = 0;
            // The rows are scanned once for each pair of group and column, so the time grows with
            // M * ng * p.
            for (std::int32_t i = 1; i <= M; ++i)
                if (groupOfRow(in, i) == g && present(arr[i][j])) {
                    s += arr[i][j];
                    ++n;
                }
            // A group with no value in a column has no mean to subtract or analyse, so the whole
            // request is refused and the column and group are named.
            if (n == 0)
                return noValuesText(in, j + envn, g);
            means[g][j] = s / n;
        }
    if (mode == GroupMode::Within) {
        X = arr;
        for (std::int32_t i = 1; i <= M; ++i) {
            const std::int32_t g = groupOfRow(in, i);
            // A row without a group keeps its original values at this point and is shifted only by
            // the overall centring below.
            if (g > 0)
                for (std::int32_t j = 1; j <= p; ++j)
                    if (present(X[i][j]))
                        X[i][j] -= means[g][j];
        }
        // Rows without a group can leave a column mean other than 0 after the group means are
        // removed, so the columns are centred again over all rows.
        centrePresent(X, M, p);
    } else {
        nrow = ng;
        // The group means themselves become the rows, hence nrow = ng. They are centred on their
        // plain average, whatever the group sizes: means 2 and 6 have average 4 and become -2 and
        // 2.
        X = std::move(means);
        for (std::int32_t j = 1; j <= p; ++j) {
            double s = 0;
            for (std::int32_t g = 1; g <= ng; ++g)
                s += X[g][j];
            for (std::int32_t g = 1; g <= ng; ++g)
                X[g][j] -= s / ng;
        }
    }
    return {};
}

// Call this while arr is filled but not yet centred: bootfrom is a copy of arr as it stands, and
// each replicate does its own centring. Resampling is offered only when groups are disregarded. In
// that mode X stays empty and the caller has to supply the rows.
GroupedRows groupRows(const Input& in, const TarrayDD& arr, std::int32_t M, std::int32_t p, std::int32_t envn,
                      GroupMode mode, std::int32_t bootn)
{
    GroupedRows g;
    g.boot = bootn > 0 && mode == GroupMode::Disregard;
    if (g.boot)
        g.bootfrom = arr;
    g.nrow = M;
    if (mode != GroupMode::Disregard)
        g.error = groupMatrix(in, arr, p, envn, mode, g.X, g.nrow);
    return g;
}

// X is taken by value, so the decomposition works on its own copy and a caller that is done with
// its matrix can move it in. The rows must already be centred and number at least two, because the
// eigenvalues are divided by nrow - 1. A false return means that d and V hold no usable result.
bool decomposeRows(TarrayDD X, std::int32_t nrow, std::int32_t p, TarrayE& d, TarrayDD& V, bool silent)
{
    d.assign(static_cast<std::size_t>(p) + 1, 0.0);
    V = TarrayDD(p + 1, p + 1);
    int err = 0;
    numlib::svdvalues(X, nrow, p, d, V, err, silent);
    if (err != 0)
        return false;
    // The squared singular value over nrow - 1 is the variance along the axis: a singular value of
    // 6 from 10 rows gives 36 / 9 = 4.
    for (std::int32_t k = 1; k <= p; ++k)
        d[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(k)] * d[static_cast<std::size_t>(k)] / (nrow - 1);
    numlib::eigensort(d, V, p);
    return true;
}

// The counts are filled in even when it returns false; a zero total then leaves the signs of V as
// they were.
bool settleComponents(const TarrayE& d, TarrayDD& V, std::int32_t p, std::int32_t nrow, ComponentCounts& counts)
{
    counts = componentCounts(d, p, nrow);
    if (counts.total == 0)
        return false;
    signloadings(V, p);
    return true;
}

// Expects eigenvalues in descending order, because the count of listed ones stops at the first
// that is practically 0. Centring costs one dimension, so n rows carry at most n - 1 components.
// With p = 5, four rows and eigenvalues 4, 1, 0, numcomp is 3, listed is 2 and total is 5.
ComponentCounts componentCounts(const TarrayE& d, std::int32_t p, std::int32_t nrow)
{
    ComponentCounts c;
    c.numcomp = std::min(p, nrow - 1);
    while (c.listed < c.numcomp && d[static_cast<std::size_t>(c.listed) + 1] >= 1e-30)
        ++c.listed;
    for (std::int32_t k = 1; k <= c.numcomp; ++k)
        c.total += std::fabs(d[static_cast<std::size_t>(k)]);
    return c;
}

// An eigenvector is determined only up to its sign, so a column whose loadings add up to less than
// 0 is negated. A sum of exactly 0 leaves the column as it is.
void signloadings(TarrayDD& V, std::int32_t p)
{
    for (std::int32_t k = 1; k <= p; ++k) {
        double s = 0;
        for (std::int32_t j = 1; j <= p; ++j)
            s += V[j][k];
        if (s < 0)
            for (std::int32_t j = 1; j <= p; ++j)
                V[j][k] = -V[j][k];
    }
}

// Gathers once what the comparisons of axes need repeatedly: the values from index 0, their sum,
// their squares about 0 (sq) and about the mean (ss).
LoadingColumn loadingColumn(const TarrayDD& m, std::int32_t p, std::int32_t k)
{
    LoadingColumn c;
    c.v.resize(static_cast<std::size_t>(p));
    for (std::int32_t j = 1; j <= p; ++j) {
        const double x = m[j][k];
        c.v[static_cast<std::size_t>(j - 1)] = x;
        c.sum += x;
        c.sq += x * x;
    }
    const double mean = c.sum / p;
    for (const double x : c.v)
        c.ss += (x - mean) * (x - mean);
    // The limit is relative to the size of the loadings. Four loadings of 0.5 have sq = 1 and ss =
    // 0, so the column is flat and agreement() compares it by cosine.
    c.flat = p < 2 || c.ss <= 1e-12 * c.sq;
    return c;
}

// Gives positions counted from 1 in the sorted replicates for a 95% interval. B = 1000 gives 26
// and 975, which leaves 25 values outside on either side; B = 1 gives 1 and 1, because both ends
// are held within the data.
std::pair<std::int32_t, std::int32_t> percentilePositions(std::int32_t B)
{
    const auto lo = static_cast<std::int32_t>(std::trunc(0.025 * B)) + 1;
    const auto hi = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::trunc(0.975 * B)));
    return {std::min(lo, B), hi};
}

// Only the cross product is summed here; the other terms come ready from loadingColumn(), which
// keeps the many comparisons in matchaxes() cheap. There is no result for fewer than two variables
// or for a column without any spread.
std::optional<double> loadingCorrelation(const LoadingColumn& a, const LoadingColumn& b, std::int32_t p)
{
    if (p < 2 || a.ss == 0 || b.ss == 0)
        return std::nullopt;
    double sxy = 0;
    for (std::size_t j = 0; j < a.v.size(); ++j)
        sxy += a.v[j] * b.v[j];
    const double c = (p * sxy - a.sum * b.sum) / (static_cast<double>(p) * (p - 1));
    return c / (std::sqrt(a.ss / (p - 1)) * std::sqrt(b.ss / (p - 1)));
}

// Unlike bootstrap(), this keeps only the percentages and leaves the decomposition to the axes
// callback. The callback is handed a centred sample it may consume, must leave at least nc + 1
// elements in e, and has to tolerate being called from several threads at once.
ReplicateEnd bootstrapPercentages(const TarrayDD& from, std::int32_t M, std::int32_t p, std::int32_t nc, std::int32_t B,
                                  const ReplicateAxes& axes, std::vector<double>& perc,
                                  const base::ProgressCallback& progress, std::int32_t progressEvery)
{
    const auto uB = static_cast<std::size_t>(B), uM = static_cast<std::size_t>(M);
    // Working in blocks limits the stored row numbers to 100 * M and gives regular points for
    // reporting progress and stopping on a failure. B = 250 runs as blocks of 100, 100 and 50.
    constexpr std::int32_t kBlock = 100;
    perc.assign(static_cast<std::size_t>(nc) * uB, 0.0);
    std::vector<std::int32_t> rows(static_cast<std::size_t>(kBlock) * uM);
    std::vector<ReplicateEnd> status(static_cast<std::size_t>(kBlock));
    auto& random = base::platformRandom();
    for (std::int32_t first = 0; first < B; first += kBlock) {
        // Rounds the position down to a multiple of progressEvery: block start 300 with a step of
        // 250 reports 250. The maximum with 1 prevents a remainder by zero.
        base::step(progress, first - first % std::max(progressEvery, 1), B);
        const std::int32_t m = std::min(kBlock, B - first);
        // Row numbers are drawn here, before the parallel part, so the one random generator is not
        // shared between threads and the samples do not depend on how the work is scheduled.
        for (std::size_t k = 0; k < static_cast<std::size_t>(m) * uM; ++k)
            rows[k] = 1 + random.random(M);
        // Each call writes only its own status element and its own replicate's places in perc, so
        // no locking is needed.
        base::parallelFor(m, [&](std::int32_t k) {
            TarrayDD sample(M + 1, p + 1);
            for (std::int32_t row = 1; row <= M; ++row) {
                const std::int32_t s = rows[static_cast<std::size_t>(k) * uM + static_cast<std::size_t>(row - 1)];
                std::copy(from[s].begin(), from[s].end(), sample[row].begin());
            }
            centrePresent(sample, M, p);
            TarrayE e;
            if (!axes(std::move(sample), e)) {
                status[static_cast<std::size_t>(k)] = ReplicateEnd::Failed;
                return;
            }
            double t = 0;
            for (std::int32_t c = 1; c <= nc; ++c)
                t += std::fabs(e[static_cast<std::size_t>(c)]);
            status[static_cast<std::size_t>(k)] = t == 0 ? ReplicateEnd::ZeroTotal : ReplicateEnd::Done;
            const std::size_t b = static_cast<std::size_t>(first + k);
            // The test on t skips the division for a replicate without variance, whose percentages
            // stay 0.
            for (std::int32_t c = 1; c <= nc && t != 0; ++c)
                perc[static_cast<std::size_t>(c - 1) * uB + b] = 100 * e[static_cast<std::size_t>(c)] / t;
        });
        // The statuses are read in replicate order after the block has finished, so the outcome
        // reported is that of the earliest failing replicate, whichever thread ended first. The
        // percentages gathered so far are then incomplete.
        for (std::int32_t k = 0; k < m; ++k)
            if (status[static_cast<std::size_t>(k)] != ReplicateEnd::Done)
                return status[static_cast<std::size_t>(k)];
    }
    return ReplicateEnd::Done;
}

// Expects perc laid out as bootstrapPercentages() leaves it, B values for each component in turn.
// The caller sizes lo and hi to at least nc + 1 elements, since they are written but not resized
// here.
void percentileBounds(const std::vector<double>& perc, std::int32_t nc, std::int32_t B, TarrayE& lo, TarrayE& hi)
{
    const auto uB = static_cast<std::size_t>(B);
    const auto [l, h] = percentilePositions(B);
    TarrayE sorted(uB + 1);
    for (std::int32_t c = 1; c <= nc; ++c) {
        std::copy_n(perc.data() + static_cast<std::size_t>(c - 1) * uB, uB, sorted.begin() + 1);
        numlib::heapsortvec(B, sorted);
        lo[static_cast<std::size_t>(c)] = sorted[static_cast<std::size_t>(l)];
        hi[static_cast<std::size_t>(c)] = sorted[static_cast<std::size_t>(h)];
    }
}

// An undefined correlation is reported to the user and returned as 0, so the return value alone
// does not distinguish it from a true 0.
double corrvec(const TarrayDD& u, const TarrayDD& v, std::int32_t M, std::int32_t un, std::int32_t vn)
{
    const Spread s = correlation(u, v, M, un, vn);
    if (!s.defined) {
        base::showError(kZeroVariance);
        return 0;
    }
    return s.r;
}

// The arr passed in must be centred, and standardised if the loadings came from a correlation
// matrix. A missing cell adds nothing, which amounts to putting the column mean in its place.
double score(const TarrayDD& arr, const TarrayDD& V, std::int32_t p, std::int32_t i, std::int32_t k)
{
    double s = 0;
    for (std::int32_t j = 1; j <= p; ++j)
        if (present(arr[i][j]))
            s += arr[i][j] * V[j][k];
    return s;
}

// Rescales a loading by the component's standard deviation over the variable's. The square root
// loses the sign, so it is restored from the loading: v = -0.5, eigenvalue 1.44 and variance 1
// give -0.6. A variable without variance gives 0.
double loadingcorrelation(const Result& r, std::int32_t j, std::int32_t k)
{
    const double var = r.varx[static_cast<std::size_t>(j)];
    if (var == 0)
        return 0;
    const double v = r.V[j][k];
    const double c = std::sqrt(v * v * r.d[static_cast<std::size_t>(k)] / var);
    return v < 0 ? -c : c;
}

// Expected percentages under the broken-stick model. Counting down lets tail hold 1/k + ... + 1/n
// without a second loop: for n = 3 the values are about 61.1, 27.8 and 11.1, which add up to 100.
// For n of 0 or less, only the padding element is returned.
TarrayE brokenstick(std::int32_t n)
{
    TarrayE b(static_cast<std::size_t>(std::max(n, 0)) + 1, 0.0);
    double tail = 0;
    for (std::int32_t k = n; k >= 1; --k) {
        tail += 1.0 / k;
        b[static_cast<std::size_t>(k)] = 100.0 / n * tail;
    }
    return b;
}

// Fills gaps by repeated low-rank approximation: start from the column means, decompose, replace
// the missing cells by their reconstruction, and repeat with new means and deviations until the
// cells settle. Returns the number of rounds. On a normal end arr is complete and in its original
// units; after a decomposition error it is still centred and scaled.
std::int32_t iterate_missing(TarrayDD& arr, std::int32_t M, std::int32_t p, bool correlation, std::int32_t& nmiss,
                             int& err, std::int32_t* zeroColumn)
{
    // With zeroColumn given, the caller receives the column number and words the message itself;
    // otherwise a general message is shown here.
    const auto noVariance = [&](std::int32_t j) {
        if (zeroColumn)
            *zeroColumn = j;
        else
            base::showError(kZeroVarianceInColumn);
    };
    // Once a gap has been filled it no longer equals MISSING, so its place has to be remembered
    // separately for the later rounds.
    std::vector<unsigned char> mask(static_cast<std::size_t>(M + 1) * static_cast<std::size_t>(p + 1), 0);
    auto masked = [&](std::int32_t i, std::int32_t j) -> unsigned char& {
        return mask[static_cast<std::size_t>(i) * static_cast<std::size_t>(p + 1) + static_cast<std::size_t>(j)];
    };
    nmiss = 0;
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= p; ++j)
            if (!present(arr[i][j])) {
                masked(i, j) = 1;
                ++nmiss;
            }
    // The deviations start at 1, so without the correlation option the scaling steps below change
    // nothing and the columns are only centred.
    TarrayE mean(static_cast<std::size_t>(p) + 1, 0.0), sd(static_cast<std::size_t>(p) + 1, 1.0);
    for (std::int32_t j = 1; j <= p; ++j) {
        std::int32_t n = 0;
        mean[static_cast<std::size_t>(j)] = presentMean(arr, M, j, n);
        if (correlation) {
            double ss = 0;
            for (std::int32_t i = 1; i <= M; ++i)
                if (present(arr[i][j]))
                    ss += (arr[i][j] - mean[static_cast<std::size_t>(j)]) *
                          (arr[i][j] - mean[static_cast<std::size_t>(j)]);
            sd[static_cast<std::size_t>(j)] = n > 1 ? std::sqrt(ss / (n - 1)) : 0.0;
            if (sd[static_cast<std::size_t>(j)] == 0) {
                // Nothing has been filled at this point, so arr goes back with its gaps and the
                // count of rounds is 0.
                noVariance(j);
                return 0;
            }
        }
    }
    // In centred units 0 is the column mean, which makes it the neutral starting value for a gap.
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= p; ++j)
            arr[i][j] =
                masked(i, j) ? 0.0 : (arr[i][j] - mean[static_cast<std::size_t>(j)]) / sd[static_cast<std::size_t>(j)];
    // Starting from zeros, the first round measures the size of the imputed values themselves, so
    // it normally does not pass as converged.
    std::vector<double> previous(static_cast<std::size_t>(nmiss), 0.0);
    const std::int32_t rank = std::min<std::int32_t>(2, p);
    TarrayDD U, V(p + 1, p + 1);
    TarrayE d(static_cast<std::size_t>(p) + 1), order(static_cast<std::size_t>(p) + 1);
    for (std::int32_t c = 0;; ++c) {
        U = arr;
        std::fill(d.begin(), d.end(), 0.0);
        numlib::svdecomp(U, M, p, d, V, err, {}, false);
        if (err != 0)
            return c;
        for (std::int32_t k = 1; k <= p; ++k)
            order[static_cast<std::size_t>(k)] = k;
        // Sorting moves the singular values but not the columns of U and V. The order vector is
        // carried along and tells which column belongs to each sorted value.
        numlib::heapsortpair(p, d, order);
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= p; ++j)
                if (masked(i, j)) {
                    double x = 0;
                    // The largest singular values stand at the end of the sorted vector: with p =
                    // 5, positions 5 and 4 are used. d is read by sorted position, U and V by the
                    // original column q.
                    for (std::int32_t m = 1; m <= rank; ++m) {
                        const auto q = static_cast<std::int32_t>(order[static_cast<std::size_t>(p - m + 1)]);
                        x += U[i][q] * d[static_cast<std::size_t>(p - m + 1)] * V[j][q];
                    }
                    arr[i][j] = x;
                }
        // Returning to the original units before the comparison expresses the tolerance in data
        // units, and leaves arr ready to hand back if the loop ends here.
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= p; ++j)
                arr[i][j] = arr[i][j] * sd[static_cast<std::size_t>(j)] + mean[static_cast<std::size_t>(j)];
        double change = 0;
        std::size_t at = 0;
        // Missing cells are visited in the same row order each round, so a running index is enough
        // to pair each one with its previous value.
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= p; ++j)
                if (masked(i, j)) {
                    const double diff = previous[at] - arr[i][j];
                    change += diff * diff;
                    previous[at++] = arr[i][j];
                }
        // Since c starts at 0, the limit allows at most 101 rounds. Reaching it returns the
        // current estimates just as convergence does.
        if (std::sqrt(change) < 1e-4 || c == 100)
            return c + 1;
        // Means and deviations now include the imputed cells, hence the divisors M and M - 1
        // instead of the counts of present values.
        for (std::int32_t j = 1; j <= p; ++j) {
            double s = 0;
            for (std::int32_t i = 1; i <= M; ++i)
                s += arr[i][j];
            const double m = s / M;
            mean[static_cast<std::size_t>(j)] = m;
            if (correlation) {
                double ss = 0;
                for (std::int32_t i = 1; i <= M; ++i)
                    ss += (arr[i][j] - m) * (arr[i][j] - m);
                sd[static_cast<std::size_t>(j)] = M > 1 ? std::sqrt(ss / (M - 1)) : 0.0;
                if (sd[static_cast<std::size_t>(j)] == 0) {
                    noVariance(j);
                    return c + 1;
                }
            }
        }
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= p; ++j)
                arr[i][j] = (arr[i][j] - mean[static_cast<std::size_t>(j)]) / sd[static_cast<std::size_t>(j)];
    }
}

// Reorders the replicate's axes, and their eigenvalues with them, to line up with the reference V.
// The choice is greedy: reference axis 1 takes its best partner, axis 2 the best of those left,
// and so on.
void matchaxes(TarrayE& e, TarrayDD& Vb, const TarrayDD& V, std::int32_t p)
{
    std::vector<LoadingColumn> ref, rep;
    ref.reserve(static_cast<std::size_t>(p));
    rep.reserve(static_cast<std::size_t>(p));
    for (std::int32_t k = 1; k <= p; ++k) {
        ref.push_back(loadingColumn(V, p, k));
        rep.push_back(loadingColumn(Vb, p, k));
    }
    for (std::int32_t j = 1; j <= p; ++j) {
        double best = -1;
        std::int32_t at = j;
        for (std::int32_t k = j; k <= p; ++k) {
            // The absolute value is used because an axis pointing the opposite way is still the
            // same axis; its sign is corrected at the end. On a tie the earlier axis stays.
            const double a =
                std::fabs(agreement(rep[static_cast<std::size_t>(k - 1)], ref[static_cast<std::size_t>(j - 1)], p));
            if (a > best) {
                best = a;
                at = k;
            }
        }
        if (at != j) {
            // Eigenvalue, loading column and cached summary must move together, or later
            // comparisons would use the summary of a different axis.
            std::swap(e[static_cast<std::size_t>(j)], e[static_cast<std::size_t>(at)]);
            swapColumns(Vb, p, j, at);
            std::swap(rep[static_cast<std::size_t>(j - 1)], rep[static_cast<std::size_t>(at - 1)]);
        }
    }
    // Signs are settled only after the pairing is final. Turning an axis around does not affect
    // its eigenvalue.
    for (std::int32_t k = 1; k <= p; ++k)
        if (agreement(rep[static_cast<std::size_t>(k - 1)], ref[static_cast<std::size_t>(k - 1)], p) < 0)
            for (std::int32_t j = 1; j <= p; ++j)
                Vb[j][k] = -Vb[j][k];
}

// Compares squared correlations with squared partial correlations, the latter read from the
// inverse of R. For two variables correlated 0.5 the partial correlation is also 0.5, so the
// measure is 0.5 / (0.5 + 0.5) = 0.5.
double kmo(const TarrayDD& R, std::int32_t p)
{
    // A singular matrix has no partial correlations: no measure (NaN), not
    // a measure of 0 that would read as "unacceptable".
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    TarrayDD inv = R;
    // Only the inverse is wanted; the single right-hand column of zeros is there because the
    // solver takes one.
    TarrayDD rhs(p + 1, 2);
    int err = 0;
    numlib::gaussjordan(inv, p, rhs, 1, err, true);
    if (err != 0)
        return kNone;
    double a = 0, b = 0;
    for (std::int32_t i = 1; i <= p; ++i)
        for (std::int32_t j = 1; j <= p; ++j) {
            const double prod = inv[i][i] * inv[j][j];
            // The square root below needs a positive product, which a numerically poor inverse may
            // fail to give; such a matrix is treated like a singular one.
            if (prod <= 0)
                return kNone;
            if (i != j) {
                const double partial = -inv[i][j] / std::sqrt(prod);
                a += R[i][j] * R[i][j];
                b += partial * partial;
            }
        }
    // If the variables are wholly uncorrelated, both sums are 0 and the measure is set to 0
    // instead of dividing 0 by 0.
    return a + b > 0 ? a / (a + b) : 0.0;
}

// Builds the report text and takes the determinant and the measure ready made. The logarithm needs
// a positive determinant, so any other value yields a note in place of the test.
std::string sphericitytests(bool correlation, double det, double kmo, std::int32_t M, std::int32_t numcomp)
{
    numlib::ReportWriter w;
    w.text("<b>Bartletts\u00b4s sphericity test</b><br><br>");
    if (!correlation)
        w.text("Warning: Bartlett\u00b4s test on the var-covar matrix is unconventional, see the Orvo manual<br>");
    w.line("<b>Determinant:</b>", 150, det);
    if (det <= 0) {
        w.text("<i>Non-positive determinant, could not compute Bartlett\u00b4s test</i><br><br>");
    } else {
        // Held as a double so that the divisions below are not cut to integers. For a correlation
        // matrix with 3 components, 50 rows and determinant 0.5, chi2 is (49 - 11 / 6) * 0.693 =
        // 32.7 with 3 degrees of freedom.
        const double n = numcomp;
        double chi2 = 0, df = 0;
        if (correlation) {
            chi2 = -((M - 1) - (2 * n + 5) / 6) * std::log(det);
            df = n * (n - 1) / 2;
        } else {
            chi2 = -(M - (2 * n + 1 + 2 / n) / 6) * std::log(det);
            df = (n + 2) * (n - 1) / 2;
        }
        // With very few rows the factor before the logarithm can turn negative, and the gamma
        // function needs an argument of at least 0.
        chi2 = std::max(chi2, 0.0);
        // One component leaves the test no degrees of freedom: no p value.
        const double prob = df > 0 ? numlib::gammaq(df / 2, chi2 / 2) : std::numeric_limits<double>::quiet_NaN();
        w.line("<b><i>chi2</i>:</b>", 150, chi2);
        w.line("<b><i>df</i>:</b>", 150, df);
        w.text("<b><i>p</i> (spherical):</b>").tab(150).num(prob).text("<br><br>");
    }
    w.text("<b>Kaiser-Meyer-Olkin measure</b><br><br>");
    if (correlation && !std::isfinite(kmo)) {
        w.text("<i>Singular correlation matrix, could not compute KMO</i><br><br>");
    } else if (correlation) {
        // Each limit belongs to the class above it, so exactly 0.7 already reads "good".
        const char* verdict = kmo < 0.5 ? "unacceptable" : kmo < 0.7 ? "mediocre" : kmo < 0.8 ? "good" : "excellent";
        w.text("<b><i>KMO</i>:</b>").tab(150).num(kmo).text(" (\"").text(verdict).text("\")<br><br>");
    } else {
        w.text("KMO on the var-covar matrix is not supported<br>");
    }
    return std::move(w).str();
}

// The option's own range is tested first, so its message takes precedence; only then is the
// maximum lowered to the N columns at hand. The clamp keeps that maximum from falling below the
// option's minimum.
std::string supplementaryRefusal(std::int32_t envn, std::int32_t N)
{
    base::WholeOption fits = kSupplementary;
    fits.max = std::clamp<std::int64_t>(N, fits.min, fits.max);
    if (std::string refused = kSupplementary.refusal(envn); !refused.empty())
        return refused;
    return fits.refusal(envn);
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    // Set at the start so that each early return carries this text; only a run that reaches the
    // end replaces it.
    r.sphericity = kSphericityFailed;
    r.M = in.M;
    r.envn = options.envn;
    r.correlation = options.matrix == MatrixType::Correlation;
    // With 8 columns and envn = 2, p is 6 and active column 1 is column 3 of the selection. This
    // is why messages add envn to an active column number.
    const std::int32_t M = in.M, envn = options.envn, p = in.N - envn;
    r.p = p;
    if (M < 2 || in.N < 2) {
        r.error = kTooSmall;
        return r;
    }
    if (in.N > kMaxColumns) {
        r.error = kTooManyColumns;
        return r;
    }
    r.error = supplementaryRefusal(envn, in.N);
    if (r.error.empty())
        r.error = kBootstrap.refusal(options.bootn);
    if (!r.error.empty())
        return r;
    if (p <= 0) {
        r.error = kTotalVarianceZero;
        return r;
    }
    const bool correlation = r.correlation;
    // A single group offers nothing to separate, so grouping applies only from two groups on.
    const GroupMode mode = in.ngroups > 1 ? options.groups : GroupMode::Disregard;

    // The active columns; every one needs a present value before anything is filled.
    TarrayDD arr = freshmatrix(M + 1, p + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= p; ++j) {
            arr[i][j] = in.arr[i][j + envn];
            if (!present(arr[i][j]))
                ++r.nmiss;
        }
    {
        // Neither way of filling gaps has anything to start from in a column without values, so
        // this check has to come before both.
        const std::vector<numlib::PresentSum> sums = numlib::columnsums(arr, M, p);
        for (std::int32_t j = 1; j <= p; ++j)
            if (sums[static_cast<std::size_t>(j)].count == 0) {
                r.error = noValuesText(in, j + envn, 0);
                return r;
            }
    }
    if (r.nmiss > 0) {
        if (options.missing == MissingMode::Iterative) {
            int err = 0;
            std::int32_t counted = 0, zero = 0;
            iterate_missing(arr, M, p, correlation, counted, err, &zero);
            // The message is shown without setting r.error, so on its own it does not end the
            // computation.
            if (zero > 0)
                base::showError(zeroVarianceText(in, zero + envn));
            if (err != 0) {
                r.error = numlib::kSvdNotConverged;
                return r;
            }
        } else {
            numlib::fillmissingmean(arr);
        }
    }
    // Groups: the rows less their group means, or the group means.
    auto [refusal, boot, bootfrom, X, nrow] = groupRows(in, arr, M, p, envn, mode, options.bootn);
    if (!refusal.empty()) {
        r.error = refusal;
        return r;
    }
    centrePresent(arr, M, p);
    if (correlation) {
        // arr is scaled in the grouped modes too, since the scores are computed from it. X is then
        // scaled by its own deviations, which differ from those of arr once group means are
        // removed or analysed.
        std::int32_t j = standardise(arr, M, p);
        if (j == 0 && mode != GroupMode::Disregard)
            j = standardise(X, nrow, p);
        if (j > 0) {
            r.error = zeroVarianceText(in, j + envn);
            return r;
        }
    }
    if (mode == GroupMode::Disregard) {
        X = freshmatrix(M + 1, p + 1);
        // The decomposition gets a copy because it may overwrite its input, while arr is still
        // needed for the scores. The copy takes the whole block, padding row and column included.
        std::copy(arr.data(), arr.data() + static_cast<std::size_t>(M + 1) * static_cast<std::size_t>(p + 1), X.data());
    }
    r.nrow = nrow;

    // The variance of each decomposed column, for the loadings as correlations.
    r.varx.assign(static_cast<std::size_t>(p) + 1, 0.0);
    if (nrow > 1) {
        // Along the rows, each column's sums still in row order.
        std::vector<double> s(static_cast<std::size_t>(p) + 1, 0.0), ss(static_cast<std::size_t>(p) + 1, 0.0);
        for (std::int32_t i = 1; i <= nrow; ++i) {
            const double* x = X.row(i);
            for (std::int32_t j = 1; j <= p; ++j)
                s[static_cast<std::size_t>(j)] += x[j];
        }
        for (std::int32_t j = 1; j <= p; ++j)
            s[static_cast<std::size_t>(j)] /= nrow;
        for (std::int32_t i = 1; i <= nrow; ++i) {
            const double* x = X.row(i);
            for (std::int32_t j = 1; j <= p; ++j) {
                const double e = x[j] - s[static_cast<std::size_t>(j)];
                ss[static_cast<std::size_t>(j)] += e * e;
            }
        }
        for (std::int32_t j = 1; j <= p; ++j)
            r.varx[static_cast<std::size_t>(j)] = ss[static_cast<std::size_t>(j)] / (nrow - 1);
    }
    // With fewer than p + 1 rows the correlation matrix is singular and the measure is not
    // attempted. It has to be computed before the decomposition, after which X can no longer be
    // relied on.
    if (correlation && nrow - 1 >= p)
        r.kmo = kmo(correlationMatrix(X, nrow, p), p);

    r.d.assign(static_cast<std::size_t>(p) + 1, 0.0);
    r.V = TarrayDD(p + 1, p + 1);
    int err = 0;
    numlib::svdvalues(X, nrow, p, r.d, r.V, err, true);
    // Releases the rows at once, before the scores and the bootstrap allocate memory of their own.
    X = TarrayDD();
    if (err != 0) {
        r.error = numlib::kSvdNotConverged;
        return r;
    }
    // The divisor follows the rows decomposed, not the data: with four group means it is 3.
    for (std::int32_t k = 1; k <= p; ++k)
        r.d[static_cast<std::size_t>(k)] =
            r.d[static_cast<std::size_t>(k)] * r.d[static_cast<std::size_t>(k)] / (nrow - 1);
    numlib::eigensort(r.d, r.V, p);
    const ComponentCounts counts = componentCounts(r.d, p, nrow);
    r.numcomp = counts.numcomp;
    r.listed = counts.listed;
    r.total = counts.total;
    if (r.total == 0) {
        r.error = kTotalVarianceZero;
        return r;
    }
    // Var-covar: the eigenvalues over their mean, so that a spherical cloud
    // (all eigenvalues equal) has determinant 1 and chi2 0.
    const double mean = r.total / r.numcomp;
    r.det = 1;
    // The product runs over all p eigenvalues, so with fewer components than variables the
    // trailing near-zero ones pull it towards 0. On a var-covar matrix, eigenvalues 3 and 1 have
    // mean 2 and give 1.5 * 0.5 = 0.75.
    for (std::int32_t k = 1; k <= p; ++k)
        r.det *= correlation ? r.d[static_cast<std::size_t>(k)] : r.d[static_cast<std::size_t>(k)] / mean;

    // Signs: every loading vector sums to a non-negative value.
    signloadings(r.V, p);
    // arr is emptied by the move; later steps read r.arr.
    r.arr = std::move(arr);

    if (envn > 0) {
        // Scores are taken for the M data rows even when group means were decomposed, so that they
        // pair row by row with the supplementary columns.
        TarrayDD S(M + 1, r.numcomp + 1);
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t k = 1; k <= r.numcomp; ++k)
                S[i][k] = score(r.arr, r.V, p, i, k);
        r.envcorr = TarrayDD(envn + 1, r.numcomp + 1);
        for (std::int32_t e = 1; e <= envn; ++e)
            for (std::int32_t k = 1; k <= r.numcomp; ++k)
                r.envcorr[e][k] = corrvec(in.arr, S, M, e, k);
    }

    // Runs after the signs are fixed because the replicates are matched to r.V, and their loadings
    // should have the same direction as those reported.
    if (bootstrapAllowed(r, options.bootn, boot)) {
        bootstrap(bootfrom, r, options.bootn, correlation, in, envn, progress);
        if (!r.error.empty())
            return r;
    }
    r.sphericity = sphericitytests(correlation, r.det, r.kmo, M, r.numcomp);
    return r;
}

} // namespace multivariate::pca
