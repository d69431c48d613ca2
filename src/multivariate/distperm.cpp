/*
 * Checks selections for permutation tests, turns their rows into distances and keeps the tables of
 * pairwise results. A test first asks checkgroups or checktwoway, where an empty string means go
 * on, and then has distances build the matrix. For pairwise tests forpairs chains pairrows,
 * distances and labelsat and hands each pair's block to the visitor. Results go through
 * newpairwise, then storepair for each computed pair, and markpairs last, because it reads the p
 * values stored so far.
 */
#include "multivariate/distperm.h"

#include "base/refusals.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "numlib/random.h"

#include <algorithm>
#include <cmath>

namespace multivariate::distperm {

std::string checkgroups(const TarrayI& labels, std::int32_t n, std::int32_t k, std::int32_t minRows,
                        const char* tooFewRows, const char* tooFewGroups)
{
    if (n < minRows)
        return tooFewRows;
    if (k < 2)
        return tooFewGroups;
    // A label outside 1..k gets the same refusal as an empty cell, so a selection that passes has
    // labels that can index arrays of size k + 1.
    for (std::int32_t i = 1; i <= n; ++i)
        if (labels[static_cast<std::size_t>(i)] < 1 || labels[static_cast<std::size_t>(i)] > k)
            return kMissingGroup;
    return {};
}

std::string checktwoway(const TwoWayData& in, std::int32_t minLevels, const char* tooFewLevels)
{
    if (in.data.n < 3)
        return base::kTwoRowsRequired;
    if (in.numgroups != 2)
        return kTwoGroupColumns;
    if (in.na < minLevels || in.nb < minLevels)
        return tooFewLevels;
    // Only the missing mark is looked for; the upper bounds na and nb are not compared with the
    // labels.
    for (std::int32_t i = 1; i <= in.data.n; ++i)
        if (in.a[static_cast<std::size_t>(i)] == MISSING_LABEL || in.b[static_cast<std::size_t>(i)] == MISSING_LABEL)
            return kMissingGroup;
    return {};
}

namespace {

// The block of `whole` at the rows: a square, or the half above its diagonal.
void userblock(const TarrayDD& whole, const std::vector<std::int32_t>& rows, TarrayDD& d)
{
    const auto s = static_cast<std::int32_t>(rows.size());
    d = TarrayDD(s + 1, s + 1);
    // The row list counts from 0 and the matrices from 1, hence the i - 1. With rows {2, 5},
    // d[1][2] is whole[2][5].
    for (std::int32_t i = 1; i <= s; ++i)
        for (std::int32_t j = 1; j <= s; ++j)
            d[i][j] = whole[rows[static_cast<std::size_t>(i - 1)]][rows[static_cast<std::size_t>(j - 1)]];
}

void userblock(const TarrayDD& whole, const std::vector<std::int32_t>& rows, numlib::SymmetricDistances& d)
{
    const auto s = static_cast<std::int32_t>(rows.size());
    d = numlib::SymmetricDistances(s);
    // Each pair is set once, from the cell of `whole` at (rows[i-1], rows[j-1]); the mirrored cell
    // and the diagonal are not read.
    for (std::int32_t i = 1; i <= s; ++i)
        for (std::int32_t j = i + 1; j <= s; ++j)
            d.set(i, j, whole[rows[static_cast<std::size_t>(i - 1)]][rows[static_cast<std::size_t>(j - 1)]]);
}

template <typename R>
bool distancesof(const Data& data, const std::vector<std::int32_t>& rows, R& d)
{
    int errflag = 0;
    // An empty list stands for the whole selection, not for no rows.
    if (rows.empty()) {
        numlib::distbyindex(data.index, data.arr, d, data.n, data.ncols, errflag, false, data.datatypes, data.mixed);
        return errflag == 0;
    }
    const auto s = static_cast<std::int32_t>(rows.size());
    const bool user = data.index == numlib::kUserSimilarity || data.index == numlib::kUserDistance;
    // The cells of a user matrix already relate row to row, so a subset must drop the same columns
    // as rows. Copying whole rows, as done below for the other indices, would leave a matrix that
    // is not square.
    if (user) {
        // The whole user matrix (with its own checks), then its block.
        TarrayDD whole;
        numlib::distbyindex(data.index, data.arr, whole, data.n, data.ncols, errflag, false);
        if (errflag != 0)
            return false;
        userblock(whole, rows, d);
        return true;
    }
    // The chosen rows are packed into 1..s and s is passed as the row count, so the index sees no
    // other row of the selection.
    TarrayDD sub(s + 1, data.ncols + 1);
    for (std::int32_t i = 1; i <= s; ++i)
        std::copy_n(&data.arr[rows[static_cast<std::size_t>(i - 1)]][1], data.ncols, &sub[i][1]);
    numlib::distbyindex(data.index, sub, d, s, data.ncols, errflag, false, data.datatypes, data.mixed);
    return errflag == 0;
}

} // namespace

bool distances(const Data& data, const std::vector<std::int32_t>& rows, TarrayDD& d)
{
    return distancesof(data, rows, d);
}

bool distances(const Data& data, const std::vector<std::int32_t>& rows, numlib::SymmetricDistances& d)
{
    return distancesof(data, rows, d);
}

void forpairs(const Data& data, const TarrayI& labels, std::int32_t k, const PairVisit& visit)
{
    // For k = 3 the visits are (2,1), (3,1), (3,2).
    for (std::int32_t a = 1; a <= k; ++a)
        for (std::int32_t b = 1; b < a; ++b) {
            const std::vector<std::int32_t> rows = pairrows(labels, data.n, a, b);
            TarrayDD d;
            if (!distances(data, rows, d))
                return;
            // The labels keep their group numbers a and b and are not renumbered to 1 and 2.
            // Matrix and labels are built anew for each pair, so a visitor may shuffle or
            // overwrite them.
            TarrayI pairlabels = labelsat(labels, rows);
            visit(a, b, static_cast<std::int32_t>(rows.size()), d, pairlabels);
        }
}

std::vector<std::int32_t> pairrows(const TarrayI& labels, std::int32_t n, std::int32_t a, std::int32_t b)
{
    std::vector<std::int32_t> rows;
    for (std::int32_t i = 1; i <= n; ++i)
        if (labels[static_cast<std::size_t>(i)] == a || labels[static_cast<std::size_t>(i)] == b)
            rows.push_back(i);
    return rows;
}

TarrayI labelsat(const TarrayI& labels, const std::vector<std::int32_t>& rows)
{
    // Slot 0 is filler that keeps the result 1-based: labels 1, 2, 1 at rows {1, 3} give {0, 1,
    // 1}.
    TarrayI out(rows.size() + 1, 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        out[i + 1] = labels[static_cast<std::size_t>(rows[i])];
    return out;
}

std::vector<double> lowertriangle(const TarrayDD& d, std::int32_t n)
{
    std::vector<double> t;
    // For n = 4 this reserves 4 * 3 / 2 = 6 values, filled as d21, d31, d32, d41, d42, d43.
    t.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n > 0 ? n - 1 : 0) / 2);
    for (std::int32_t i = 2; i <= n; ++i)
        for (std::int32_t j = 1; j < i; ++j)
            t.push_back(d[i][j]);
    return t;
}

