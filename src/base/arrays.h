#pragma once
// 1-based dynamic arrays, the missing value and string lists shared by every layer.
//
// A vector of n values has n + 1 elements; element 0 is allocated and unused.
// A matrix of n rows and m columns is (n + 1) x (m + 1) contiguous, row-major
// doubles addressed as m[i][j]; row and column 0 are allocated and unused.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The missing value of every real data array, and of label-number arrays.
inline constexpr double MISSING = 2147483647.0;
inline constexpr std::int32_t MISSING_LABEL = 2147483647;

// Contiguous row-major matrix with the platform's dynamic-array semantics:
// new elements are zero, resizing keeps the overlapping block.
template <typename T>
class Matrix {
public:
    // One row, addressable as row[j]; bounds are asserted in debug builds.
    class Row {
    public:
        Row(T* p, std::size_t n) : m_p(p), m_n(n) {}
        T& operator[](std::ptrdiff_t j) const
        {
            assert(j >= 0 && static_cast<std::size_t>(j) < m_n);
            return m_p[j];
        }
        T* data() const { return m_p; }
        std::size_t size() const { return m_n; }
        T* begin() const { return m_p; }
        T* end() const { return m_p + m_n; }

    private:
        T* m_p;
        std::size_t m_n;
    };
    class ConstRow {
    public:
        ConstRow(const T* p, std::size_t n) : m_p(p), m_n(n) {}
        const T& operator[](std::ptrdiff_t j) const
        {
            assert(j >= 0 && static_cast<std::size_t>(j) < m_n);
            return m_p[j];
        }
        const T* data() const { return m_p; }
        std::size_t size() const { return m_n; }
        const T* begin() const { return m_p; }
        const T* end() const { return m_p + m_n; }

    private:
        const T* m_p;
        std::size_t m_n;
    };

    Matrix() = default;
    // rows and cols are allocated lengths, as in setlength(a, n + 1, m + 1).
    Matrix(std::ptrdiff_t rows, std::ptrdiff_t cols) { setlength(rows, cols); }

    // Resizes to rows x cols allocated elements, keeping the overlap; new elements are zero.
    void setlength(std::ptrdiff_t rows, std::ptrdiff_t cols)
    {
        rows = std::max<std::ptrdiff_t>(rows, 0);
        cols = std::max<std::ptrdiff_t>(cols, 0);
        if (rows == 0 || cols == 0) {
            // The platform keeps the row count when the rows are empty; so do we.
            m_data.clear();
            m_rows = static_cast<std::size_t>(rows);
            m_cols = static_cast<std::size_t>(cols);
            return;
        }
        if (static_cast<std::size_t>(cols) == m_cols) {
            m_data.resize(static_cast<std::size_t>(rows) * m_cols, T{});
            m_rows = static_cast<std::size_t>(rows);
            return;
        }
        std::vector<T> next(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), T{});
        const std::size_t keepRows = std::min<std::size_t>(m_rows, rows);
        const std::size_t keepCols = std::min<std::size_t>(m_cols, cols);
        if (!m_data.empty()) {
            for (std::size_t i = 0; i < keepRows; ++i)
                std::copy_n(m_data.data() + i * m_cols, keepCols, next.data() + i * cols);
        }
        m_data.swap(next);
        m_rows = static_cast<std::size_t>(rows);
        m_cols = static_cast<std::size_t>(cols);
    }

    // Outer length (rows allocated, n + 1 for n used rows).
    std::ptrdiff_t length() const { return static_cast<std::ptrdiff_t>(m_rows); }
    // Inner length (columns allocated, m + 1 for m used columns).
    std::ptrdiff_t rowlength() const { return static_cast<std::ptrdiff_t>(m_cols); }
    bool empty() const { return m_rows == 0; }

    Row operator[](std::ptrdiff_t i)
    {
        assert(i >= 0 && static_cast<std::size_t>(i) < m_rows);
        return Row(m_data.data() + static_cast<std::size_t>(i) * m_cols, m_cols);
    }
    ConstRow operator[](std::ptrdiff_t i) const
    {
        assert(i >= 0 && static_cast<std::size_t>(i) < m_rows);
        return ConstRow(m_data.data() + static_cast<std::size_t>(i) * m_cols, m_cols);
    }
    // Direct row pointer for hot loops.
    T* row(std::ptrdiff_t i) { return m_data.data() + static_cast<std::size_t>(i) * m_cols; }
    const T* row(std::ptrdiff_t i) const { return m_data.data() + static_cast<std::size_t>(i) * m_cols; }

    T* data() { return m_data.data(); }
    const T* data() const { return m_data.data(); }
    void fill(const T& v) { std::fill(m_data.begin(), m_data.end(), v); }
    void clear()
    {
        m_data.clear();
        m_rows = m_cols = 0;
    }

    bool operator==(const Matrix& o) const = default;

private:
    std::vector<T> m_data;
    std::size_t m_rows = 0;
    std::size_t m_cols = 0;
};

using TarrayE = std::vector<double>;
using TarrayI = std::vector<std::int32_t>;
using TarrayCol = std::vector<std::uint32_t>;
using TarrayWord = std::vector<std::uint32_t>;
using TarrayByte = std::vector<std::uint8_t>;
using TarrayBool = std::vector<bool>;
using TarrayEE = Matrix<double>;
using TarrayDD = Matrix<double>;
using TarrayII = Matrix<std::int32_t>;
using TarrayDDD = std::vector<TarrayDD>;
using TarrayIII = std::vector<TarrayII>;

// Platform-style length and setlength for vectors and matrices.
template <typename T>
inline std::ptrdiff_t length(const std::vector<T>& v)
{
    return static_cast<std::ptrdiff_t>(v.size());
}
template <typename T>
inline std::ptrdiff_t length(const Matrix<T>& m)
{
    return m.length();
}
template <typename T>
inline void setlength(std::vector<T>& v, std::ptrdiff_t n)
{
    v.resize(static_cast<std::size_t>(std::max<std::ptrdiff_t>(n, 0)));
}
template <typename T>
inline void setlength(Matrix<T>& m, std::ptrdiff_t rows, std::ptrdiff_t cols)
{
    m.setlength(rows, cols);
}

// A plain, unsorted list of UTF-8 strings, used from index 0.
using StringList = std::vector<std::string>;

namespace base {

// Case-insensitive comparison as the platform's string lists do it
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters are folded).
bool sameText(std::string_view a, std::string_view b);

// Index of the first entry equal to s without regard to letter case, or -1.
int indexOf(const StringList& list, std::string_view s);

} // namespace base
