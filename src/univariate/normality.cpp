#include "univariate/normality.h"

#include "base/format.h"
#include "base/refusals.h"
#include "numlib/descstat.h"
#include "numlib/normtests.h"
#include "numlib/random.h"

#include <string>

namespace univariate::normality {

namespace {

std::string text(double v)
{
    return v == MISSING ? std::string("NA") : base::formatGeneral(v, 4);
}

} // namespace

Input testedcolumns(const numlib::Tcolumns& columns)
{
    Input in;
    for (const auto& col : columns.columnlist)
        in.columns.push_back({col->name, numlib::presentvalues(*col)});
    return in;
}

std::array<std::string, kRows> ColumnResult::cells() const
{
    std::array<std::string, kRows> c;
    c[0] = name;
    c[1] = std::to_string(n);
    // A column that could not be tested (no spread, or no value) shows NA
    // for every statistic: none is defined.
    const std::array<double, kRows> v = {0, 0, W, pW, A, pA, pAmc, L, pL, pLmc, JB, pJB, pJBmc};
    for (int r = 2; r < kRows; ++r)
        c[static_cast<std::size_t>(r)] = tested ? text(v[static_cast<std::size_t>(r)]) : std::string("NA");
    return c;
}

std::array<double, kRows> ColumnResult::pvalues() const
{
    std::array<double, kRows> p;
    p.fill(MISSING);
    if (tested) {
        p[3] = pW;
        p[5] = pA;
        p[6] = pAmc;
        p[8] = pL;
        p[9] = pLmc;
        p[11] = pJB;
        p[12] = pJBmc;
    }
    return p;
}

Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress)
{
    Result result;
    if (input.columns.empty()) {
        result.error = base::kNoDataSelected;
        return result;
    }
    result.error = kReplicates.refusal(options.replicates);
    if (!result.error.empty())
        return result;
    const int replicates = options.replicates;
    const auto& columns = input.columns;
    const double whole = 3.0 * static_cast<double>(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        ColumnResult res;
        res.name = columns[c].name;
        const int n = columns[c].n();
        res.n = n;
        // Each test's replicates are one third of its column's share of the bar.
        const auto stage = [&](int test) {
            const double first = static_cast<double>(c) * 3.0 + test;
            return base::Portion(progress, first / whole, (first + 1.0) / whole);
        };
        // Equal values are tested by none of the three (as when their
        // standard deviation is exactly 0), so no rounding of their mean
        // passes for a spread.
        if (n > 0) {
            TarrayE x = columns[c].values;
            numlib::heapsortvec(n, x);
            // Shapiro-Wilk W is defined from 3 values on.
            if (n >= 3) {
                bool init = false;
                TarrayE a(static_cast<std::size_t>(n) + 1, 0.0);
                double w = 0.0, pw = 1.0;
                numlib::shapirowilk(init, x, n, n, n / 2, a, w, pw);
                res.W = w;
                res.pW = pw;
            }
            numlib::resetnormalspare(0);
            if (x[1] != x[static_cast<std::size_t>(n)]) {
                double jb = MISSING, pjb = MISSING, pjbmc = MISSING;
                auto jbStage = stage(0);
                numlib::jarquebera(x, n, replicates, jb, pjb, pjbmc, jbStage.callback());
                jbStage.check();
                double a2 = MISSING, pa = MISSING, pamc = MISSING;
                auto adStage = stage(1);
                numlib::andersondarling(x, n, replicates, a2, pa, pamc, adStage.callback());
                adStage.check();
                double l = MISSING, pl = MISSING, plmc = MISSING;
                auto lStage = stage(2);
                numlib::lilliefors(x, n, replicates, l, pl, plmc, lStage.callback());
                lStage.check();
                if (jb != MISSING && a2 != MISSING) {
                    res.tested = true;
                    res.JB = jb;
                    res.pJB = pjb;
                    res.pJBmc = pjbmc;
                    res.A = a2;
                    res.pA = pa;
                    res.pAmc = pamc;
                    res.L = l;
                    res.pL = pl;
                    res.pLmc = plmc;
                }
            }
        }
        base::step(
            progress,
            base::progressScaled(0.0, 1.0, static_cast<std::int64_t>(c) + 1, static_cast<std::int64_t>(columns.size())),
            base::kProgressWhole);
        result.columns.push_back(std::move(res));
    }
    return result;
}

} // namespace univariate::normality
