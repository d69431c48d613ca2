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
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
    Matrix(const Matrix& o) : m_rows(o.m_rows), m_cols(o.m_cols) { assignFrom(o); }
    Matrix(Matrix&& o) noexcept
        : m_data(std::move(o.m_data)), m_size(std::exchange(o.m_size, 0)), m_capacity(std::exchange(o.m_capacity, 0)),
          m_rows(std::exchange(o.m_rows, 0)), m_cols(std::exchange(o.m_cols, 0))
    {
    }
    Matrix& operator=(const Matrix& o)
    {
        if (this != &o) {
            assignFrom(o);
            m_rows = o.m_rows;
            m_cols = o.m_cols;
        }
        return *this;
    }
    Matrix& operator=(Matrix&& o) noexcept
    {
        if (this != &o) {
            m_data = std::move(o.m_data);
            m_size = std::exchange(o.m_size, 0);
            m_capacity = std::exchange(o.m_capacity, 0);
            m_rows = std::exchange(o.m_rows, 0);
            m_cols = std::exchange(o.m_cols, 0);
        }
        return *this;
    }

    // Resizes to rows x cols allocated elements, keeping the overlap; new elements are zero.
    void setlength(std::ptrdiff_t rows, std::ptrdiff_t cols)
    {
        rows = std::max<std::ptrdiff_t>(rows, 0);
        cols = std::max<std::ptrdiff_t>(cols, 0);
        if (rows == 0 || cols == 0) {
            // The platform keeps the row count when the rows are empty; so do we.
            m_size = 0;
            m_rows = static_cast<std::size_t>(rows);
            m_cols = static_cast<std::size_t>(cols);
            return;
        }
        const std::size_t size = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
        if (static_cast<std::size_t>(cols) == m_cols) {
            resize(size);
            m_rows = static_cast<std::size_t>(rows);
            return;
        }
        Storage next(zeroed(size));
        const std::size_t keepRows = std::min<std::size_t>(m_rows, rows);
        const std::size_t keepCols = std::min<std::size_t>(m_cols, cols);
        if (m_size != 0) {
            for (std::size_t i = 0; i < keepRows; ++i)
                std::copy_n(m_data.get() + i * m_cols, keepCols, next.get() + i * cols);
        }
        m_data = std::move(next);
        m_size = m_capacity = size;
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
        return Row(m_data.get() + static_cast<std::size_t>(i) * m_cols, m_cols);
    }
    ConstRow operator[](std::ptrdiff_t i) const
    {
        assert(i >= 0 && static_cast<std::size_t>(i) < m_rows);
        return ConstRow(m_data.get() + static_cast<std::size_t>(i) * m_cols, m_cols);
    }
    // Direct row pointer for hot loops.
    T* row(std::ptrdiff_t i) { return m_data.get() + static_cast<std::size_t>(i) * m_cols; }
    const T* row(std::ptrdiff_t i) const { return m_data.get() + static_cast<std::size_t>(i) * m_cols; }

    T* data() { return m_data.get(); }
    const T* data() const { return m_data.get(); }
    void fill(const T& v) { std::fill(m_data.get(), m_data.get() + m_size, v); }
    void clear()
    {
        m_size = 0;
        m_rows = m_cols = 0;
    }

    bool operator==(const Matrix& o) const
    {
        return m_rows == o.m_rows && m_cols == o.m_cols && std::equal(data(), data() + m_size, o.data());
    }

private:
    // The elements live in memory from calloc, so that a new matrix costs no
    // pass of its own: fresh pages from the system are zero already, and only
    // reused memory is cleared. Elements past m_size are unspecified.
    static_assert(std::is_trivially_copyable_v<T>, "a matrix holds plain values whose zero bytes are zero");
    struct Release {
        void operator()(T* p) const noexcept { std::free(p); }
    };
    using Storage = std::unique_ptr<T[], Release>;

    static T* zeroed(std::size_t n)
    {
        void* p = std::calloc(n, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    // Size n, keeping the first elements; new elements are zero.
    void resize(std::size_t n)
    {
        if (n <= m_size) {
            m_size = n;
            return;
        }
        if (n <= m_capacity) {
            std::fill(m_data.get() + m_size, m_data.get() + n, T{});
            m_size = n;
            return;
        }
        const std::size_t capacity = std::max(n, 2 * m_size);
        Storage next(zeroed(capacity));
        if (m_size != 0)
            std::memcpy(static_cast<void*>(next.get()), m_data.get(), m_size * sizeof(T));
        m_data = std::move(next);
        m_size = n;
        m_capacity = capacity;
    }

    // The elements of o, written once into storage that fits them.
    void assignFrom(const Matrix& o)
    {
        if (o.m_size > m_capacity) {
            void* p = std::malloc(o.m_size * sizeof(T));
            if (!p)
                throw std::bad_alloc();
            m_data.reset(static_cast<T*>(p));
            m_capacity = o.m_size;
        }
        if (o.m_size != 0)
            std::memcpy(static_cast<void*>(m_data.get()), o.m_data.get(), o.m_size * sizeof(T));
        m_size = o.m_size;
    }

    Storage m_data;
    std::size_t m_size = 0;     // elements in use: m_rows * m_cols, or 0
    std::size_t m_capacity = 0; // elements allocated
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