// The half matrix holds its own size, so n is not used.
std::vector<double> lowertriangle(const numlib::SymmetricDistances& d, std::int32_t /*n*/)
{
    return d.lowerRows();
}

namespace {

// Takes its own copy, so squaring in place leaves the caller's distances alone.
std::vector<double> squared(std::vector<double> t)
{
    for (double& v : t)
        v *= v;
    return t;
}

} // namespace

std::vector<double> squaredtriangle(const TarrayDD& d, std::int32_t n)
{
    return squared(lowertriangle(d, n));
}

std::vector<double> squaredtriangle(const numlib::SymmetricDistances& d, std::int32_t n)
{
    return squared(lowertriangle(d, n));
}

void fisheryates(TarrayI& v, std::int32_t m)
{
    for (std::int32_t i = m; i >= 2; --i) {
        // With u = 0.5 and i = 5, trunc(2.5) = 2 gives j = 3. j may equal i, and leaving an
        // element in place must stay possible for all orders to be equally likely.
        const auto j = 1 + static_cast<std::int32_t>(std::trunc(numlib::randomuniform() * i));
        std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
    }
}

Pairwise newpairwise(std::int32_t k)
{
    Pairwise pw;
    pw.k = k;
    pw.pvals = TarrayDD(k + 1, k + 1);
    pw.bonfvals = TarrayDD(k + 1, k + 1);
    pw.stat = TarrayDD(k + 1, k + 1);
    // The not-tested mark goes into pvals alone, off the diagonal, so pvals tells whether a pair
    // was computed.
    for (std::int32_t i = 1; i <= k; ++i)
        for (std::int32_t j = 1; j <= k; ++j)
            if (i != j)
                pw.pvals[i][j] = kNotTested;
    pw.marks.assign(static_cast<std::size_t>(k) + 1, std::vector<bool>(static_cast<std::size_t>(k) + 1, false));
    return pw;
}

void storepair(Pairwise& pw, std::int32_t r, std::int32_t c, double p, double statistic)
{
    // K counts all pairs of the k groups, computed or not. For k = 4 it is 6, so p = 0.01 becomes
    // 0.06 and p = 0.3 is capped at 1.
    const double K = pw.k * (pw.k - 1) / 2.0;
    pw.pvals[r][c] = pw.pvals[c][r] = p;
    pw.bonfvals[r][c] = pw.bonfvals[c][r] = std::min(1.0, p * K);
    pw.stat[r][c] = pw.stat[c][r] = statistic;
}

void markpairs(Pairwise& pw)
{
    // Holm's steps depend on how the p values rank among each other, so a pair stored later needs
    // the marks computed again.
    pw.marks = numlib::pairwise::holmmarks(pw.pvals, pw.k);
}

} // namespace multivariate::distperm
