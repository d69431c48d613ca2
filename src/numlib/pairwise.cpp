/*
 * Marks significant pairs by a step-down procedure and turns pairwise matrices into display cells.
 * For the HolmP mode holmmarks has to run first, because pairwisecells then colours by its marks;
 * the other modes do not read them. Both functions take the number of comparisons from pairCount.
 */
#include "numlib/pairwise.h"

#include "numlib/reportwriter.h"

#include <algorithm>
#include <cmath>

namespace numlib::pairwise {

namespace {

int pairCount(int k, int pairs)
{
    return pairs > 0 ? pairs : k * (k - 1) / 2;
}

bool computed(double p)
{
    // A NaN differs from kNotComputed and needs its own test: once taken as best in holmmarks, no
    // later v < best could displace it.
    return p != kNotComputed && !std::isnan(p);
}

} // namespace

Marks holmmarks(const TarrayDD& p, int k, int pairs)
{
    Marks marks(static_cast<std::size_t>(k) + 1, std::vector<bool>(static_cast<std::size_t>(k) + 1, false));
    const int m = pairCount(k, pairs);
    for (int e = 0; e < m; ++e) {
        int bi = 0, bj = 0;
        double best = 0.0;
        for (int i = 1; i <= k; ++i)
            for (int j = 1; j < i; ++j) {
                const double v = p[i][j];
                if (!computed(v) || marks[i][j])
                    continue;
                if (bi == 0 || v < best) {
                    bi = i;
                    bj = j;
                    best = v;
                }
            }
        // With m = 3 the limits are 0.0167, 0.025 and 0.05. For p values 0.01, 0.03 and 0.04 only
        // the first is marked: 0.03 fails the second limit, and 0.04 is never tried although it is
        // below 0.05.
        if (bi == 0 || !(best < 0.05 / (m - e)))
            break;
        marks[bi][bj] = true;
        marks[bj][bi] = true;
    }
    return marks;
}

Cells pairwisecells(Mode mode, const TarrayDD& p, const Marks& marks, const TarrayDD& statistic, int k, int statDigits,
                    int pairs)
{
    const double m = pairCount(k, pairs);
    Cells cells(static_cast<std::size_t>(k) + 1, std::vector<Cell>(static_cast<std::size_t>(k) + 1));
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) {
            if (i == j)
                continue;
            Cell& c = cells[i][j];
            const double raw = p[i][j];
            if (mode == Mode::Statistic) {
                c.text = num(statistic[i][j], statDigits);
                continue;
            }
            if (raw == kNotComputed)
                continue;
            double shown = raw;
            bool significant = raw < 0.05;
            if (mode == Mode::HolmP) {
                significant = marks[i][j];
            } else if (mode == Mode::BonferroniP) {
                // A raw p of 0.02 with m = 6 is shown as 0.12 and stays plain.
                shown = std::min(1.0, raw * m);
                significant = shown < 0.05;
            }
            c.text = num(shown, 4);
            if (significant)
                c.color = kSignificant;
        }
    return cells;
}

} // namespace numlib::pairwise
