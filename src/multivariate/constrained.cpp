/*
 * Cuts a 1-based table into the pieces a constrained ordination needs and shuffles row orders for
 * its permutations. The counts from splitrows can serve block as sizes and offsets: the responses
 * of the mystery rows start after row N and column M. Callers must test the layout's error first,
 * because a refused layout already holds some counts.
 */
#include "multivariate/constrained.h"

#include "base/platformrandom.h"

#include <algorithm>
#include <utility>

namespace multivariate::constrained {

Layout splitrows(const TarrayDD& arr, std::int32_t numrows, std::int32_t numcolumns, std::int32_t M,
                 const char* mysteryText, const char* sizeText)
{
    Layout l;
    l.M = M;
    l.P = numcolumns - M;
    // Scanning M cells of a row would read beyond the selection.
    if (M > numcolumns || M < 1) {
        l.error = sizeText;
        return l;
    }
    bool seen = false;
    for (std::int32_t i = 1; i <= numrows; ++i) {
        // One present cell among the first M makes the row ordinary and ends its scan.
        bool mystery = true;
        for (std::int32_t j = 1; j <= M && mystery; ++j)
            mystery = arr[i][j] == MISSING;
        if (mystery) {
            seen = true;
            ++l.Nmyst;
        } else if (seen) {
            l.error = mysteryText;
            return l;
        }
    }
    l.N = numrows - l.Nmyst;
    // Comes after the scan, so a misplaced mystery row is reported first; M = 1 passes the earlier
    // test and is refused here.
    if (l.N < 2 || l.M < 2 || l.P < 2)
        l.error = sizeText;
    return l;
}

TarrayDD block(const TarrayDD& arr, std::int32_t r0, std::int32_t n, std::int32_t c0, std::int32_t m)
{
    TarrayDD b(n + 1, m + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= m; ++j)
            b[i][j] = arr[r0 + i][c0 + j];
    return b;
}

std::int32_t emptyColumn(const TarrayDD& b, std::int32_t n, std::int32_t m)
{
    for (std::int32_t j = 1; j <= m; ++j) {
        bool any = false;
        for (std::int32_t i = 1; i <= n && !any; ++i)
            any = b[i][j] != MISSING;
        if (!any)
            return j;
    }
    return 0;
}

std::string nameOf(const StringList& names, std::int32_t index1)
{
    return index1 >= 1 && static_cast<std::size_t>(index1) <= names.size() ? names[static_cast<std::size_t>(index1 - 1)]
                                                                           : std::string();
}

void swaprows(TarrayI& rows, std::int32_t N, double* v)
{
    base::PlatformRandom& random = base::platformRandom();
    for (std::int32_t n = 1; n <= N; ++n) {
        // Two statements fix the order of the draws, which a repeatable shuffle from a given
        // generator state depends on.
        const std::int32_t a = 1 + random.random(N);
        const std::int32_t b = 1 + random.random(N);
        if (a != b)
            std::swap(rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)]);
    }
    std::copy(rows.begin() + 1, rows.begin() + N + 1, v + 1);
}

} // namespace multivariate::constrained
