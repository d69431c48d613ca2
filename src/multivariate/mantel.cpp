/*
 * Tests whether two distance matrices over the same objects are correlated, optionally with a
 * third held constant. split cuts the selection into blocks, the caller sets each block's index,
 * and compute builds and standardises one matrix per block before it permutes the first.
 * Standardising must come before matrixcorr, which is then only a scaled sum of products. Failures
 * travel as error texts in Split and Result, and the figures count only when that text is empty.
 */
#include "multivariate/mantel.h"

#include "multivariate/distperm.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>

namespace multivariate::mantel {

namespace {

// The rows of the lower triangle one after another, (2, 1), (3, 1), (3, 2), ...;
// row i (i >= 2) starts at (i - 1)(i - 2) / 2.
const double* rowof(const std::vector<double>& lower, std::int32_t i)
{
    // Row 4 starts at 3 * 2 / 2 = 3, after the one entry of row 2 and the two of row 3. The
    // factors are widened before multiplying so that a large i does not overflow 32 bits.
    return lower.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(i - 2) / 2;
}

constexpr double kPerfect = 1e-12;

std::string matrixerror(std::size_t block)
{
    return "Error computing matrix " + std::to_string(block + 1);
}

} // namespace

std::string check(std::int32_t n, std::int32_t numgroups, std::int32_t k, const TarrayI& labels)
{
    if (n < 6)
        return kTooFewRows;
    if (numgroups != 1)
        return kOneGroupColumn;
    if (k != 2 && k != 3)
        return kTwoOrThreeGroups;
    // The labels must reach index n. An unused third group counts 0 and is accepted, otherwise it
    // must match the first.
    const auto m = blockrows(labels, n);
    if (m[0] != m[1] || (m[2] != 0 && m[2] != m[0]))
        return kUnequalGroups;
    return {};
}

std::array<std::int32_t, 3> blockrows(const TarrayI& labels, std::int32_t n)
{
    std::array<std::int32_t, 3> m{0, 0, 0};
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t g = labels[static_cast<std::size_t>(i)];
        // Missing labels and those outside 1 to 3 are not counted, which also keeps the index
        // inside the array.
        if (g >= 1 && g <= 3)
            ++m[static_cast<std::size_t>(g - 1)];
    }
    return m;
}

std::int32_t findN(const TarrayDD& arr, std::int32_t startrow, std::int32_t endrow, std::int32_t ncols)
{
    // Going from the right drops only trailing empty columns; an empty column with values to its
    // right is kept.
    for (std::int32_t j = ncols; j >= 1; --j)
        for (std::int32_t i = startrow; i <= endrow; ++i)
            if (arr[i][j] != MISSING)
                return j;
    return 0;
}

Split split(const numlib::Tmyarray& record)
{
    Split s;
    TarrayI labels = record.group1nums;
    // Pads the labels to one slot per row, since check and blockrows read up to the last row.
    labels.resize(static_cast<std::size_t>(record.numrows) + 1, MISSING_LABEL);
    s.error = check(record.numrows, record.numgroups, record.numgroups1, labels);
    if (!s.error.empty())
        return s;
    const auto rows = blockrows(labels, record.numrows);
    Input& in = s.input;
    in.M = rows[0];
    in.datatypes = record.datatypes;
    const std::int32_t blocks = rows[2] > 0 ? 3 : 2;
    for (std::int32_t b = 0; b < blocks; ++b) {
        // The labels give only the height M; the rows are cut by position. With M = 4 the second
        // block is rows 5 to 8, renumbered from 1 in its own data.
        const std::int32_t first = b * in.M + 1, last = (b + 1) * in.M;
        Block block;
        block.N = findN(record.arr, first, last, record.numcolumns);
        block.data = TarrayDD(in.M + 1, block.N + 1);
        for (std::int32_t i = first; i <= last; ++i)
            for (std::int32_t j = 1; j <= block.N; ++j)
                block.data[i - first + 1][j] = record.arr[i][j];
        in.blocks.push_back(std::move(block));
    }
    return s;
}

