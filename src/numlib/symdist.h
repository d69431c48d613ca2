#pragma once
// A symmetric distance matrix held as its upper half: the n (n - 1) / 2
// cells (i, j), i < j, row after row ((1, 2), (1, 3), ... (1, n), (2, 3),
// ...), with one value on the whole diagonal (0 for distances, a
// similarity's own). Indices are 1-based as everywhere; (i, j) and (j, i)
// read the same cell. Half the memory of the (n + 1) x (n + 1) square.

#include "base/arrays.h"
#include "base/largepages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace numlib {

class SymmetricDistances {
public:
    SymmetricDistances() = default;
    // n x n with every cell 0.
    explicit SymmetricDistances(int n);
    SymmetricDistances(const SymmetricDistances& o);
    SymmetricDistances& operator=(const SymmetricDistances& o);
    SymmetricDistances(SymmetricDistances&& o) noexcept;
    SymmetricDistances& operator=(SymmetricDistances&& o) noexcept;
    // n x n with its cells unspecified until written (for a routine that
    // writes every one).
    static SymmetricDistances unfilled(int n);

    int size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    // Cells held, n (n - 1) / 2.
    std::size_t cells() const { return cellsOf(m_n); }

    // Position of (i, j), 1 <= i < j <= n, in the half.
    std::size_t index(int i, int j) const
    {
        const auto a = static_cast<std::size_t>(i - 1);
        return a * (2 * static_cast<std::size_t>(m_n) - a - 1) / 2 + static_cast<std::size_t>(j - i - 1);
    }
    double operator()(int i, int j) const
    {
        if (i == j)
            return m_diagonal;
        return i < j ? m_cells[index(i, j)] : m_cells[index(j, i)];
    }
    // Sets (i, j) and (j, i); i != j.
    void set(int i, int j, double d) { (i < j ? m_cells[index(i, j)] : m_cells[index(j, i)]) = d; }
    // Row i above the diagonal: above(i)[j] is (i, j) for j = i + 1..n.
    double* above(int i) { return m_cells + index(i, i + 1) - (i + 1); }
    const double* above(int i) const { return m_cells + index(i, i + 1) - (i + 1); }
    double diagonal() const { return m_diagonal; }
    void setDiagonal(double d) { m_diagonal = d; }
    double* data() { return m_cells; }
    const double* data() const { return m_cells; }

    // The full (n + 1) x (n + 1) square, row and column 0 unused.
    TarrayDD square() const;
    // The half of d[1..n][1..n] above its diagonal (diagonal 0).
    static SymmetricDistances upperOf(const TarrayDD& d, int n);
    // The cells below the diagonal, row by row: (2, 1), (3, 1), (3, 2), ...
    std::vector<double> lowerRows() const;

    static std::size_t cellsOf(int n)
    {
        return n > 1 ? static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2 : 0;
    }

private:
    int m_n = 0;
    base::LargeBlock m_block;
    double* m_cells = nullptr;
    double m_diagonal = 0.0;
};

} // namespace numlib
