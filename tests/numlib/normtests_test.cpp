#include "numlib/normtests.h"

#include "base/parallel.h"
#include "common/tolerance.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "refhelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace numlib;
using numlibtest::cell;
using testutil::dataPath;
using testutil::nearAbs;
using testutil::nearRel;
using testutil::readRefTable;
using testutil::WorstRow;

std::map<int, TarrayE> readSamples()
{
    return testutil::readBySet<TarrayE>(
        dataPath("numlib/normtests_samples.csv"),
        [](TarrayE& v, const auto& t, const auto& row) { v.push_back(cell(t, row, "value")); }, TarrayE{0.0});
}

int count(const TarrayE& v)
{
    return static_cast<int>(v.size()) - 1;
}

// W and p of the ascending sample, as the normality window calls it.
void shapiro(TarrayE x, double& w, double& pw)
{
    const int n = count(x);
    heapsortvec(n, x);
    TarrayE a(static_cast<std::size_t>(n / 2 + 1), 0.0);
    bool init = false;
    w = 0.0;
    shapirowilk(init, x, n, n, n / 2, a, w, pw);
}

TEST(NormalityTests, MatchRAndItsPackages)
{
    const auto samples = readSamples();
    const auto r = readRefTable(dataPath("numlib/normtests_r.csv"));
    WorstRow swW("Shapiro-Wilk W", 1e-7), swP("Shapiro-Wilk p", 1e-6), swP3("Shapiro-Wilk p, n = 3", 5e-6);
    WorstRow adA("Anderson-Darling A2", 1e-6), adP("Anderson-Darling p", 1e-6);
    // The polynomial p is steep in D: D's last digits (normtail against pnorm) move it by about 1e-6.
    // Below 0.1 the p is Dallal and Wilkinson's, as lillie.test's.
    WorstRow liD("Lilliefors D", 1e-7), liP("Lilliefors polynomial p", 1e-5), liDW("Lilliefors tail p", 1e-5);
    std::map<int, double> nortestP;
    const auto li = readRefTable(dataPath("numlib/lilliefors_nortest.csv"));
    for (const auto& row : li.rows)
        nortestP[static_cast<int>(cell(li, row, "set"))] = cell(li, row, "p");
    WorstRow jbS("Jarque-Bera JB", 1e-8), jbP("Jarque-Bera p", 1e-6);
    for (const auto& row : r.rows) {
        const int set = static_cast<int>(cell(r, row, "set"));
        const std::string name = "set " + std::to_string(set);
        const TarrayE& x = samples.at(set);
        const int n = count(x);

        double w, pw;
        shapiro(x, w, pw);
        swW.addAbs(name, w, cell(r, row, "sw_w"));
        const double swp = cell(r, row, "sw_p");
        if (n == 3)
            swP3.addRel(name, pw, swp);
        else if (swp > 1e-12)
            swP.addRel(name, pw, swp);

        double jb, p = -1, pmc = -1;
        jarquebera(x, n, 0, jb, p, pmc);
        jbS.addRel(name, jb, cell(r, row, "jb"));
        if (cell(r, row, "jb_p") > 1e-300)
            jbP.addRel(name, p, cell(r, row, "jb_p"));

        if (n >= 8) {
            TarrayE y = x;
            double a2;
            andersondarling(y, n, 0, a2, p, pmc);
            // The lognormal sample reaches z near 8, where 1 - P keeps no digits (ad.test
            // works with logarithms of both tails).
            if (set != 24)
                adA.addRel(name, a2, cell(r, row, "ad_a2"));
            const double as = a2 * (1 + 0.75 / n + 2.25 / (double(n) * n));
            if (as < 10) // beyond, ad.test returns a constant
                adP.addRel(name, p, cell(r, row, "ad_p"));
        }
        if (n >= 5) {
            TarrayE y = x;
            double d;
            lilliefors(y, n, 0, d, p, pmc);
            liD.addAbs(name, d, cell(r, row, "lillie_d"));
            // Beyond 1e-20 D's last digits (normtail against pnorm) move p by 1e-5 and more.
            if (nortestP.at(set) <= 0.1 && nortestP.at(set) > 1e-20)
                liDW.addRel(name, p, nortestP.at(set));
            else if (nortestP.at(set) > 0.15)
                liP.addRel(name, p, cell(r, row, "lillie_poly_p"));
        }
    }
    for (auto* t : {&swW, &swP, &swP3, &adA, &adP, &liD, &liP, &liDW, &jbS, &jbP})
        EXPECT_TRUE(t->check());

    // The published figures for iris$Sepal.Length and faithful$eruptions.
    double w, pw;
    shapiro(samples.at(1), w, pw);
    EXPECT_TRUE(nearAbs(w, 0.9760903, 1e-7));
    EXPECT_TRUE(nearRel(pw, 0.01018116, 1e-6));
    shapiro(samples.at(2), w, pw);
    EXPECT_TRUE(nearAbs(w, 0.8459157, 1e-7));
    double jb, p, pmc;
    jarquebera(samples.at(2), count(samples.at(2)), 0, jb, p, pmc);
    EXPECT_TRUE(nearAbs(jb, 33.35962, 1e-5));
}

