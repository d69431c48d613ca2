/*
 * Draws uniform, normal, gamma and binomial deviates from one process-wide generator, and hands
 * out exclusive leases on it and on the platform generator. The public draw functions run an
 * Unlocked worker under the state's lock, and the workers call one another directly, so a whole
 * deviate comes from one stretch of the sequence. Rejection loops make the number of uniforms
 * behind a normal, gamma or binomial draw vary. PlatformStream instead works on a local copy of
 * the platform seed and writes it back on destruction.
 */
#include "numlib/random.h"

#include "base/platformrandom.h"
#include "numlib/numcore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace numlib {

namespace {

constexpr std::int32_t kMultiplier = 16807;
constexpr std::int32_t kModulus = 2147483647;
// Quotient and remainder of the modulus by the multiplier: 2147483647 = 16807 * 127773 + 2836. The
// four constants must change together.
constexpr std::int32_t kSchrageQ = 127773;
constexpr std::int32_t kSchrageR = 2836;
constexpr int kTableSize = 32;
// This is 2^26, which maps states below 2^31 to slots 0..31, so it depends on kTableSize.
constexpr std::int32_t kSlotDivisor = 67108864;
constexpr double kScale = 2147483647.0;
constexpr double kCap = 0.9999999;

struct SharedRandomState {
    std::int32_t randomstate = 0;
    // The latest output before scaling; it also selects the next slot, and 0 means no table has
    // been built.
    std::int32_t randomlast = 0;
    std::int32_t randomshuffle[kTableSize] = {};
    std::int32_t normalspareset = 0;
    double normalspare = 0.0;
    base::GeneratorLock lock;
};

SharedRandomState& state()
{
    static SharedRandomState s;
    return s;
}

void generatorStep(std::int32_t& s)
{
    // The remainder s - k * 127773 is at most 127772, so its product with 16807 is at most
    // 2147464004 and fits 32 bits, where 16807 * s itself could overflow. This needs s in
    // 1..modulus - 1, and the result stays in that range.
    const std::int32_t k = s / kSchrageQ;
    s = kMultiplier * (s - k * kSchrageQ) - kSchrageR * k;
    if (s < 0)
        s += kModulus;
}

// One uniform draw; the caller holds the lock.
double uniformUnlocked(SharedRandomState& st)
{
    // A state of 0 would repeat one value forever: rebuild from 1 as for a negative seed.
    if (st.randomstate <= 0 || st.randomlast == 0) {
        st.randomstate = st.randomstate < 0 ? -st.randomstate : st.randomstate;
        if (st.randomstate < 1)
            st.randomstate = 1;
        // The first eight steps only warm up the state; the next 32 fill the table from slot 31
        // down to 0.
        for (int j = kTableSize + 7; j >= 0; --j) {
            generatorStep(st.randomstate);
            if (j < kTableSize)
                st.randomshuffle[j] = st.randomstate;
        }
        st.randomlast = st.randomshuffle[0];
    }
    generatorStep(st.randomstate);
    // The previous output picks the slot, the value stored there becomes the new output, and the
    // fresh state refills it. This breaks up the correlation between successive states.
    const int j = st.randomlast / kSlotDivisor;
    st.randomlast = st.randomshuffle[j];
    st.randomshuffle[j] = st.randomstate;
    const double u = st.randomlast / kScale;
    return u > kCap ? kCap : u;
}

double normalUnlocked(SharedRandomState& st)
{
    // Each accepted point yields two normals, so every second call returns the stored one without
    // using a uniform.
    if (st.normalspareset != 0) {
        st.normalspareset = 0;
        return st.normalspare;
    }
    double x1, x2, r;
    do {
        x1 = 2.0 * uniformUnlocked(st) - 1.0;
        x2 = 2.0 * uniformUnlocked(st) - 1.0;
        // Only points inside the unit circle give normal deviates, and r = 0 would make the
        // logarithm infinite.
        r = x1 * x1 + x2 * x2;
    } while (!(r < 1.0 && r != 0.0));
    const double f = std::sqrt(-2.0 * std::log(r) / r);
    st.normalspare = x1 * f;
    st.normalspareset = 1;
    return x2 * f;
}

double gammaUnlocked(SharedRandomState& st, std::int32_t order)
{
    if (order < 1)
        return 0.0;
    if (order < 6) {
        // The sum of `order` unit exponentials is minus the logarithm of the product of as many
        // uniforms, so one logarithm is enough.
        double x = 1.0;
        for (std::int32_t k = 0; k < order; ++k)
            x *= uniformUnlocked(st);
        return -std::log(x);
    }
    // Here a is the mode of the density and s sets the width of the comparison curve. The ratio y
    // is the tangent of a random angle, found without trigonometry, which makes x = s * y + a a
    // Cauchy candidate; e is the gamma density relative to that curve.
    const double a = order - 1.0;
    const double s = std::sqrt(2.0 * a + 1.0);
    for (;;) {
        double x1, x2;
        do {
            x1 = 2.0 * uniformUnlocked(st) - 1.0;
            x2 = 2.0 * uniformUnlocked(st) - 1.0;
        } while (x1 * x1 + x2 * x2 > 1.0);
        const double y = x2 / x1;
        const double x = s * y + a;
        if (x <= 0.0)
            continue;
        const double e = (1.0 + y * y) * std::exp(a * std::log(x / a) - s * y);
        if (uniformUnlocked(st) > e)
            continue;
        return x;
    }
}

// Stirling-series correction term of the final BTPE test.
double stirlingCorrection(double t)
{
    const double t2 = t * t;
    // The leading term is 13860 / 166320 / t = 1 / (12 t).
    return (13860.0 - (462.0 - (132.0 - (99.0 - 140.0 / t2) / t2) / t2) / t2) / t / 166320.0;
}

std::int64_t binomialUnlocked(SharedRandomState& st, std::int64_t n, double p)
{
    if (p >= kCap)
        return n;
    if (p <= 1e-7 || n == 0)
        return 0;
    // The draw works with the rarer outcome and is mirrored at the end: n = 10, p = 0.8 draws k at
    // 0.2, and k = 2 returns 8.
    const double pp = std::min(p, 1.0 - p);
    const double q = 1.0 - pp;
    const double dn = static_cast<double>(n);
    std::int64_t k = 0;

    if (dn * pp <= 30.0) {
        // Inversion starts from the probability of zero successes, q^n. With n * pp at most 30 and
        // pp at most 0.5 this stays near 1e-18 or above, so it cannot underflow.
        const double qn = realpower(q, dn);
        const double r = pp / q;
        const double g = r * (dn + 1.0);
        for (;;) {
            k = 0;
            double f = qn;
            double u = uniformUnlocked(st);
            bool restart = false;
            while (u >= f) {
                // The mean is at most 30 here, so a walk past 110 is dropped and begun again with
                // a new uniform; otherwise a remainder of u left by rounding could keep it going.
                if (k > 110) {
                    restart = true;
                    break;
                }
                u -= f;
                ++k;
                // Turns the probability of k - 1 into that of k. For n = 2 and pp = 0.5, r = 1 and
                // g = 3 give 0.25, 0.5, 0.25.
                f *= (g / static_cast<double>(k) - r);
            }
            if (!restart)
                break;
        }
    } else {
        // BTPE: triangle, parallelogram and exponential tails, squeeze and Stirling tests.
        const double ffm = dn * pp + pp;
        // The most likely count; the candidate regions are laid out around it.
        const std::int64_t m = static_cast<std::int64_t>(ffm);
        const double fm = static_cast<double>(m);
        const double npq = dn * pp * q;
        const double p1 = std::trunc(2.195 * std::sqrt(npq) - 4.6 * q) + 0.5;
        const double xm = fm + 0.5;
        const double xl = xm - p1;
        const double xr = xm + p1;
        const double c = 0.134 + 20.5 / (15.3 + fm);
        double a = (ffm - xl) / (ffm - xl * pp);
        const double lambdaL = a * (1.0 + 0.5 * a);
        a = (xr - ffm) / (xr * q);
        const double lambdaR = a * (1.0 + 0.5 * a);
        // p1 to p4 are cumulative areas of the triangle, parallelogram, left tail and right tail,
        // so u, uniform up to p4, chooses a region by its area.
        const double p2 = p1 * (1.0 + 2.0 * c);
        const double p3 = p2 + c / lambdaL;
        const double p4 = p3 + c / lambdaR;

        for (;;) {
            const double u = p4 * uniformUnlocked(st);
            double v = uniformUnlocked(st);
            // The triangle lies wholly under the scaled distribution, so its candidates are
            // accepted without a test.
            if (u <= p1) {
                k = static_cast<std::int64_t>(xm - p1 * v + u);
                break;
            }
            if (u <= p2) {
                const double x = xl + (u - p1) / c;
                v = v * c + 1.0 - std::fabs(xm - x) / p1;
                if (v > 1.0 || v <= 0.0)
                    continue;
                k = static_cast<std::int64_t>(x);
            } else if (u <= p3) {
                k = static_cast<std::int64_t>(xl + std::log(v) / lambdaL);
                if (k < 0)
                    continue;
                // Rescales v to a height under the exponential tail, so that the tests below can
                // compare it with the probability ratio.
                v = v * (u - p2) * lambdaL;
            } else {
                k = static_cast<std::int64_t>(xr - std::log(v) / lambdaR);
                if (k > n)
                    continue;
                v = v * (u - p3) * lambdaR;
            }

            const double d = static_cast<double>(k > m ? k - m : m - k);
            // Close to the mode, or very far from it, the ratio of the probabilities of k and m is
            // multiplied out term by term with the same recurrence as in the inversion.
            if (d <= 20.0 || d >= npq / 2.0 - 1.0) {
                double t = 1.0;
                const double rr = pp / q;
                const double gg = (dn + 1.0) * rr;
                if (m < k) {
                    for (std::int64_t i = m + 1; i <= k; ++i)
                        t *= (gg / static_cast<double>(i) - rr);
                } else if (m > k) {
                    for (std::int64_t i = k + 1; i <= m; ++i)
                        t /= (gg / static_cast<double>(i) - rr);
                }
                if (v <= t)
                    break;
                continue;
            }

            // The logarithm of the ratio lies within amax of the normal approximation ynorm, so
            // most candidates are settled here and only those in between need the costlier
            // Stirling bound.
            const double amax = d / npq * ((d * (d / 3.0 + 0.625) + 0.1666666666666) / npq + 0.5);
            const double ynorm = -d * d / (2.0 * npq);
            const double lv = std::log(v);
            if (lv < ynorm - amax)
                break;
            if (lv > ynorm + amax)
                continue;

            const double x1 = static_cast<double>(k) + 1.0;
            const double f1 = fm + 1.0;
            const double z = dn + 1.0 - fm;
            const double w = dn - static_cast<double>(k) + 1.0;
            const double bound = xm * std::log(f1 / x1) + (dn - fm + 0.5) * std::log(z / w) +
                                 static_cast<double>(k - m) * std::log(w * pp / (x1 * q)) + stirlingCorrection(f1) +
                                 stirlingCorrection(z) + stirlingCorrection(x1) + stirlingCorrection(w);
            if (lv <= bound)
                break;
        }
    }
    return p > 0.5 ? n - k : k;
}

} // namespace

