#pragma once
// Sorting doubles by their bits: each value becomes an unsigned key in the
// same order, and the keys are sorted a byte at a time from the lowest by
// counting, each pass stable. No comparisons, so no mispredicted branches;
// for the few hundred to few thousand values of a window or a residual set
// this is about twice as fast as a comparison sort.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace numlib {

// The key of x: keys compare as the values do, -0 before +0 (no NaN).
inline std::uint64_t sortkey(double x)
{
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    const auto u = std::bit_cast<std::uint64_t>(x);
    return (u & kSign) != 0 ? ~u : (u | kSign);
}

// The value of a key.
inline double sortvalue(std::uint64_t key)
{
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    return std::bit_cast<double>((key & kSign) != 0 ? (key & ~kSign) : ~key);
}

// Sorts key[0..n) ascending, stable (equal keys keep their order), moving
// item[i] along with key[i] when item is given. keyWork (and itemWork) are
// scratch of n elements. Returns where the sorted keys (and items) are: the
// given arrays or the scratch ones. A byte that every key shares is skipped.
template <typename Item>
std::pair<std::uint64_t*, Item*> radixsort(std::uint64_t* key, Item* item, std::size_t n, std::uint64_t* keyWork,
                                           Item* itemWork)
{
    if (n < 2)
        return {key, item};
    std::array<std::array<std::uint32_t, 256>, 8> count{};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t d = 0; d < 8; ++d)
            ++count[d][(key[i] >> (8 * d)) & 255];
    for (std::size_t d = 0; d < 8; ++d) {
        std::array<std::uint32_t, 256>& c = count[d];
        if (c[(key[0] >> (8 * d)) & 255] == n)
            continue;
        std::uint32_t start = 0;
        for (std::uint32_t& k : c) {
            const std::uint32_t here = k;
            k = start;
            start += here;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t to = c[(key[i] >> (8 * d)) & 255]++;
            keyWork[to] = key[i];
            if (item)
                itemWork[to] = item[i];
        }
        std::swap(key, keyWork);
        std::swap(item, itemWork);
    }
    return {key, item};
}

} // namespace numlib
