#include "stratigraphy/secsim.h"

#include "stratigraphy/unitary.h"

#include <utility>

namespace stratigraphy::secsim {

void sort4(int n, std::vector<std::int32_t>& ra, std::vector<std::int32_t>& rb, std::vector<std::int32_t>& rc,
           std::vector<std::int32_t>& rd)
{
    if (n < 2)
        return;
    const auto idx = [](int i) { return static_cast<std::size_t>(i); };
    // A min-heap on ra (the comparisons reversed), so that taking the root
    // to the end each time leaves the largest values first.
    const auto siftDown = [&](int root, int end) {
        const std::int32_t a = ra[idx(root)], b = rb[idx(root)], c = rc[idx(root)], d = rd[idx(root)];
        int parent = root;
        int child = 2 * root;
        while (child <= end) {
            if (child < end && ra[idx(child + 1)] < ra[idx(child)])
                ++child;
            if (a > ra[idx(child)]) {
                ra[idx(parent)] = ra[idx(child)];
                rb[idx(parent)] = rb[idx(child)];
                rc[idx(parent)] = rc[idx(child)];
                rd[idx(parent)] = rd[idx(child)];
                parent = child;
                child = 2 * child;
            } else {
                break;
            }
        }
        ra[idx(parent)] = a;
        rb[idx(parent)] = b;
        rc[idx(parent)] = c;
        rd[idx(parent)] = d;
    };
    for (int root = n / 2; root >= 1; --root)
        siftDown(root, n);
    for (int end = n; end >= 2; --end) {
        std::swap(ra[1], ra[idx(end)]);
        std::swap(rb[1], rb[idx(end)]);
        std::swap(rc[1], rc[idx(end)]);
        std::swap(rd[1], rd[idx(end)]);
        siftDown(1, end - 1);
    }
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
        auto& set = taxa[static_cast<std::size_t>(runs.runs[static_cast<std::size_t>(r - 1)] - 1)];
        for (int j = 1; j <= arr.numcolumns; ++j)
            if (unitary::isPresence(arr.arr[r][j]))
                set.include(j);
    }
    const auto count = [](const numlib::setofbyte16& s) {
        std::int32_t c = 0;
        for (const auto& b : s.sets)
            c += static_cast<std::int32_t>(b.count());
        return c;
    };
    std::vector<std::int32_t> ra{0}, rb{0}, rc{0}, rd{0}; // percentage, section p, section q, common
    for (int p = 0; p < S; ++p)
        for (int q = p + 1; q < S; ++q) {
            numlib::setofbyte16 both, either;
            unitary::intersect(both, taxa[static_cast<std::size_t>(p)], taxa[static_cast<std::size_t>(q)]);
            unitary::addsets(either, taxa[static_cast<std::size_t>(p)], taxa[static_cast<std::size_t>(q)]);
            const std::int32_t common = count(both);
            const std::int32_t uni = count(either);
            ra.push_back(uni > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(common) * 100 / uni) : kNoPercentage);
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
        out.push_back({runs.labels[static_cast<std::size_t>(rb[i])], runs.labels[static_cast<std::size_t>(rc[i])], rd[i], ra[i]});
    }
    return out;
}

} // namespace stratigraphy::secsim