std::int32_t distanceindex(std::int32_t position, bool thirdList)
{
    const std::int32_t geo = thirdList ? 21 : 22;
    if (position == geo)
        return kGeographical;
    // In the first two lists the entries after the geographical one are shifted by one, so
    // position 23 leads to index 22. In the third list it replaces an entry, so position 22 stays
    // 22.
    return position < geo ? position : position - 1 + (thirdList ? 1 : 0);
}

bool usesmixed(const std::vector<Block>& blocks)
{
    // The third block has its own list, so the same position can mean another index there.
    for (std::size_t b = 0; b < blocks.size(); ++b)
        if (distanceindex(blocks[b].index, b == 2) == numlib::kMixed)
            return true;
    return false;
}

bool standardize(numlib::SymmetricDistances& c, std::int32_t M)
{
    // a is the number of distinct pairs. Two objects give a single distance, and the divisor a - 1
    // would be zero.
    const double a = M * (M - 1.0) / 2.0;
    if (a < 2)
        return false;
    double sum = 0;
    for (std::int32_t i = 2; i <= M; ++i)
        for (std::int32_t j = 1; j < i; ++j)
            sum += c(i, j);
    const double mean = sum / a;
    double ss = 0;
    for (std::int32_t i = 2; i <= M; ++i)
        for (std::int32_t j = 1; j < i; ++j)
            ss += (c(i, j) - mean) * (c(i, j) - mean);
    const double sd = std::sqrt(ss / (a - 1));
    // Written as a negation so that a NaN is refused along with zero. The distances are still
    // unchanged when this returns false.
    if (!(sd > 0) || !std::isfinite(sd))
        return false;
    double* cells = c.data();
    for (std::size_t k = 0; k < c.cells(); ++k)
        cells[k] = (cells[k] - mean) / sd;
    return true;
}

// Both matrices must have been standardised with the divisor a - 1, which is why the same divisor
// is used here. A matrix compared with itself then gives 1.
double matrixcorr(const numlib::SymmetricDistances& c1, const numlib::SymmetricDistances& c2, std::int32_t M)
{
    double s = 0;
    for (std::int32_t i = 2; i <= M; ++i)
        for (std::int32_t j = 1; j < i; ++j)
            s += c1(i, j) * c2(i, j);
    return s / (M * (M - 1.0) / 2.0 - 1);
}

double partialcorr(double r12, double r13, double r23)
{
    // A perfect correlation either way, up to rounding.
    if (std::abs(r13) >= 1 - kPerfect || std::abs(r23) >= 1 - kPerfect)
        return 0;
    // With all three correlations at 0.5 this gives 0.25 / 0.75, about 0.333. The test above keeps
    // both roots away from zero.
    return (r12 - r13 * r23) / (std::sqrt(1 - r13 * r13) * std::sqrt(1 - r23 * r23));
}

