#pragma once
// Sets of leaves of a tree as bit vectors sized to the leaf count, and the
// bootstrap support counter built on them: the groups of a main tree are
// listed once, and each group of a replicate tree that equals one of them
// adds one to its count.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace multivariate::leafset {

// Elements 0 .. size - 1.
class LeafSet {
public:
    LeafSet() = default;
    explicit LeafSet(std::size_t size) : m_words((size + 63) / 64, 0) {}
    static LeafSet single(std::size_t size, std::size_t element);

    void insert(std::size_t element) { m_words[element / 64] |= std::uint64_t{1} << (element % 64); }
    bool contains(std::size_t element) const { return (m_words[element / 64] >> (element % 64)) & 1U; }
    std::size_t count() const;
    // Union in place; both sets have the same size.
    LeafSet& operator|=(const LeafSet& other);
    friend LeafSet operator|(LeafSet a, const LeafSet& b) { return a |= b; }
    bool operator==(const LeafSet& other) const = default;

    std::size_t hash() const;

private:
    std::vector<std::uint64_t> m_words;
};

struct LeafSetHash {
    std::size_t operator()(const LeafSet& s) const { return s.hash(); }
};

// The groups of a main tree, added bottom-up (both children's groups before
// their parent's), each with the count of replicate groups equal to it.
class SupportCounter {
public:
    // Adds a group; returns its position in the list. A set equal to one
    // already listed keeps the first position.
    std::size_t add(const LeafSet& group);
    // One for the first listed group equal to `group`; false when none is.
    bool count(const LeafSet& group);
    std::size_t size() const { return m_counts.size(); }
    std::int32_t countAt(std::size_t position) const { return m_counts[position]; }

private:
    std::unordered_map<LeafSet, std::size_t, LeafSetHash> m_first;
    std::vector<std::int32_t> m_counts;
};

} // namespace multivariate::leafset