TEST(ShapiroWilk, ThreeValuesAndEarlyReturns)
{
    // Equally spaced: W = 1 and the exact p with the published constants.
    const TarrayE x{0, 1, 2, 3};
    double w, pw;
    shapiro(x, w, pw);
    EXPECT_TRUE(nearAbs(w, 1.0, 1e-12));
    EXPECT_TRUE(nearAbs(pw, 1.909859 * (M_PI / 2 - 1.047198), 1e-9));
    EXPECT_GT(pw, 0.999998);
    EXPECT_LE(pw, 1.0);

    struct Case {
        const char* name;
        int n, nu, nh;
        double range;
    };
    const Case cases[] = {
        {"n < 3", 2, 2, 1, 1},
        {"nh < n div 2", 10, 10, 4, 1},
        {"nu < 3", 10, 2, 5, 1},
        {"more used than present", 10, 11, 5, 1},
        {"censored below n = 20", 10, 8, 5, 1},
        {"over 80 % censored", 30, 5, 15, 1},
        {"no range", 10, 10, 5, 0},
    };
    for (const Case& c : cases) {
        TarrayE v(static_cast<std::size_t>(c.n) + 2, 0.0);
        for (int i = 1; i <= c.n + 1; ++i)
            v[static_cast<std::size_t>(i)] = c.range * i * i;
        TarrayE a;
        bool init = false;
        double ww = 0.3, pp = 0.2;
        shapirowilk(init, v, c.n, c.nu, c.nh, a, ww, pp);
        EXPECT_EQ(ww, 1.0) << c.name;
        EXPECT_EQ(pp, 1.0) << c.name;
    }
}

TEST(ShapiroWilk, POfAGivenWAndCensoring)
{
    const auto samples = readSamples();
    TarrayE x = samples.at(23); // n = 500
    const int n = count(x);
    heapsortvec(n, x);
    TarrayE a;
    bool init = false;
    double w = 0, pw;
    shapirowilk(init, x, n, n, n / 2, a, w, pw);
    EXPECT_TRUE(init);
    // A negative w asks only for the p of -w, with the coefficients kept.
    double w2 = -w, pw2;
    const TarrayE none(1, 0.0);
    shapirowilk(init, none, n, n, n / 2, a, w2, pw2);
    EXPECT_TRUE(nearAbs(w2, w, 1e-15));
    EXPECT_TRUE(nearRel(pw2, pw, 1e-12));

    // n <= 11 with ln(1 - W) >= -2.273 + 0.459 n: the smallest p.
    TarrayE a4;
    bool init4 = false;
    double w4 = -0.3, p4;
    shapirowilk(init4, none, 4, 4, 2, a4, w4, p4);
    EXPECT_EQ(p4, 1e-19);

    // Right-censored: the 400 smallest of 500 normal values still look normal,
    // while the censored statistic of a skewed sample does not.
    double wc = 0, pc;
    shapirowilk(init, x, n, 400, n / 2, a, wc, pc);
    EXPECT_GT(wc, 0.9);
    EXPECT_LT(wc, 1.0);
    EXPECT_GT(pc, 0.01);
    TarrayE s = samples.at(24); // rlnorm, n = 2000
    const int ns = count(s);
    heapsortvec(ns, s);
    TarrayE as;
    bool inits = false;
    double ws = 0, ps;
    shapirowilk(inits, s, ns, 1600, ns / 2, as, ws, ps);
    EXPECT_LT(ps, 1e-6);
}

