/*
 * Builds, copies, moves and converts a symmetric matrix kept as one packed upper half in a single
 * block. The sized constructors allocate through the same helper, and the cell pointer aims into
 * the block the object owns, so the two must change hands together. The conversions go to and from
 * a full 1-based square, or out to a lower-triangle list.
 */
#include "numlib/symdist.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace numlib {

namespace {

// Room for the half of n rows: a large block is advised for large pages
// before its first touch.
base::LargeBlock blockFor(int n)
{
    // For n of 0 or 1 there are no cells, yet one double is still requested, so the size is never
    // zero.
    return base::LargeBlock(std::max<std::size_t>(1, SymmetricDistances::cellsOf(n)) * sizeof(double));
}

} // namespace

SymmetricDistances::SymmetricDistances(int n) : SymmetricDistances(unfilled(n))
{
    std::fill(m_cells, m_cells + cells(), 0.0);
}

SymmetricDistances SymmetricDistances::unfilled(int n)
{
    SymmetricDistances s;
    s.m_n = std::max(n, 0);
    s.m_block = blockFor(s.m_n);
    s.m_cells = static_cast<double*>(s.m_block.data());
    return s;
}

SymmetricDistances::SymmetricDistances(SymmetricDistances&& o) noexcept
    : m_n(std::exchange(o.m_n, 0)), m_block(std::move(o.m_block)), m_cells(std::exchange(o.m_cells, nullptr)),
      m_diagonal(std::exchange(o.m_diagonal, 0.0))
{
}

SymmetricDistances& SymmetricDistances::operator=(SymmetricDistances&& o) noexcept
{
    m_n = std::exchange(o.m_n, 0);
    m_block = std::move(o.m_block);
    m_cells = std::exchange(o.m_cells, nullptr);
    m_diagonal = std::exchange(o.m_diagonal, 0.0);
    return *this;
}

SymmetricDistances::SymmetricDistances(const SymmetricDistances& o) : m_n(o.m_n), m_diagonal(o.m_diagonal)
{
    // A default-constructed or moved-from source has no cells, and its copy allocates nothing.
    if (o.m_cells) {
        m_block = blockFor(m_n);
        m_cells = static_cast<double*>(m_block.data());
        std::memcpy(m_cells, o.m_cells, cells() * sizeof(double));
    }
}

SymmetricDistances& SymmetricDistances::operator=(const SymmetricDistances& o)
{
    // The copy is complete before the move, so a failed allocation leaves this matrix as it was.
    if (this != &o)
        *this = SymmetricDistances(o);
    return *this;
}

TarrayDD SymmetricDistances::square() const
{
    TarrayDD d(m_n + 1, m_n + 1);
    for (int i = 1; i <= m_n; ++i) {
        const double* a = above(i);
        double* r = d.row(i);
        r[i] = m_diagonal;
        for (int j = i + 1; j <= m_n; ++j) {
            r[j] = a[j];
            d.row(j)[i] = a[j];
        }
    }
    return d;
}

SymmetricDistances SymmetricDistances::upperOf(const TarrayDD& d, int n)
{
    SymmetricDistances s(n);
    for (int i = 1; i < n; ++i) {
        const double* r = d.row(i);
        double* a = s.above(i);
        for (int j = i + 1; j <= n; ++j)
            a[j] = r[j];
    }
    return s;
}

std::vector<double> SymmetricDistances::lowerRows() const
{
    std::vector<double> t;
    t.reserve(cells());
    // Reads (i, j) as its mirror (j, i), so positions are not consecutive: n = 4 visits cells 0,
    // 1, 3, 2, 4, 5.
    for (int i = 2; i <= m_n; ++i)
        for (int j = 1; j < i; ++j)
            t.push_back(m_cells[index(j, i)]);
    return t;
}

} // namespace numlib
