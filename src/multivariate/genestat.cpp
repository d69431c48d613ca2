/*
 * Computes summary statistics of a nucleotide alignment and formats them as the grid's column of
 * text. compute first scans the cells for composition, gaps and the codes outside 1 to 4, because
 * the number of codes fixes the layout of the bit planes. It then packs every sequence into Planes
 * and derives a mask of present sites, so that each pair of sequences is compared 64 sites at a
 * time with AND and popcount. The sums over pairs become averages only when every pair shares at
 * least one site; otherwise the pairwise rows read NA.
 */
#include "multivariate/genestat.h"

#include "base/format.h"

#include <bit>
#include <cmath>
#include <map>
#include <vector>

namespace multivariate::genestat {

namespace {

// One bit per site and code: planes 0..3 for A, T, C, G, then one plane per
// other value that occurs.
struct Planes {
    std::size_t words = 0;
    std::size_t count = 0;
    std::vector<std::uint64_t> bits; // [sequence][plane][word]
    const std::uint64_t* at(std::int32_t seq, std::size_t plane) const
    {
        // Sequences are numbered from 1, so the block of sequence 0 is allocated but stays zero.
        return bits.data() + (static_cast<std::size_t>(seq) * count + plane) * words;
    }
};

std::string general(double x)
{
    return base::formatGeneral(x, 4);
}

} // namespace

Result compute(const TarrayDD& data, std::int32_t N, std::int32_t L, const base::ProgressCallback& progress)
{
    Result r;
    r.length = L;
    double gaps = 0, counts[5] = {0, 0, 0, 0, 0};
    // Maps each further value to its plane. The size is read before the insertion, so the first
    // new value gets plane 4 and the next 5; a value seen again keeps its plane.
    std::map<double, std::size_t> others;
    for (std::int32_t i = 1; i <= N; ++i)
        for (std::int32_t j = 1; j <= L; ++j) {
            const double x = data[i][j];
            if (x == MISSING)
                gaps += 1;
            else if (x == 1 || x == 2 || x == 3 || x == 4)
                counts[static_cast<int>(x)] += 1;
            else
                others.try_emplace(x, 4 + others.size());
        }
    for (std::int32_t j = 1; j <= L; ++j) {
        bool differs = false;
        // Cells are compared as stored, so a gap opposite a base makes the site polymorphic,
        // unlike in the pairwise figures below, which leave gaps out.
        for (std::int32_t i = 2; i <= N && !differs; ++i)
            differs = data[i][j] != data[1][j];
        r.polymorphic += differs ? 1 : 0;
    }
    const double n = N;
    // The composition figures are mean cell counts per sequence, not fractions of the length.
    r.gap = gaps / n;
    r.a = counts[1] / n;
    r.t = counts[2] / n;
    r.c = counts[3] / n;
    r.g = counts[4] / n;

    Planes pl;
    // Rounded up to whole words: 130 sites take 3 words, and the unused high bits stay zero, so
    // they never add to a popcount.
    pl.words = (static_cast<std::size_t>(L) + 63) / 64;
    pl.count = 4 + others.size();
    pl.bits.assign(static_cast<std::size_t>(N + 1) * pl.count * pl.words, 0);
    for (std::int32_t i = 1; i <= N; ++i)
        for (std::int32_t j = 1; j <= L; ++j) {
            const double x = data[i][j];
            // A missing cell sets no bit in any plane, which is what keeps it out of the present
            // mask.
            if (x == MISSING)
                continue;
            const std::size_t plane =
                (x == 1 || x == 2 || x == 3 || x == 4) ? static_cast<std::size_t>(x) - 1 : others.at(x);
            const auto site = static_cast<std::size_t>(j - 1);
            // Column 71 is site 70, that is word 1, bit 6.
            pl.bits[(static_cast<std::size_t>(i) * pl.count + plane) * pl.words + site / 64] |= std::uint64_t{1}
                                                                                                << (site % 64);
        }
    // per sequence, the sites present
    std::vector<std::uint64_t> present(static_cast<std::size_t>(N + 1) * pl.words, 0);
    for (std::int32_t i = 1; i <= N; ++i)
        for (std::size_t k = 0; k < pl.count; ++k) {
            const std::uint64_t* b = pl.at(i, k);
            for (std::size_t w = 0; w < pl.words; ++w)
                present[static_cast<std::size_t>(i) * pl.words + w] |= b[w];
        }

    double sumP = 0, sumJ = 0, sumTs = 0, sumTv = 0, maxJ = 0;
    // A single sequence has no pairs, so it takes the NA branch below.
    bool allCompared = N >= 2;
    for (std::int32_t i = 2; i <= N; ++i) {
        base::step(progress, i - 1, N - 1);
        for (std::int32_t j = 1; j < i; ++j) {
            std::int64_t compared = 0, same = 0, transitions = 0;
            const std::uint64_t* pi = &present[static_cast<std::size_t>(i) * pl.words];
            const std::uint64_t* pj = &present[static_cast<std::size_t>(j) * pl.words];
            for (std::size_t w = 0; w < pl.words; ++w)
                compared += std::popcount(pi[w] & pj[w]);
            // A present site has its bit in exactly one plane, so summing over the planes counts
            // each agreeing site once.
            for (std::size_t k = 0; k < pl.count; ++k) {
                const std::uint64_t* a = pl.at(i, k);
                const std::uint64_t* b = pl.at(j, k);
                for (std::size_t w = 0; w < pl.words; ++w)
                    same += std::popcount(a[w] & b[w]);
            }
            const std::uint64_t* A1 = pl.at(i, 0);
            const std::uint64_t* T1 = pl.at(i, 1);
            const std::uint64_t* C1 = pl.at(i, 2);
            const std::uint64_t* G1 = pl.at(i, 3);
            const std::uint64_t* A2 = pl.at(j, 0);
            const std::uint64_t* T2 = pl.at(j, 1);
            const std::uint64_t* C2 = pl.at(j, 2);
            const std::uint64_t* G2 = pl.at(j, 3);
            // At most one of the four terms can hold at a site, so the OR counts it once.
            for (std::size_t w = 0; w < pl.words; ++w)
                transitions += std::popcount((A1[w] & G2[w]) | (G1[w] & A2[w]) | (T1[w] & C2[w]) | (C1[w] & T2[w]));
            // Without a shared site there is nothing to divide by, and one such pair withholds all
            // the pairwise averages.
            if (compared == 0) {
                allCompared = false;
                continue;
            }
            const double m = static_cast<double>(compared);
            // For A C G gap against A T T C, 3 sites are compared, 1 agrees and 1 is a transition,
            // so p is 2/3 and ts is 1/3.
            const double p = static_cast<double>(compared - same) / m;
            const double ts = static_cast<double>(transitions) / m;
            sumP += p;
            sumTs += ts;
            // The remaining differences count as transversions, including those that involve a
            // code outside 1 to 4.
            sumTv += p - ts;
            // The logarithm needs 1 - 4p/3 above zero. For p = 0.3 it is 0.6 and d is about 0.383;
            // from p = 0.75 on, both Jukes-Cantor rows become Undefined while the other rows
            // stand.
            if (p < 0.75) {
                const double d = -0.75 * std::log(1 - 4 * p / 3);
                sumJ += d;
                maxJ = std::max(maxJ, d);
            } else {
                r.jcDefined = false;
            }
        }
    }
    r.pairs = allCompared;
    const double pairs = n * (n - 1) / 2;
    if (r.pairs) {
        r.p = sumP / pairs;
        r.jc = sumJ / pairs;
        r.jcMax = maxJ;
        r.P = sumTs / pairs;
        r.Q = sumTv / pairs;
    }
    auto& v = r.values;
    // The positions follow kLabels, so a change of order must be made in both.
    v[0] = std::to_string(r.length);
    v[1] = std::to_string(r.polymorphic);
    v[2] = general(r.gap);
    v[3] = general(r.a);
    v[4] = general(r.t);
    v[5] = general(r.c);
    v[6] = general(r.g);
    if (!r.pairs) {
        for (int k = 7; k < kRows; ++k)
            v[static_cast<std::size_t>(k)] = "NA";
        return r;
    }
    v[7] = general(r.p);
    v[8] = r.jcDefined ? general(r.jc) : "Undefined";
    v[9] = r.jcDefined ? general(r.jcMax) : "Undefined";
    v[10] = general(r.P);
    v[11] = general(r.Q);
    // Without transversions the ratio has no value.
    v[12] = r.Q == 0 ? "NA" : general(r.P / r.Q);
    return r;
}

} // namespace multivariate::genestat