bool blockdistances(const Block& block, bool thirdList, std::int32_t M, const StringList& datatypes,
                    const numlib::MixedChoices& mixed, numlib::SymmetricDistances& d)
{
    // findN gives 0 for a block without values, and that ends here before any distance routine
    // runs.
    if (block.N < 1)
        return false;
    int errflag = 0;
    const std::int32_t index = distanceindex(block.index, thirdList);
    // The geographical routine fills a full square that has to be packed afterwards, while the
    // others write the packed form directly.
    if (index == kGeographical) {
        TarrayDD square;
        numlib::geodist(block.data, square, M, block.N, errflag);
        d = numlib::SymmetricDistances::upperOf(square, M);
    } else
        numlib::distbyindex(index, block.data, d, M, block.N, errflag, false, datatypes, mixed);
    return errflag == 0;
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = kPermutationRange.refusal(options.permutations);
    if (!r.error.empty())
        return r;
    const std::int32_t M = in.M, N = options.permutations;
    const std::size_t nb = in.blocks.size();
    std::vector<numlib::SymmetricDistances> carr(nb);
    for (std::size_t b = 0; b < nb; ++b) {
        // The order matters: the distances must exist before they are standardised, and a failure
        // in either step names the block, counted from 1.
        if (!blockdistances(in.blocks[b], b == 2, M, in.datatypes, in.mixed, carr[b]) || !standardize(carr[b], M)) {
            r.error = matrixerror(b);
            return r;
        }
    }
    r.N = N;
    r.partial = nb == 3;
    r.r12 = matrixcorr(carr[0], carr[1], M);
    if (r.partial) {
        r.r13 = matrixcorr(carr[0], carr[2], M);
        r.r23 = matrixcorr(carr[1], carr[2], M);
        r.R = partialcorr(r.r12, r.r13, r.r23);
    } else {
        r.R = r.r12;
    }

    // Matrix 1 with its objects in the order pi: exchanging rows and columns
    // j and l of the permuted matrix exchanges pi[j] and pi[l], so each
    // permuted entry is read where it lies, c1[pi[i]][pi[j]]: a square of
    // its own for those reads; the others' lower triangles row by row.
    const TarrayDD c1 = carr[0].square();
    carr[0] = {};
    const std::vector<double> lower1 = carr[1].lowerRows();
    carr[1] = {};
    const std::vector<double> lower2 = r.partial ? carr[2].lowerRows() : std::vector<double>();
    if (r.partial)
        carr[2] = {};
    // Starts as the identity. Slot 0 is unused, so the object numbers match the 1-based matrices.
    std::vector<std::int32_t> pi(static_cast<std::size_t>(M) + 1);
    for (std::int32_t i = 0; i <= M; ++i)
        pi[static_cast<std::size_t>(i)] = i;
    const double denom = M * (M - 1.0) / 2.0 - 1;
    distperm::Progress steps(progress, N);
    const std::int64_t count = distperm::countPermutations(
        N, pi,
        // Each order drawn afresh and uniformly, independent of the one before.
        [M](std::vector<std::int32_t>& order) { distperm::fisheryates(order, M); },
        [&](const std::vector<std::int32_t>& order) {
            // The correlations summed over the triangle in its order, as matrixcorr does.
            double s12 = 0, s13 = 0;
            for (std::int32_t i = 2; i <= M; ++i) {
                // x is indexed by object number from 1, while y and z are row starts indexed from
                // 0, hence the j + 1 in the lookup. If the order begins 3, 1, 2, the entry for row
                // 2, column 1 is read from row 1, column 3 of the first matrix.
                const double* x = c1[order[static_cast<std::size_t>(i)]].data();
                const double* y = rowof(lower1, i);
                if (r.partial) {
                    const double* z = rowof(lower2, i);
                    for (std::int32_t j = 0; j < i - 1; ++j) {
                        const double v = x[order[static_cast<std::size_t>(j) + 1]];
                        s12 += v * y[j];
                        s13 += v * z[j];
                    }
                } else {
                    for (std::int32_t j = 0; j < i - 1; ++j)
                        s12 += x[order[static_cast<std::size_t>(j) + 1]] * y[j];
                }
            }
            // Only the correlations that involve matrix 1 change with the order, so r23 is reused
            // from the observed data.
            const double R = r.partial ? partialcorr(s12 / denom, s13 / denom, r.r23) : s12 / denom;
            return distperm::atleast(R, r.R);
        },
        steps);
    r.p = numlib::montecarlop(count, N);
    return r;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>Mantel test</b><br><br><b>Permutation <i>N</i>:</b>").tab(200).num(r.N).br();
    // The label follows partial, since R holds the plain correlation when there are only two
    // blocks.
    w.text(r.partial ? "<b>Partial correlation <i>R</i>:</b>" : "<b>Correlation <i>R</i>:</b>")
        .tab(200)
        .num(r.R, 4)
        .br();
    w.text("<b><i>p</i> (uncorr; onetailed):</b>").tab(200).num(r.p, 4).br();
    return std::move(w).str();
}

} // namespace multivariate::mantel