void setrandomseed(std::int32_t seed)
{
    // A positive seed replaces the state alone: a table already built stays, and later draws still
    // depend on it. The cached normal also survives, so repeating a normal sequence takes
    // resetnormalspare(0) as well.
    auto& st = state();
    st.lock.draw([&] { st.randomstate = seed; });
}

void resetnormalspare(std::int32_t flag)
{
    auto& st = state();
    st.lock.draw([&] { st.normalspareset = flag; });
}

double randomuniform()
{
    auto& st = state();
    return st.lock.draw([&] { return uniformUnlocked(st); });
}

double randomnormal()
{
    auto& st = state();
    return st.lock.draw([&] { return normalUnlocked(st); });
}

double randomgamma(std::int32_t order)
{
    auto& st = state();
    return st.lock.draw([&] { return gammaUnlocked(st, order); });
}

std::int64_t randombinomial(std::int64_t n, double p)
{
    auto& st = state();
    return st.lock.draw([&] { return binomialUnlocked(st, n, p); });
}

base::GeneratorLock& sharedRandomLock()
{
    return state().lock;
}

RandomLease::RandomLease(Which which) : m_which(which)
{
    // One fixed order keeps two threads that each want both generators from blocking one another.
    if (m_which & Shared)
        sharedRandomLock().acquire();
    if (m_which & Platform)
        base::platformRandom().lock().acquire();
}

