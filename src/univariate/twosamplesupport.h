#pragma once
// Pieces shared by the two-sample and the paired tests: report text helpers,
// progress shares that stop a cancelled task, and local draws of the platform
// generator.

#include "base/arrays.h"
#include "base/format.h"
#include "base/platformrandom.h"
#include "base/progress.h"
#include "numlib/random.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"
#include "univariate/twosample.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace univariate::twosample::support {

// A real in general format with `digits` significant digits; "NA" when it is
// not finite.
inline std::string num(double x, int digits = 5)
{
    return std::isfinite(x) ? base::formatGeneral(x, digits) : std::string("NA");
}

inline std::string ind(int x)
{
    return "<ind x=\"" + std::to_string(x) + "\">";
}

// A column name or label as report text (never read as a tag).
inline std::string plain(const std::string& text)
{
    return numlib::reporttext(text);
}

// The two names in bold italics, the second at stop x.
inline std::string names(const std::string& a, const std::string& b, int x)
{
    return "<i><b>" + plain(a) + "</b></i>" + ind(x) + "<i><b>" + plain(b) + "</b></i><br>";
}

// True when v[1..n] holds one value only: its variance is 0 whatever the
// rounding of its mean.
inline bool constantvec(const TarrayE& v, std::int32_t n)
{
    for (std::int32_t i = 2; i <= n; ++i)
        if (v[i] != v[1])
            return false;
    return true;
}

// The column's values other than the missing value, in row order, 1-based.
inline TarrayE presentvalues(const numlib::Tcolumn& col)
{
    TarrayE v(1, 0.0);
    const std::int32_t n = std::min<std::int32_t>(col.nall, static_cast<std::int32_t>(col.vec.size()) - 1);
    for (std::int32_t k = 1; k <= n; ++k)
        if (col.vec[k] != MISSING)
            v.push_back(col.vec[k]);
    return v;
}

// ln(e^a + e^b) without overflow.
inline double logaddexp(double a, double b)
{
    if (a < b)
        std::swap(a, b);
    if (!std::isfinite(b))
        return a;
    return a + std::log1p(std::exp(b - a));
}

// Reports done of total; throws Cancelled when the callback asks to stop.
inline void step(const base::ProgressCallback& progress, std::int64_t done, std::int64_t total)
{
    if (progress && !progress(done, total))
        throw Cancelled();
}

// A share [from, to] of a computation's progress: its own steps of 0 .. total
// are reported as that share of the whole, in millionths.
class Portion {
public:
    static constexpr std::int64_t kWhole = 1'000'000;

    Portion(const base::ProgressCallback& progress, double from, double to)
        : m_progress(progress), m_from(from), m_to(to)
    {
    }
    // Throws Cancelled when asked to stop.
    void step(std::int64_t done, std::int64_t total) const
    {
        if (m_progress && !m_progress(scaled(done, total), kWhole))
            throw Cancelled();
    }
    // A callback for routines that stop by themselves when it returns false;
    // check() then throws.
    base::ProgressCallback callback()
    {
        if (!m_progress)
            return {};
        return [this](std::int64_t done, std::int64_t total) {
            const bool go = m_progress(scaled(done, total), kWhole);
            m_cancelled = m_cancelled || !go;
            return go;
        };
    }
    void check() const
    {
        if (m_cancelled)
            throw Cancelled();
    }

private:
    std::int64_t scaled(std::int64_t done, std::int64_t total) const
    {
        const double f = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
        return static_cast<std::int64_t>((m_from + (m_to - m_from) * std::clamp(f, 0.0, 1.0)) * kWhole);
    }
    const base::ProgressCallback& m_progress;
    double m_from, m_to;
    bool m_cancelled = false;
};

// The platform generator's own sequence drawn locally: its state is read once
// under a lease of the generator and written back when done, so the draws
// are exactly those the generator would give, without a lock per draw.
class PlatformStream {
public:
    PlatformStream() : m_lease(numlib::RandomLease::Platform), m_s(base::platformRandom().seed()) {}
    ~PlatformStream() { base::platformRandom().setSeed(m_s); }
    PlatformStream(const PlatformStream&) = delete;
    PlatformStream& operator=(const PlatformStream&) = delete;

    // 0 <= result < n.
    std::int32_t random(std::int32_t n)
    {
        next();
        return static_cast<std::int32_t>((static_cast<std::uint64_t>(m_s) * static_cast<std::uint64_t>(n)) >> 32);
    }
    // A real draw in [0, 1) is above one half exactly when the state is above 2^31.
    bool abovehalf()
    {
        next();
        return m_s > 0x80000000u;
    }

    // The states that the next n draws leave, in order, into out[0 .. n - 1];
    // a draw's real value is its state / 2^32. Eight interleaved chains each
    // jump eight draws at a time (s(k + 8) = A8 s(k) + C8), so the steps do not
    // wait for one another; the sequence is the generator's own.
    void states(std::uint32_t* out, std::int32_t n)
    {
        static constexpr std::uint32_t kA = 134775813u;
        std::uint32_t a8 = 1u, c8 = 0u;
        for (int k = 0; k < 8; ++k) {
            a8 *= kA;
            c8 = c8 * kA + 1u;
        }
        std::int32_t i = 0;
        for (; i < n && i < 8; ++i) {
            next();
            out[i] = m_s;
        }
        for (; i < n; ++i)
            out[i] = a8 * out[i - 8] + c8;
        if (n > 0)
            m_s = out[n - 1];
    }

private:
    void next() { m_s = m_s * 134775813u + 1u; }
    numlib::RandomLease m_lease;
    std::uint32_t m_s;
};

} // namespace univariate::twosample::support
