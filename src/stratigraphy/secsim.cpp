/*
 * Turns a table of rows by taxa into one set of taxa for each section, then measures the sections
 * pair by pair through the intersection and union of their sets. The results gather in four
 * parallel 1-based vectors, which are sorted together and only then become labelled records. The
 * marker for a pair without taxa is negative, so a descending sort puts it below the real
 * percentages.
 */
#include "stratigraphy/secsim.h"

#include "stratigraphy/unitary.h"

#include <utility>

namespace stratigraphy::secsim {

void sort4(int n, std::vector<std::int32_t>& ra, std::vector<std::int32_t>& rb, std::vector<std::int32_t>& rc,
           std::vector<std::int32_t>& rd)
{
    if (n < 2)
        return;
    // The comparisons reversed: ascending by "greater" leaves the largest first.
    unitary::heapsortBy(
        n, [&](int i, int j) { return ra[unitary::ix(i)] > ra[unitary::ix(j)]; },
        [&](int i, int j) {
            std::swap(ra[unitary::ix(i)], ra[unitary::ix(j)]);
            std::swap(rb[unitary::ix(i)], rb[unitary::ix(j)]);
            std::swap(rc[unitary::ix(i)], rc[unitary::ix(j)]);
            std::swap(rd[unitary::ix(i)], rd[unitary::ix(j)]);
        });
}

std::string percentageText(std::int32_t percentage)
{
    return percentage == kNoPercentage ? std::string("NA") : std::to_string(percentage);
}

std::vector<SectionPair> sectionSimilarities(const numlib::Tmyarray& arr)
{
    const unitary::SectionRuns runs = unitary::sectionRuns(arr);
    const auto S = static_cast<int>(runs.labels.size());
    std::vector<numlib::setofbyte16> taxa(static_cast<std::size_t>(S));
    for (int r = 1; r <= arr.numrows; ++r) {
        // Both the row index and the run number are 1-based and the vectors 0-based, hence the two
        // subtractions.
        auto& set = taxa[static_cast<std::size_t>(runs.runs[static_cast<std::size_t>(r - 1)] - 1)];
        for (int j = 1; j <= arr.numcolumns; ++j)
            if (unitary::isPresence(arr.arr[r][j]))
                set.include(j);
    }
    // Slot 0 is a filler, as sort4 works on 1..n; the pair count below leaves it out.
    std::vector<std::int32_t> ra{0}, rb{0}, rc{0}, rd{0}; // percentage, section p, section q, common
    for (int p = 0; p < S; ++p)
        for (int q = p + 1; q < S; ++q) {
            numlib::setofbyte16 both, either;
            unitary::intersect(both, taxa[static_cast<std::size_t>(p)], taxa[static_cast<std::size_t>(q)]);
            unitary::addsets(either, taxa[static_cast<std::size_t>(p)], taxa[static_cast<std::size_t>(q)]);
            const std::int32_t common = unitary::setsize(both);
            const std::int32_t uni = unitary::setsize(either);
            // The division truncates: 2 common taxa of 3 give 200 / 3 = 66. An empty union is
            // caught first, since it would divide by zero.
            ra.push_back(uni > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(common) * 100 / uni)
                                 : kNoPercentage);
            rb.push_back(p);
            rc.push_back(q);
            rd.push_back(common);
        }
    const int pairs = static_cast<int>(ra.size()) - 1;
    if (pairs > 1)
        sort4(pairs, ra, rb, rc, rd);
    std::vector<SectionPair> out;
    for (int k = 1; k <= pairs; ++k) {
        const auto i = static_cast<std::size_t>(k);
        out.push_back(
            {runs.labels[static_cast<std::size_t>(rb[i])], runs.labels[static_cast<std::size_t>(rc[i])], rd[i], ra[i]});
    }
    return out;
}

} // namespace stratigraphy::secsim
