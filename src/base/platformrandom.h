#pragma once
// The platform's pseudo-random generator: the 32-bit linear congruential
// recurrence s := s x 134775813 + 1 (mod 2^32). A draw below n is s x n div 2^32,
// a real draw s / 2^32, each taken after the state advances. One process-wide
// object; each draw is atomic.

#include "base/generatorlock.h"

#include <cstdint>

namespace base {

class PlatformRandom {
public:
    // Seeds from the clock, as the program does at start-up.
    void randomize();
    void setSeed(std::uint32_t seed);
    std::uint32_t seed();

    // 0 <= result < n; 0 for n <= 0.
    std::int32_t random(std::int32_t n);
    // 0 <= result < 1.
    double randomReal();

    GeneratorLock& lock() { return m_lock; }

private:
    std::uint32_t next() { return m_seed = m_seed * 134775813u + 1u; }
    GeneratorLock m_lock;
    std::uint32_t m_seed = 0;
};

// The single platform generator of the process.
PlatformRandom& platformRandom();

} // namespace base
