#pragma once
// The cubic smoothing spline: the natural cubic spline minimising the
// integral of f''^2 with sum(((y - f(x))/dy)^2) at most S (S <= 0: the
// interpolating spline), by a secant search on the weight of the band
// system. With its piecewise-polynomial evaluation, a monotonicity test, a
// leave-one-out choice of the smoothing factor and a normal deviate on the
// platform generator.

#include "base/arrays.h"

#include <cstdint>

namespace model::deboor {

// Bound on the rounds of the secant search; reaching it counts as a stall.
inline constexpr std::int32_t kMaxRounds = 200;

// Band matrices v[1..n][1..7] and Q'y into column qtycol of qty, from the
// sorted distinct x, the standard deviations dx and y.
void setupq(const TarrayE& x, const TarrayE& dx, const TarrayE& y, std::int32_t n, TarrayEE& v, TarrayEE& qty,
            std::int32_t qtycol);
// Solves (6(1-p) Q'D^2Q + pR) u = Q'y for p in [0, 1] and forms Qu; u into
// column ucol of u, Qu into column qucol of qu (they may share one matrix).
void chol1d(double p, TarrayEE& v, TarrayEE& qty, std::int32_t qtycol, std::int32_t n, TarrayEE& u, std::int32_t ucol,
            TarrayEE& qu, std::int32_t qucol);
// The spline into a[1..n][1..4]: the value and the first three derivatives
// of the piece starting at each x. Returns the weighted residual sum
// reached; err = 1 when the search stalled (a then holds work values).
// v is work space of n + 1 by 8.
double smooth(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n, double s, TarrayEE& a, TarrayEE& v,
              std::int32_t& err);

// What smooth computes before its search, which depends on the data alone:
// the band (columns 4..7 of v), Q'y and the solution at p = 0 (a), its
// weighted sum and the curvature term of the first secant step.
struct Prepared {
    std::int32_t n = 0;
    TarrayEE v, a;
    double sfq = 0.0, utru = 0.0;
};
// n >= 3.
void prepare(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n, Prepared& pr);
// smooth for s > 0 from prepared data (the same results).
double smooth(const Prepared& pr, const TarrayE& y, const TarrayE& dy, double s, TarrayEE& a, TarrayEE& v,
              std::int32_t& err);

// The spline of one weight p in (0, 1] (n >= 3) into a as smooth leaves it;
// returns its weighted residual sum sum(((y - f(x))/dy)^2).
double smoothp(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n, double p, TarrayEE& a,
               TarrayEE& v);

// left with xt[left] <= x < xt[left + 1] in xt[1..lxt]; mflag -1 below
// xt[1] (left 1), 1 at or above xt[lxt] (0 when equal; left the last
// non-empty interval), else 0. ilo is the last interval found: the search
// starts there.
void interv(const TarrayE& xt, std::int32_t lxt, double x, std::int32_t& left, std::int32_t& mflag, std::int32_t& ilo);
// The jderiv-th derivative at x of the pp function of order k with l pieces,
// breaks brk[1..l+1] and coef[1..k][1..l]; the end pieces extend outwards.
double ppvalu(const TarrayE& brk, const TarrayEE& coef, std::int32_t l, std::int32_t k, double x, std::int32_t jderiv,
              std::int32_t& ilo);
// Whether the cubic pp function is monotone over [brk[1], brk[l+1]].
bool monotone(const TarrayE& brk, const TarrayEE& coef, std::int32_t l);

// The factor SF = 0.025 m (m = 0..400) whose leave-one-out fits with
// S = SF^2 (n - 1) predict the interior points best (the first of equal
// errors); with monotoneOnly a candidate counts only when every fit is
// monotone. -1 when no candidate is valid. The candidates are evaluated on
// every core (threads 1: serially); the result does not depend on it.
double crossvalidate(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n, bool monotoneOnly);

// Standard normal deviates by the polar method on the platform generator's
// uniforms, the second of each pair cached.
class Gasdev {
public:
    double next();
    // The cached spare, to put back a stream's position.
    struct State {
        bool iset = false;
        double gset = 0.0;
    };
    State state() const { return {m_iset, m_gset}; }
    void restore(const State& s)
    {
        m_iset = s.iset;
        m_gset = s.gset;
    }

private:
    bool m_iset = false;
    double m_gset = 0.0;
};

} // namespace model::deboor
