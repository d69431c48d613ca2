/*
 * Implements leaf sets as 64-bit words and counts how often listed sets recur. SupportCounter maps
 * each distinct set to a position in its counts, so lookups rely on hash and equality agreeing.
 */
#include "multivariate/leafset.h"

#include <bit>

namespace multivariate::leafset {

LeafSet LeafSet::single(std::size_t size, std::size_t element)
{
    LeafSet s(size);
    s.insert(element);
    return s;
}

std::size_t LeafSet::count() const
{
    std::size_t n = 0;
    for (const std::uint64_t w : m_words)
        n += static_cast<std::size_t>(std::popcount(w));
    return n;
}

LeafSet& LeafSet::operator|=(const LeafSet& other)
{
    // Loops over this set's words, so the other must have at least as many.
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i] |= other.m_words[i];
    return *this;
}

std::size_t LeafSet::hash() const
{
    // FNV-style mixing of the words.
    std::uint64_t h = 1469598103934665603ULL;
    for (const std::uint64_t w : m_words) {
        // The shifted terms make the result depend on word order.
        h ^= w + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(h);
}

std::size_t SupportCounter::add(const LeafSet& group)
{
    // The size before insertion is the new set's position; a duplicate changes nothing and returns
    // the earlier position.
    const auto [it, inserted] = m_first.try_emplace(group, m_counts.size());
    if (inserted)
        m_counts.push_back(0);
    return it->second;
}

bool SupportCounter::count(const LeafSet& group)
{
    const auto it = m_first.find(group);
    if (it == m_first.end())
        return false;
    ++m_counts[it->second];
    return true;
}

} // namespace multivariate::leafset
