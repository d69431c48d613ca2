/*
 * Seeds, advances and reads one 32-bit state, each time inside m_lock.draw, for callers that share
 * the process's single generator.
 */
#include "base/platformrandom.h"

#include <chrono>

namespace base {

void PlatformRandom::randomize()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                       std::chrono::system_clock::now().time_since_epoch().count();
    setSeed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

void PlatformRandom::setSeed(std::uint32_t seed)
{
    m_lock.draw([&] { m_seed = seed; });
}

std::uint32_t PlatformRandom::seed()
{
    return m_lock.draw([&] { return m_seed; });
}

std::int32_t PlatformRandom::random(std::int32_t n)
{
    return m_lock.draw([&] {
        // The state advances before n is checked, so a draw with n <= 0 still uses up one number
        // of the sequence.
        const std::uint32_t s = next();
        if (n <= 0)
            return std::int32_t{0};
        // With s = 0x80000000 and n = 10 the product is 5 x 2^32, giving 5.
        return static_cast<std::int32_t>((static_cast<std::uint64_t>(s) * static_cast<std::uint64_t>(n)) >> 32);
    });
}

double PlatformRandom::randomReal()
{
    return m_lock.draw([&] { return static_cast<double>(next()) / 4294967296.0; });
}

PlatformRandom& platformRandom()
{
    static PlatformRandom instance;
    return instance;
}

} // namespace base