RandomLease::~RandomLease()
{
    // A lease that was moved from or never obtained has m_which 0 and releases nothing.
    if (m_which & Platform)
        base::platformRandom().lock().release();
    if (m_which & Shared)
        sharedRandomLock().release();
}

RandomLease RandomLease::tryAcquire(Which which)
{
    RandomLease lease{NoAcquire{}};
    if (which & Shared) {
        if (!sharedRandomLock().tryAcquire())
            return lease;
    }
    if (which & Platform) {
        if (!base::platformRandom().lock().tryAcquire()) {
            // Gives back the first lock, so a failed attempt holds nothing.
            if (which & Shared)
                sharedRandomLock().release();
            return lease;
        }
    }
    lease.m_which = which;
    return lease;
}

RandomLease RandomLease::waitFor(const std::function<bool()>& cancelled, Which which)
{
    for (;;) {
        RandomLease lease = tryAcquire(which);
        // The attempt comes before the question, so a free generator is leased even if
        // cancellation is already requested. No lock is held during the sleep.
        if (lease.held() || cancelled())
            return lease;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// m_lease is declared before m_s, so the generator is locked before its seed is read.
PlatformStream::PlatformStream() : m_lease(RandomLease::Platform), m_s(base::platformRandom().seed())
{
}

PlatformStream::~PlatformStream()
{
    // The body runs before the members are destroyed, so the lease still holds while the seed is
    // written back.
    base::platformRandom().setSeed(m_s);
}

// Eight interleaved chains each jump eight draws at a time
// (s(k + 8) = A^8 s(k) + C8), so the steps do not wait for one another; the
// sequence is the generator's own.
void PlatformStream::states(std::uint32_t* out, std::int32_t n)
{
    static constexpr std::uint32_t kA = 134775813u;
    std::uint32_t a8 = 1u, c8 = 0u;
    // Composes the single step eight times: after two rounds a8 = A^2 and c8 = A + 1. Unsigned
    // wraparound supplies the modulus 2^32.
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
    // Leaves the stream where n single draws would, so random() and states() can be mixed freely.
    if (n > 0)
        m_s = out[n - 1];
}

} // namespace numlib
