#include "stratigraphy/uaz4.h"

#include <bit>
#include <cstddef>

namespace stratigraphy::unitary {

namespace {

// A set of taxa 0..N as machine words, for counting by population.
class Bits {
public:
    explicit Bits(int n = 0) : m_words(static_cast<std::size_t>(n / 64 + 1), 0) {}
    void set(int e) { m_words[static_cast<std::size_t>(e / 64)] |= std::uint64_t{1} << (e % 64); }
    void reset(int e) { m_words[static_cast<std::size_t>(e / 64)] &= ~(std::uint64_t{1} << (e % 64)); }
    bool test(int e) const { return (m_words[static_cast<std::size_t>(e / 64)] >> (e % 64)) & 1u; }
    std::size_t words() const { return m_words.size(); }
    std::uint64_t word(std::size_t k) const { return m_words[k]; }
    std::uint64_t& word(std::size_t k) { return m_words[k]; }

private:
    std::vector<std::uint64_t> m_words;
};

// Word w of the set of elements greater than `e`.
std::uint64_t aboveWord(int e, std::size_t w)
{
    const auto first = static_cast<std::size_t>(e + 1) / 64;
    if (w < first)
        return 0;
    if (w > first)
        return ~std::uint64_t{0};
    return ~std::uint64_t{0} << ((e + 1) % 64);
}

} // namespace

double z4Maximum(int N)
{
    const double n = N;
    if (N % 2 == 0) {
        const double h = n * (n - 2.0) / 8.0;
        return h * h;
    }
    const double m = n - 1.0;
    const double h = m * (n - 3.0) / 8.0;
    return h * h + (m * m * m - 2.0 * m * m) / 16.0;
}

Z4Result computeZ4(const IntMatrix& BGD, int N, std::optional<std::int64_t> limit, const CancelQuery& cancel)
{
    Z4Result r;
    r.perTaxon.assign(static_cast<std::size_t>(N + 1), 0);
    // row[a]: b with BGD[a][b] = -1; column[a]: b with BGD[b][a] = -1;
    // either[a]: both, for the fourth edge, which may be read either way.
    std::vector<Bits> row(static_cast<std::size_t>(N + 1), Bits(N)), column = row, either = row;
    for (int a = 1; a <= N; ++a)
        for (int b = 1; b <= N; ++b)
            if (BGD[a][b] == kCooccurrence) {
                row[static_cast<std::size_t>(a)].set(b);
                column[static_cast<std::size_t>(b)].set(a);
                either[static_cast<std::size_t>(a)].set(b);
                either[static_cast<std::size_t>(b)].set(a);
            }
    const std::size_t W = row[0].words();
    const auto at = [](const std::vector<Bits>& v, int e) -> const Bits& { return v[static_cast<std::size_t>(e)]; };
    const auto forEach = [W](const Bits& set, auto&& visit) {
        for (std::size_t w = 0; w < W; ++w)
            for (std::uint64_t bits = set.word(w); bits != 0; bits &= bits - 1)
                visit(static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    };
    // Elements of both sets; y holds none below word `from`.
    const auto countAnd = [W](const Bits& x, const Bits& y, std::size_t from) {
        std::int64_t c = 0;
        for (std::size_t w = from; w < W; ++w)
            c += std::popcount(x.word(w) & y.word(w));
        return c;
    };
    bool listing = !limit || *limit > 0;
    for (int i = 1; i <= N; ++i) {
        if (cancel && cancel())
            throw base::Cancelled();
        Bits js(N), ks(N), ls(N);
        for (std::size_t w = 0; w < W; ++w)
            js.word(w) = at(row, i).word(w) & aboveWord(i, w);
        const std::size_t fromI = static_cast<std::size_t>(i + 1) / 64;
        forEach(js, [&](int j) {
            const std::size_t fromJ = static_cast<std::size_t>(j + 1) / 64;
            for (std::size_t w = 0; w < W; ++w) {
                // k: after i, a neighbour of j (j's row), no chord to i (i's row).
                ks.word(w) = at(row, j).word(w) & aboveWord(i, w) & ~at(row, i).word(w);
                // l: after j, the fourth edge to i either way, no chord to j.
                ls.word(w) = at(either, i).word(w) & aboveWord(j, w) & ~at(row, j).word(w);
            }
            ks.reset(j);
            // Cycles (i, j, k, l) for this pair: l in k's row, l != k.
            std::int64_t pairCount = 0;
            forEach(ks, [&](int k) {
                const std::int64_t c = countAnd(at(row, k), ls, fromJ) - (ls.test(k) && at(row, k).test(k) ? 1 : 0);
                r.perTaxon[static_cast<std::size_t>(k)] += c;
                pairCount += c;
                if (listing && c > 0)
                    forEach(at(row, k), [&](int l) {
                        if (!listing || l == k || !ls.test(l))
                            return;
                        r.cycles.push_back({i, j, k, l});
                        if (limit && static_cast<std::int64_t>(r.cycles.size()) >= *limit)
                            listing = false;
                    });
            });
            if (pairCount == 0)
                return;
            forEach(ls, [&](int l) {
                const std::int64_t c =
                    countAnd(at(column, l), ks, fromI) - (ks.test(l) && at(column, l).test(l) ? 1 : 0);
                r.perTaxon[static_cast<std::size_t>(l)] += c;
            });
            r.perTaxon[static_cast<std::size_t>(i)] += pairCount;
            r.perTaxon[static_cast<std::size_t>(j)] += pairCount;
            r.count += pairCount;
        });
    }
    r.more = r.count > static_cast<std::int64_t>(r.cycles.size());
    if (N > 3)
        r.saturation = static_cast<double>(r.count) / z4Maximum(N);
    return r;
}

} // namespace stratigraphy::unitary
