#pragma once
// The shared random generator: the minimal standard multiplicative congruential
// generator (16807, modulus 2^31 - 1, Schrage's method) with a 32-entry
// Bays-Durham shuffle, and the normal, gamma and binomial deviates built on it.
// One process-wide state; every draw is atomic. Seeded once per run with -2.

#include "base/generatorlock.h"

#include <cstdint>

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
    bool held() const { return m_which != 0; }

    RandomLease(RandomLease&& other) noexcept : m_which(other.m_which) { other.m_which = 0; }

private:
    struct NoAcquire {};
    RandomLease(NoAcquire) : m_which(0) {}
    int m_which;
};

} // namespace numlib