// The Lilliefors p keeps within a factor 1.5 of a large simulation down to p
// 0.0005 from 6 values on (and at 5 values down to p 0.002); the polynomial
// alone went negative there and was shown as 0.0001.
TEST(NormalityTests, LillieforsPHoldsInTheTail)
{
    const auto t = readRefTable(dataPath("numlib/lilliefors_tail.csv"));
    WorstRow ratio("Lilliefors p / simulated p, log", std::log(1.5));
    for (const auto& row : t.rows) {
        const int n = static_cast<int>(cell(t, row, "n"));
        const double d = cell(t, row, "d"), sim = cell(t, row, "p");
        if (n < 5 || (n == 5 && sim < 0.002))
            continue;
        const double p = lillieforsp(d, n);
        ratio.add("n " + std::to_string(n) + ", d " + std::to_string(d), p, sim, std::fabs(std::log(p / sim)));
    }
    EXPECT_TRUE(ratio.check());

    // iris$Sepal.Width: lillie.test's p, where 0.0001 was shown.
    const auto li = readRefTable(dataPath("numlib/lilliefors_nortest.csv"));
    for (const auto& row : li.rows) {
        if (cell(li, row, "set") == 0) {
            EXPECT_TRUE(nearRel(lillieforsp(cell(li, row, "d"), 150), cell(li, row, "p"), 1e-9));
        }
    }
    // Falling with D at every size, also where the two approximations meet.
    for (const int n : {5, 6, 10, 20, 50, 100, 101, 150, 1000, 5000})
        for (double d = 0.005; d < 0.6; d += 0.0005)
            EXPECT_LE(lillieforsp(d + 0.0005, n), lillieforsp(d, n)) << n << " " << d;
}

// Every sample of two values has JB = 1/3, so all replicates reach the
// observed one and the Monte Carlo p is 1 (rounding once let it read 0.89).
TEST(NormalityTests, JarqueBeraOfTwoValuesHasMonteCarloP1)
{
    setrandomseed(-5);
    resetnormalspare(0);
    for (const TarrayE& x : {TarrayE{0, 1.3, 2.9}, TarrayE{0, -4, 1e6}}) {
        double jb, p, pmc;
        jarquebera(x, 2, 999, jb, p, pmc);
        EXPECT_TRUE(nearRel(jb, 1.0 / 3.0, 1e-12));
        EXPECT_EQ(pmc, 1.0);
    }
}

TEST(NormalityTests, MonteCarloPValues)
{
    const auto samples = readSamples();
    // faithful$eruptions: about 4 in 10000 normal samples of its size reach
    // its JB (a simulation of 2e6 samples); none reaches its A2 or D.
    TarrayE x = samples.at(2);
    const int n = count(x);
    setrandomseed(-2);
    resetnormalspare(0);
    double s, p, pmc;
    const auto mc = readRefTable(dataPath("numlib/normtests_mc.csv"));
    const double tail = cell(mc, mc.rows[0], "p");
    jarquebera(x, n, 9999, s, p, pmc);
    EXPECT_LT(std::fabs(pmc - tail), 4 * std::sqrt(tail / 9999) + 1.0 / 10000) << pmc << " " << tail;
    EXPECT_DOUBLE_EQ(pmc * 10000, std::round(pmc * 10000));
    andersondarling(x, n, 999, s, p, pmc);
    EXPECT_EQ(pmc, 1.0 / 1000.0);
    lilliefors(x, n, 999, s, p, pmc);
    EXPECT_EQ(pmc, 1.0 / 1000.0);

    // For iris$Sepal.Length the simulated p agree with the approximations
    // that are good at this size (four standard errors of 1999 replicates).
    TarrayE y = samples.at(1);
    const int ny = count(y);
    const int reps = 1999;
    andersondarling(y, ny, reps, s, p, pmc);
    EXPECT_LT(std::fabs(pmc - p), 4 * std::sqrt(p * (1 - p) / reps) + 0.002) << pmc << " " << p;
    const TarrayE z = samples.at(23); // normal, n = 500
    y = z;
    lilliefors(y, count(z), reps, s, p, pmc);
    EXPECT_LT(std::fabs(pmc - p), 4 * std::sqrt(p * (1 - p) / reps) + 0.02) << pmc << " " << p;
}

