/*
 * Reduces a table of counts to presence and absence and derives eight index values from the
 * species found, their occurrences and the changes between neighbouring columns. compare takes the
 * table by value, so zeroing the missing cells leaves the caller's copy alone; this has to come
 * first because indices does not test for them. It then runs indices once over all columns and
 * once for a pair of columns wherever either holds a species.
 */
#include "diversity/betadiv.h"

#include "diversity/diversity.h"
#include "numlib/reportwriter.h"

#include <cmath>
#include <limits>
#include <utility>

namespace diversity::betadiv {

const char* const kNames[kIndices] = {"Whittaker",     "Harrison", "Cody",       "Routledge",
                                      "Wilson-Shmida", "Mourelle", "Harrison 2", "Williams"};

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// e log10 e with the logarithm in single precision.
double singleTerm(std::int32_t e)
{
    const float l = std::log10(static_cast<float>(e));
    return static_cast<double>(e) * static_cast<double>(l);
}

} // namespace

void zeroMissing(TarrayDD& arr, std::int32_t rows, std::int32_t cols)
{
    for (std::int32_t i = 1; i <= rows; ++i)
        for (std::int32_t j = 1; j <= cols; ++j)
            if (arr[i][j] == MISSING)
                arr[i][j] = 0.0;
}

Indices indices(const TarrayDD& arr, std::int32_t rows, const std::vector<std::int32_t>& columns)
{
    const auto K = static_cast<double>(columns.size());
    std::int32_t S = 0, T = 0, amax = 0;
    double gl = 0.0, sumAlpha = 0.0, sumE = 0.0, sumA = 0.0;
    for (std::int32_t i = 1; i <= rows; ++i) {
        std::int32_t e = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const bool here = arr[i][columns[c]] > 0.0;
            e += here;
            // Gains and losses both count, so a species present, absent and present again over
            // three columns adds 2. The total depends on column order, but swapping the two
            // columns of a pair leaves it unchanged.
            if (c > 0 && here != (arr[i][columns[c - 1]] > 0.0))
                gl += 1.0;
        }
        if (e > 0) {
            ++S;
            T += e;
            sumE += singleTerm(e);
        }
    }
    for (std::int32_t col : columns) {
        std::int32_t a = 0;
        for (std::int32_t i = 1; i <= rows; ++i)
            a += arr[i][col] > 0.0;
        sumAlpha += a;
        amax = std::max(amax, a);
        if (a > 0)
            sumA += singleTerm(a);
    }
    Indices x{};
    if (S == 0) {
        x.fill(kNaN); // no taxon present anywhere
        return x;
    }
    // S above 0 means some column holds a species, so abar, amax and T are above 0 from here on.
    // Two samples with two species each, one of them shared, give S = 3, abar = 2 and gl = 2: x[0]
    // = 3 / 2 - 1 = 0.5, x[2] = 1 and x[4] = 2 / 4 = 0.5.
    const double abar = sumAlpha / K;
    const double s = S;
    const auto ratio = [](double p, double q) { return q == 0.0 ? kNaN : p / q; };
    x[0] = ratio(s, abar) - 1.0;
    // For a single column S equals abar, so this is 0 / 0 and yields NaN.
    x[1] = (ratio(s, abar) - 1.0) / (K - 1.0);
    x[2] = gl / 2.0;
    x[3] = std::log10(static_cast<double>(T)) - (1.0 / T) * sumE - (1.0 / T) * sumA;
    x[4] = ratio(gl, 2.0 * abar);
    x[5] = ratio(gl, 2.0 * abar * (K - 1.0));
    x[6] = (ratio(s, amax) - 1.0) / (K - 1.0);
    x[7] = 1.0 - ratio(amax, s);
    return x;
}

std::string report(const Indices& global)
{
    std::string out = "<b>Global beta diversities</b><br><br>";
    for (int k = 0; k < kIndices; ++k)
        out += std::string("<b>") + kNames[k] + ":</b>" + numlib::ind(150) +
               alpha::shown(global[static_cast<std::size_t>(k)], 5) + "<br>";
    return out;
}

Comparison compare(TarrayDD arr, std::int32_t rows, std::int32_t cols, std::vector<std::string> names)
{
    zeroMissing(arr, rows, cols);
    Comparison c;
    c.names = std::move(names);
    std::vector<std::int32_t> all;
    for (std::int32_t j = 1; j <= cols; ++j)
        all.push_back(j);
    c.global = indices(arr, rows, all);
    std::vector<std::int32_t> richness(static_cast<std::size_t>(cols) + 1, 0);
    for (std::int32_t j = 1; j <= cols; ++j)
        for (std::int32_t i = 1; i <= rows; ++i)
            richness[static_cast<std::size_t>(j)] += arr[i][j] > 0.0;
    // Row i - 1 gets i - 1 entries, so the first row stays empty and sample 3 holds its pairs with
    // 1 and 2.
    c.pairs.resize(static_cast<std::size_t>(cols));
    for (std::int32_t i = 1; i <= cols; ++i)
        for (std::int32_t j = 1; j < i; ++j)
            c.pairs[static_cast<std::size_t>(i) - 1].push_back(
                richness[static_cast<std::size_t>(i)] + richness[static_cast<std::size_t>(j)] > 0
                    ? std::optional(indices(arr, rows, {i, j}))
                    : std::nullopt);
    return c;
}

} // namespace diversity::betadiv
