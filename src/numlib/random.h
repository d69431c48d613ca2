#pragma once
// The shared random generator: the minimal standard multiplicative congruential
// generator (16807, modulus 2^31 - 1, Schrage's method) with a 32-entry
// Bays-Durham shuffle, and the normal, gamma and binomial deviates built on it.
// One process-wide state; every draw is atomic. Seeded once per run with -2.

#include "base/generatorlock.h"

#include <cstdint>
#include <functional>

namespace numlib {

// Stores seed as the generator's state. A negative seed, or 0, makes the next
// draw rebuild the shuffle table from the seed's magnitude (at least 1).
void setrandomseed(std::int32_t seed);
// Stores flag as the "normal spare set" flag; 0 discards a cached normal deviate.
void resetnormalspare(std::int32_t flag);

// Next uniform deviate, 0 < u <= 0.9999999.
double randomuniform();
// Standard normal deviate by the polar method, with one cached spare.
double randomnormal();
// Gamma deviate of integer shape `order` and scale 1; 0 for order < 1.
double randomgamma(std::int32_t order);
// Number of successes in n trials of probability p (inversion for
// n min(p, 1 - p) <= 30, else the BTPE rejection algorithm).
std::int64_t randombinomial(std::int64_t n, double p);

// The lock of the shared generator, for RandomLease.
base::GeneratorLock& sharedRandomLock();

// Gives one thread exclusive use of the shared generator, the platform
// generator or both (always taken in that order) for the lease's lifetime,
// so its draws are one unbroken stretch of each sequence.
class RandomLease {
public:
    enum Which { Shared = 1, Platform = 2, Both = 3 };
    // Blocks until the generators are free.
    explicit RandomLease(Which which = Both);
    ~RandomLease();
    RandomLease(const RandomLease&) = delete;
    RandomLease& operator=(const RandomLease&) = delete;

    // Takes the lease only when both requested generators are free at once;
    // check held(). The GUI thread uses this and never waits.
    static RandomLease tryAcquire(Which which = Both);
    // Waits until the generators are free, asking `cancelled` every few
    // milliseconds; returns a lease not held once it answers true.
    static RandomLease waitFor(const std::function<bool()>& cancelled, Which which = Both);
    bool held() const { return m_which != 0; }

    RandomLease(RandomLease&& other) noexcept : m_which(other.m_which) { other.m_which = 0; }

private:
    struct NoAcquire {};
    RandomLease(NoAcquire) : m_which(0) {}
    int m_which;
};

// The platform generator's own sequence drawn locally: its state is read once
// under a lease of the generator and written back when done, so the draws are
// exactly those the generator would give, without a lock per draw.
class PlatformStream {
public:
    PlatformStream();
    ~PlatformStream();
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
    // a draw's real value is its state / 2^32.
    void states(std::uint32_t* out, std::int32_t n);

private:
    void next() { m_s = m_s * 134775813u + 1u; }
    RandomLease m_lease;
    std::uint32_t m_s;
};

} // namespace numlib
