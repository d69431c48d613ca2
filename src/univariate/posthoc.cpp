/*
 * Computes tail probabilities for analysis-of-variance results and lays out Tukey's pairwise
 * comparisons as coloured cells.
 */
#include "univariate/posthoc.h"

#include "numlib/distrib.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

namespace univariate::posthoc {

namespace pw = numlib::pairwise;

double fprob(double F, double d1, double d2)
{
    // The beta argument falls from 1 at F = 0 towards 0 as F grows, giving the upper tail
    // directly. With d1 = d2 = 2 and F = 1 it is 0.5, and so is p.
    return numlib::incbeta(d2 / 2.0, d1 / 2.0, d2 / (d2 + d1 * F));
}

double tukeyp(double Q, int k, double df, TukeyMethod method)
{
    if (method == TukeyMethod::LundLund) {
        std::int32_t ifault = 0;
        return 1.0 - numlib::studrangeprob(Q, df, k, ifault);
    }
    return 1.0 - numlib::tukeyprob(Q, 1.0, k, df);
}

pw::Cells tukeycells(const TarrayDD& Q, const TarrayDD& p, int k)
{
    // Row and column 0 stay blank, since samples count from 1.
    pw::Cells cells(static_cast<std::size_t>(k) + 1, std::vector<pw::Cell>(static_cast<std::size_t>(k) + 1));
    for (int i = 1; i <= k; ++i)
        for (int j = i + 1; j <= k; ++j) {
            cells[j][i].text = numlib::num(Q[i][j], 4);
            cells[i][j].text = numlib::num(p[i][j], 4);
            if (p[i][j] < 0.05)
                cells[i][j].color = pw::kSignificant;
        }
    return cells;
}

} // namespace univariate::posthoc
