#include "univariate/normality.h"

#include "base/format.h"
#include "numlib/descstat.h"
#include "numlib/normtests.h"
#include "numlib/random.h"

#include <string>

namespace normality {

namespace {

Column testedcolumn(const numlib::Tcolumn& col)
{
    Column c;
    c.name = col.name;
    c.values.push_back(0.0);
    for (std::size_t i = 1; i < col.vec.size(); ++i)
        if (col.vec[i] != MISSING)
            c.values.push_back(col.vec[i]);
    return c;
}

std::string text(double v)
{
    return v == MISSING ? std::string("NA") : base::formatGeneral(v, 4);
}

} // namespace

std::vector<Column> testedcolumns(const numlib::Tcolumns& columns)
{
    std::vector<Column> out;
    for (const auto& col : columns.columnlist)
        out.push_back(testedcolumn(*col));
    return out;
}

std::array<std::string, kRows> ColumnResult::cells() const
{
    std::array<std::string, kRows> c;
    c[0] = name;
    if (n == 0)
        c[1] = "0";
    if (!tested)
        return c;
    c[1] = std::to_string(n);
    const std::array<double, kRows> v = {0, 0, W, pW, A, pA, pAmc, L, pL, pLmc, JB, pJB, pJBmc};
    for (int r = 2; r < kRows; ++r)
        c[static_cast<std::size_t>(r)] = text(v[static_cast<std::size_t>(r)]);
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

bool compute(const std::vector<Column>& columns, int replicates, std::vector<ColumnResult>& results,
             const base::ProgressCallback& progress)
{
    const std::int64_t perTest = std::max(replicates, 1);
    const std::int64_t total = static_cast<std::int64_t>(columns.size()) * 3 * perTest;
    std::vector<ColumnResult> out;
    out.reserve(columns.size());
    bool cancelled = false;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        ColumnResult res;
        res.name = columns[c].name;
        const int n = columns[c].n();
        res.n = n;
        // Each test reports its replicates into the whole run's count.
        const auto stage = [&](int test) -> base::ProgressCallback {
            if (!progress)
                return {};
            const std::int64_t before = (static_cast<std::int64_t>(c) * 3 + test) * perTest;
            return [&, before](std::int64_t done, std::int64_t) {
                if (!progress(before + done, total))
                    cancelled = true;
                return !cancelled;
            };
        };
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
            // Equal values are tested by none of the three (as when their
            // standard deviation is exactly 0), so no rounding of their mean
            // passes for a spread.
            if (x[1] == x[static_cast<std::size_t>(n)]) {
                if (!base::reportProgress(progress, (static_cast<std::int64_t>(c) + 1) * 3 * perTest, total))
                    return false;
                out.push_back(std::move(res));
                continue;
            }
            double jb = MISSING, pjb = MISSING, pjbmc = MISSING;
            numlib::jarquebera(x, n, replicates, jb, pjb, pjbmc, stage(0));
            if (cancelled)
                return false;
            double a2 = MISSING, pa = MISSING, pamc = MISSING;
            numlib::andersondarling(x, n, replicates, a2, pa, pamc, stage(1));
            if (cancelled)
                return false;
            double l = MISSING, pl = MISSING, plmc = MISSING;
            numlib::lilliefors(x, n, replicates, l, pl, plmc, stage(2));
            if (cancelled)
                return false;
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
        if (!base::reportProgress(progress, (static_cast<std::int64_t>(c) + 1) * 3 * perTest, total))
            return false;
        out.push_back(std::move(res));
    }
    results = std::move(out);
    return true;
}

} // namespace normality