TEST(NormalityTests, ParallelReplicatesEqualTheSerialRun)
{
    // iris$Sepal.Length; 9000 replicates make three blocks of draws.
    const TarrayE x = readSamples().at(1);
    const int n = count(x);
    const int threads = base::parallelThreads();
    for (const int seed : {-2, -7, -123}) {
        std::vector<double> results[2];
        for (const int k : {0, 1}) {
            base::setParallelThreads(k == 0 ? 1 : 4);
            setrandomseed(seed);
            resetnormalspare(0);
            double s, p, pmc;
            TarrayE y = x;
            jarquebera(y, n, 9000, s, p, pmc);
            results[k].push_back(pmc);
            andersondarling(y, n, 9000, s, p, pmc);
            results[k].push_back(pmc);
            lilliefors(y, n, 9000, s, p, pmc);
            results[k].push_back(pmc);
            // The generators end where the serial loop leaves them.
            results[k].push_back(randomuniform());
        }
        EXPECT_EQ(results[0], results[1]) << "seed " << seed;
    }
    base::setParallelThreads(threads);
}

TEST(NormalityTests, FewReplicatesAndConstantSamples)
{
    const auto samples = readSamples();
    const TarrayE x = samples.at(1);
    const int n = count(x);
    setrandomseed(-2);
    double s, p, pmc;
    // No replicate: every Monte Carlo p is 1 without simulation.
    TarrayE y = x;
    andersondarling(y, n, 0, s, p, pmc);
    EXPECT_EQ(pmc, 1.0);
    lilliefors(y, n, 0, s, p, pmc);
    EXPECT_EQ(pmc, 1.0);
    jarquebera(x, n, 0, s, p, pmc);
    EXPECT_EQ(pmc, 1.0);
    // One replicate is simulated by all three tests alike: a normal sample
    // of the size of faithful$eruptions practically never reaches its
    // statistics, so each p is (0 + 1) / (1 + 1).
    const TarrayE f = samples.at(2);
    const int nf = count(f);
    for (int k = 0; k < 3; ++k) {
        TarrayE g = f;
        pmc = -1;
        if (k == 0)
            jarquebera(g, nf, 1, s, p, pmc);
        else if (k == 1)
            andersondarling(g, nf, 1, s, p, pmc);
        else
            lilliefors(g, nf, 1, s, p, pmc);
        EXPECT_EQ(pmc, 0.5) << "test " << k;
    }

    TarrayE c{0, 4, 4, 4, 4, 4};
    p = 0.25;
    pmc = 0.5;
    jarquebera(c, 5, 99, s, p, pmc);
    EXPECT_EQ(s, MISSING);
    andersondarling(c, 5, 99, s, p, pmc);
    EXPECT_EQ(s, MISSING);
    lilliefors(c, 5, 99, s, p, pmc);
    EXPECT_EQ(s, MISSING);
    EXPECT_EQ(p, 0.25);
    EXPECT_EQ(pmc, 0.5);
}

TEST(NormalityTests, PolyevalIsHorner)
{
    const double c[4] = {1, -2, 0.5, 3};
    EXPECT_EQ(polyeval(c, 1, 7.0), 1.0);
    EXPECT_DOUBLE_EQ(polyeval(c, 4, 2.0), 1 - 4 + 2 + 24);
    EXPECT_DOUBLE_EQ(polyeval(c, 2, -1.5), 1 + 3);
}

} // namespace
