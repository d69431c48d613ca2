/*
 * Searches by simulated annealing for the order of first and last appearances (FAD, LAD) of taxa
 * that fits several sections at the lowest penalty. simana drives it: readSelection builds the
 * tables, START makes a first order, ANNEAL varies it through NABR and prices each candidate with
 * FNABR, and the plot functions read the Result. Arrays count from 1; event e is the FAD of taxon
 * e up to NSPC and the LAD of taxon e - NSPC above. A permutation holds each event's position, 1
 * lowest, 0 for an absent event. The steps share scratch arrays and EVENTS, so their order
 * matters.
 */
#include "stratigraphy/conop.h"

#include "base/format.h"
#include "base/index.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "graph/core/builders.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "graph/core/scaling.h"

#include <bit>
#include <cmath>
#include <utility>

namespace stratigraphy::conop {

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

using base::at;

// A level of the selection that counts as observed: not 0, not empty.
bool observed(double v)
{
    return v != 0 && v != MISSING;
}

// The Shell sort of ASORT and IASORT on any key. Its gap sequence starts at
// 2^m - 1 with m the whole part of log2 N and halves; each pass inserts
// L[i + g] down its chain. An element equal to the one below it is moved
// past it, so equal keys do not keep their index order.
template <typename Key>
void shellIndexSort(const Key& key, TarrayI& L, int N)
{
    // L grows when it is too short but is not cut down, so entries above N may be left over from a
    // longer sort; read only 1..N.
    if (length(L) < N + 1)
        setlength(L, N + 1);
    for (int i = 1; i <= N; ++i)
        L[at(i)] = i;
    if (N < 1)
        return;
    // For N = 6 bit_width gives 3, so m = 2 and the gaps are 3 and 1. For N = 1 the first gap is 0
    // and no pass runs.
    const int m = static_cast<int>(std::bit_width(static_cast<unsigned>(N))) - 1;
    int g = (1 << m) - 1;
    while (g > 0) {
        for (int i = 1; i <= N - g; ++i) {
            const int a = L[at(i)];
            const int b = L[at(i + g)];
            if (!(key(a) > key(b)))
                continue;
            L[at(i + g)] = a;
            if (i <= g) {
                L[at(i)] = b;
                continue;
            }
            // Elements not smaller than b move up by g until a smaller one is met or the chain
            // ends. At the end k is below 1, and k + g is the chain's first place.
            int k = i - g;
            for (;;) {
                const int c = L[at(k)];
                if (key(b) > key(c)) {
                    L[at(k + g)] = b;
                    break;
                }
                L[at(k + g)] = c;
                k -= g;
                if (k < 1) {
                    L[at(k + g)] = b;
                    break;
                }
            }
        }
        g /= 2;
    }
}

} // namespace

void ASORT(const TarrayE& X, TarrayI& L, int N)
{
    shellIndexSort([&X](int i) { return X[at(i)]; }, L, N);
}

void IASORT(const TarrayI& IX, TarrayI& L, int N)
{
    shellIndexSort([&IX](int i) { return IX[at(i)]; }, L, N);
}

int IRAND(int N)
{
    return base::platformRandom().random(N) + 1;
}

double UNIF()
{
    return base::platformRandom().randomReal();
}

void IPUT(const TarrayI& IGIVE, TarrayI& IGET, int NUMBER)
{
    if (length(IGET) < NUMBER + 1)
        setlength(IGET, NUMBER + 1);
    for (int i = 1; i <= NUMBER; ++i)
        IGET[at(i)] = IGIVE[at(i)];
}

void Conop::readSelection(const TarrayDD& arr, int rows, int cols)
{
    NSCT = rows;
    NSPC = cols / 2;
    TWOSPC = 2 * NSPC;
    // EVENTS uses columns 1..NSCT + 5, more than 3 NSCT + 1 for one section.
    const int width = std::max(3 * NSCT + 2, NSCT + 6);
    A = TarrayDD(NSPC + 1, NSCT + 1);
    B = TarrayDD(NSPC + 1, NSCT + 1);
    EXIST = TarrayII(NSPC + 1, 3);
    W[1] = TarrayDD(NSPC + 1, NSCT + 1);
    W[2] = TarrayDD(NSPC + 1, NSCT + 1);
    BLDSCT = TarrayDD(TWOSPC + 1, width);
    EVENTS = TarrayDD(TWOSPC + 1, width);
    NSE.assign(at(NSCT + 1), 0);
    LOLROW.assign(at(NSCT + 1), 0);
    HOFROW.assign(at(NSCT + 1), 0);
    ROWREF = TarrayII(NSPC + 1, 2 * NSCT + 1);
    COEXST = TarrayII(NSPC + 1, NSPC + 1);
    for (int i = 1; i <= NSCT; ++i)
        for (int j = 1; j <= 2 * NSPC; ++j) {
            const double v = arr[i][j];
            if (!observed(v))
                continue;
            // Columns 5 and 6 both belong to taxon 3, since (5 - 1) / 2 + 1 and (6 - 1) / 2 + 1
            // are 3 in whole division. The odd column is the FAD, the even one the LAD.
            const int k = (j - 1) / 2 + 1;
            if (j % 2 == 1) {
                A[k][i] = v;
                EXIST[k][1] = 1;
            } else {
                B[k][i] = v;
                EXIST[k][2] = 1;
            }
        }
    // True only when each level is a whole number within 32-bit size. PLACES relies on this to
    // split its sums without changing a bit of the result.
    m_integral = true;
    for (int k = 1; k <= NSPC; ++k)
        for (int i = 1; i <= NSCT; ++i)
            for (const double v : {A[k][i], B[k][i]})
                m_integral = m_integral && std::fabs(v) <= 2147483647.0 && v == std::trunc(v);
    // The order is fixed: FTGTS reads the rows that BBSCT builds, and BROREF uses the default rows
    // that FTGTS finds.
    BBSCT();
    FTGTS();
    BROREF();
    NOBS = 0;
    for (int k = 1; k <= NSPC; ++k) {
        for (int i = 1; i <= NSCT; ++i) {
            // An event not observed in a section has weight 0 there, so it can be placed at any
            // row of that section without cost.
            W[1][k][i] = A[k][i] != 0 ? 1 : 0;
            W[2][k][i] = B[k][i] != 0 ? 1 : 0;
        }
        NOBS += EXIST[k][1] + EXIST[k][2];
    }
    BCOXST();
}

// Lists each section's observed events in ascending level, three columns per section: taxon, type
// (1 FAD, 2 LAD) and level. Section 2 uses columns 4 to 6. A higher row number thus means a level
// at least as high, which PLACES depends on.
void Conop::BBSCT()
{
    for (int r = 1; r <= TWOSPC; ++r)
        for (int c = 1; c <= 3 * NSCT + 1; ++c)
            BLDSCT[r][c] = 0;
    setlength(m_X, TWOSPC + 1);
    bool reported = false;
    for (int i = 1; i <= NSCT; ++i) {
        for (int k = 1; k <= NSPC; ++k) {
            m_X[at(k)] = A[k][i];
            m_X[at(NSPC + k)] = B[k][i];
        }
        ASORT(m_X, m_L, TWOSPC);
        int r = 0;
        for (int m = 1; m <= TWOSPC; ++m) {
            const int e = m_L[at(m)];
            // Level 0 marks an unobserved event. Negative levels sort before the zeros and
            // positive ones after, so the zeros are skipped one by one and not cut off as a block.
            if (m_X[at(e)] == 0)
                continue;
            ++r;
            BLDSCT[r][3 * i - 2] = e <= NSPC ? e : e - NSPC;
            BLDSCT[r][3 * i - 1] = e <= NSPC ? 1 : 2;
            BLDSCT[r][3 * i] = m_X[at(e)];
        }
        NSE[at(i)] = r;
        // An empty section keeps an empty table; the later ones are built.
        if (r == 0 && !reported) {
            base::showError("I>TWOSPC");
            reported = true;
        }
    }
}

// Finds the lowest row with a LAD and the highest row with a FAD. Rows FAD, FAD, LAD, FAD, LAD
// give LOLROW 3 and HOFROW 4. Without a LAD the first is 1, without a FAD the second is n, which
// is 0 for an empty section.
void Conop::FTGTS()
{
    for (int i = 1; i <= NSCT; ++i) {
        const int n = NSE[at(i)];
        LOLROW[at(i)] = 1;
        for (int r = 1; r <= n; ++r)
            if (BLDSCT[r][3 * i - 1] == 2) {
                LOLROW[at(i)] = r;
                break;
            }
        HOFROW[at(i)] = n;
        for (int r = n; r >= 1; --r)
            if (BLDSCT[r][3 * i - 1] == 1) {
                HOFROW[at(i)] = r;
                break;
            }
    }
}

// Gives each event its target row in each section, with the FAD in column 2i - 1 and the LAD in
// column 2i. Events seen elsewhere but not in section i first get the default rows of FTGTS; the
// loop over the section's rows then overwrites the observed ones, so it must come second.
void Conop::BROREF()
{
    ROWREF.fill(0);
    for (int k = 1; k <= NSPC; ++k)
        for (int i = 1; i <= NSCT; ++i) {
            if (EXIST[k][1] == 1)
                ROWREF[k][2 * i - 1] = HOFROW[at(i)];
            if (EXIST[k][2] == 1)
                ROWREF[k][2 * i] = LOLROW[at(i)];
        }
    for (int i = 1; i <= NSCT; ++i)
        for (int r = 1; r <= NSE[at(i)]; ++r) {
            const int taxon = static_cast<int>(BLDSCT[r][3 * i - 2]);
            const int type = static_cast<int>(BLDSCT[r][3 * i - 1]);
            ROWREF[taxon][type == 1 ? 2 * i - 1 : 2 * i] = r;
        }
}

// Marks pairs of taxa whose ranges must overlap in every accepted order. COEXST is kept symmetric
// by writing both halves, and coexistenceKept later enforces it.
void Conop::BCOXST()
{
    const auto set = [this](int j, int l) {
        COEXST[j][l] = 1;
        COEXST[l][j] = 1;
    };
    for (int i = 1; i <= NSCT; ++i)
        for (int j = 1; j <= NSPC; ++j) {
            const double Aj = A[j][i], Bj = B[j][i];
            for (int l = 1; l <= NSPC; ++l) {
                const double Al = A[l][i], Bl = B[l][i];
                // With taxon j from 2 to 5 and the FAD of l at 4, 4 > 2 and 5 >= 4 mark the pair.
                // A FAD without a LAD in this section counts as a range open upwards, a LAD
                // without a FAD as one open downwards.
                if (Aj > 0 && (Aj == Al || Aj == Bl || (Al > Aj && Bj >= Al) || (Bl > Aj && Bj >= Bl) ||
                               (Bj == 0 && (Al > Aj || Bl > Aj))))
                    set(j, l);
                if (Bj > 0) {
                    if (Bj == Bl)
                        set(j, l);
                    else if (Aj == 0 && ((Bl > 0 && Bj > Bl) || (Al > 0 && Bj > Al)))
                        set(j, l);
                }
            }
        }
    // Contradictory superpositions in two sections: the ranges overlapped.
    for (int j = 1; j <= NSPC; ++j)
        for (int l = j + 1; l <= NSPC; ++l) {
            if (COEXST[j][l] == 1)
                continue;
            // One section with l wholly above j proves nothing by itself. Only when another
            // section shows j above l can neither order be true, and the two must have overlapped.
            bool lAboveJ = false, jAboveL = false;
            for (int i = 1; i <= NSCT && !lAboveJ; ++i)
                lAboveJ = B[j][i] > 0 && A[l][i] > B[j][i];
            for (int m = 1; m <= NSCT && !jAboveL; ++m)
                jAboveL = B[l][m] > 0 && A[j][m] > B[l][m];
            if (lAboveJ && jAboveL)
                set(j, l);
        }
}

// Prices an order as the sum of its section penalties. BVENT has to run first because it clears
// EVENTS. Each SCTPEN call then reuses columns 3 to 5 and leaves its levels in column 5 + i, so
// EVENTS afterwards describes this permutation.
void Conop::FNABR(const TarrayI& PERM, double& PRMPEN)
{
    BVENT(PERM);
    PRMPEN = 0;
    for (int i = 1; i <= NSCT; ++i) {
        double pen = 0;
        SCTPEN(i, pen);
        PRMPEN += pen;
    }
}

void Conop::BVENT(const TarrayI& PERM)
{
    for (int r = 1; r <= TWOSPC; ++r)
        for (int c = 1; c <= NSCT + 5; ++c)
            EVENTS[r][c] = 0;
    IASORT(PERM, m_L, TWOSPC);
    for (int m = 1; m <= NOBS; ++m) {
        // Absent events have position 0 and sort to the front, so the last NOBS entries are the
        // real ones. They are read backwards: row 1 of EVENTS is the highest event. With TWOSPC =
        // 6 and NOBS = 5, rows 1 to 5 take L[6] down to L[2].
        const int e = m_L[at(TWOSPC - m + 1)];
        EVENTS[m][1] = e <= NSPC ? e : e - NSPC;
        EVENTS[m][2] = e <= NSPC ? 1 : 2;
    }
}

void Conop::SCTPEN(int JOPT, double& PENJ)
{
    BTGT(JOPT);
    PLACES(JOPT, PENJ);
}

// Loads section JOPT into the working columns of EVENTS: 3 the target level, 4 the target row, 5
// the placed row, cleared here. The target row is 0 for a FAD in an empty section, and its level
// is then set to 0.
void Conop::BTGT(int JOPT)
{
    for (int d = 1; d <= NOBS; ++d) {
        auto row = EVENTS[d];
        const int taxon = static_cast<int>(row[1]);
        const int r = ROWREF[taxon][row[2] == 1 ? 2 * JOPT - 1 : 2 * JOPT];
        row[3] = r == 0 ? 0 : level(JOPT, r);
        row[4] = r;
        row[5] = 0;
    }
}

// Places the events from the highest down, each at its target row if the events above allow it.
// Otherwise it joins the run at row c, and the whole run is lifted while that costs no more. Take
// rows at levels 1, 2 and 3, weights 1, and a LAD with target 1 above a FAD with target 3. The FAD
// is put at row 1 for a cost of 2; at row 2 the pair costs 1 + 1, at row 3 it costs 2 + 0, so both
// end at row 3 with penalty 2.
void Conop::PLACES(int JOPT, double& PENJ)
{
    // The rows of EVENTS placed at one section row always form one run ending
    // at the row being placed (placed rows never rise down the sequence), so
    // the block that DPPEN sums and that a move lifts is the run first..d.
    // The run's rows are written when it ends; the sums run from d down to
    // first as DPPEN's do, so every penalty is the same to the last bit.
    const int P = 3 * NSCT + 1;
    const int top = NSE[at(JOPT)];
    // One entry per section row from 0 to top and one spare; m_acc[r] is the cost of the events
    // now placed at row r.
    m_acc.assign(at(std::max(top, 0) + 2), 0.0);
    m_placed.assign(at(NOBS + 1), 0);
    m_target.resize(at(NOBS + 1));
    m_below.resize(at(NOBS + 1));
    m_above.resize(at(NOBS + 1));
    m_row.resize(at(NOBS + 1));
    for (int d = 1; d <= NOBS; ++d) {
        const auto row = EVENTS[d];
        const int type = static_cast<int>(row[2]);
        const double w = W[at(type)][static_cast<int>(row[1])][JOPT];
        m_target[at(d)] = row[3];
        m_row[at(d)] = static_cast<int>(row[4]);
        // EPEN's factors below and above the target: a FAD moved up and a LAD
        // moved down contract the range.
        m_below[at(d)] = type == 1 ? w : w * LARGE;
        m_above[at(d)] = type == 1 ? w * LARGE : w;
    }
    const auto cost = [this](int a, double z) {
        const double t = m_target[at(a)];
        return z < t ? m_below[at(a)] * (t - z) : m_above[at(a)] * (z - t);
    };
    // The cost of the run first..d at level z, summed from d down. On whole
    // levels every term and partial sum is a whole number far below 2^53, so
    // four running sums give the same bits as one.
    const auto blockCost = [&](int d, int first, double z) {
        double q = 0;
        int a = d;
        if (m_integral) {
            double q1 = 0, q2 = 0, q3 = 0;
            for (; a - 3 >= first; a -= 4) {
                q += cost(a, z);
                q1 += cost(a - 1, z);
                q2 += cost(a - 2, z);
                q3 += cost(a - 3, z);
            }
            q = (q + q1) + (q2 + q3);
        }
        for (; a >= first; --a)
            q += cost(a, z);
        return q;
    };
    const auto close = [this](int from, int to, int c) {
        for (int a = from; a <= to; ++a)
            m_placed[at(a)] = c;
    };
    int c = top;
    int first = 1;
    for (int d = 1; d <= NOBS; ++d) {
        const int t = m_row[at(d)];
        // The target is not above the current row, so the event sits exactly on it and adds no
        // cost. If it lies lower, the run above is finished and a new one starts at d.
        if (t <= c) {
            if (t < c) {
                close(first, d - 1, c);
                first = d;
                c = t;
            }
            continue;
        }
        m_acc[at(c)] += cost(d, level(JOPT, c));
        while (c < top) {
            const double q = blockCost(d, first, level(JOPT, c + 1));
            // A tie lifts the run too. Changing >= to > would place events at other rows for the
            // same penalty.
            if (!(m_acc[at(c)] >= q))
                break;
            m_acc[at(c + 1)] += q;
            m_acc[at(c)] = 0;
            ++c;
            // The lifted run has reached the row of the run above it. Both are joined, so that a
            // further lift moves and prices them together.
            while (first > 1 && m_placed[at(first - 1)] == c)
                --first;
        }
    }
    close(first, NOBS, c);
    // Column P receives the cost per row for this section. Rows above top are set to 0, which
    // removes the values of a longer section handled before.
    for (int r = 0; r <= TWOSPC; ++r)
        BLDSCT[r][P] = r <= top ? m_acc[at(r)] : 0;
    for (int s = 1; s <= NOBS; ++s) {
        auto row = EVENTS[s];
        row[5] = m_placed[at(s)];
        row[5 + JOPT] = level(JOPT, m_placed[at(s)]);
    }
    PENJ = 0;
    for (int r = 1; r <= top; ++r)
        PENJ += m_acc[at(r)];
}

// Sums the cost of moving the block that ends at INOW to row ITRIAL. The block is found by walking
// up the sequence while column 5 still holds IPREV, so EVENTS must hold the placement of section
// JOPT.
double Conop::DPPEN(int INOW, int IPREV, int ITRIAL, int JOPT) const
{
    const double z = level(JOPT, ITRIAL);
    double sum = 0;
    for (int a = INOW; a >= 1 && static_cast<int>(EVENTS[a][5]) == IPREV; --a)
        sum += EPEN(a, z, JOPT);
    return sum;
}

// Prices one event at level ZPOS against the target in column 3, which must come from BTGT for the
// same section. A FAD of weight 1 with target 5 costs 2 at level 3 but 2 * LARGE at level 7; for a
// LAD the two sides are exchanged.
double Conop::EPEN(int INOW, double ZPOS, int JOPT) const
{
    const auto row = EVENTS[INOW];
    const double t = row[3];
    const double z = ZPOS;
    const int taxon = static_cast<int>(row[1]);
    const int type = static_cast<int>(row[2]);
    const double w = W[at(type)][taxon][JOPT];
    if (type == 1) {
        if (z < t)
            return w * (t - z);
        if (z > t)
            return w * LARGE * (z - t);
        return 0;
    }
    if (z < t)
        return w * LARGE * (t - z);
    if (z > t)
        return w * (z - t);
    return 0;
}

// Builds the first order around section JSTART. Its observed events keep their order in the
// middle, FADs it lacks are shuffled below them and LADs it lacks above. With three taxa, one FAD
// and two LADs missing, the FAD gets position 1, the observed events 2 to 4 and the LADs 5 and 6.
void Conop::START(int JSTART, int /*INIGEN*/, TarrayI& INIPRM)
{
    const int J = JSTART;
    INIPRM.assign(at(TWOSPC + 1), 0);
    setlength(m_X, TWOSPC + 1);
    int j = 0, l = 0;
    for (int k = 1; k <= NSPC; ++k) {
        m_X[at(k)] = A[k][J];
        m_X[at(NSPC + k)] = B[k][J];
        if (A[k][J] == 0 && EXIST[k][1] == 1)
            ++j;
        if (B[k][J] == 0 && EXIST[k][2] == 1)
            ++l;
    }
    ASORT(m_X, m_L, TWOSPC);
    // A taxon's own FAD and LAD at one level: the FAD goes first, so that it
    // starts below its LAD. Both hold the same key, so L stays sorted.
    for (int k = 1; k <= NSPC; ++k) {
        if (m_X[at(k)] == 0 || m_X[at(k)] != m_X[at(NSPC + k)])
            continue;
        int fad = 0, lad = 0;
        for (int m = 1; m <= TWOSPC; ++m) {
            if (m_L[at(m)] == k)
                fad = m;
            else if (m_L[at(m)] == NSPC + k)
                lad = m;
        }
        if (lad < fad)
            std::swap(m_L[at(fad)], m_L[at(lad)]);
    }
    // The events of section J take positions j + 1 upwards in the order of
    // their levels (the unobserved ones sort first where levels are positive;
    // skipping them keeps a permutation for any level).
    int position = j;
    for (int m = 1; m <= TWOSPC; ++m) {
        const int e = m_L[at(m)];
        if (m_X[at(e)] != 0)
            INIPRM[at(e)] = ++position;
    }
    TarrayE draws;
    TarrayI P;
    // Sorting random draws yields a random permutation of 1..count in P: draws 0.7, 0.2, 0.5 give
    // 2, 3, 1.
    const auto arrange = [&](int count) {
        draws.assign(at(count + 1), 0.0);
        for (int n = 1; n <= count; ++n)
            draws[at(n)] = UNIF();
        ASORT(draws, P, count);
    };
    if (j > 0) {
        arrange(j);
        int next = 1;
        for (int e = 1; e <= NSPC && next <= j; ++e)
            if (INIPRM[at(e)] == 0)
                INIPRM[at(e)] = P[at(next++)];
    }
    if (l > 0) {
        arrange(l);
        int next = 1;
        for (int e = NSPC + 1; e <= TWOSPC && next <= l; ++e)
            if (INIPRM[at(e)] == 0)
                INIPRM[at(e)] = P[at(next++)] + TWOSPC - l;
    }
    // Coexisting taxa: a LAD below the other's FAD changes places with it.
    for (int d = 1; d <= NSPC; ++d) {
        if (INIPRM[at(NSPC + d)] <= 0)
            continue;
        // Each exchange raises a LAD and lowers a FAD, for example 3 and 5 become 5 and 3. A pair
        // once in order therefore stays in order, and one pass is enough.
        for (int e = 1; e <= NSPC; ++e)
            if (e != d && COEXST[d][e] == 1 && INIPRM[at(NSPC + d)] < INIPRM[at(e)])
                std::swap(INIPRM[at(NSPC + d)], INIPRM[at(e)]);
    }
}

// Rejects an order in which a LAD lies below the FAD of a coexisting taxon. As i and j both run
// over all taxa, each pair is tested both ways. A taxon's own FAD and LAD are not tested here;
// NABR keeps them in order by the range it draws from.
bool Conop::coexistenceKept(const TarrayI& PERM) const
{
    for (int i = 1; i <= NSPC; ++i) {
        const int lad = PERM[at(NSPC + i)];
        if (lad <= 0)
            continue;
        const auto coexist = COEXST[i];
        for (int j = 1; j <= NSPC; ++j)
            if (j != i && coexist[j] == 1 && lad < PERM[at(j)])
                return false;
    }
    return true;
}

// Makes a neighbour of HPERM by moving one random event to another position. After
// kMaxNeighbourDraws failed draws it returns false and leaves the values in NXTPRM as they were.
bool Conop::NABR(const TarrayI& HPERM, TarrayI& NXTPRM)
{
    IASORT(HPERM, m_L2, TWOSPC);
    if (length(NXTPRM) < TWOSPC + 1)
        setlength(NXTPRM, TWOSPC + 1);
    TarrayI& trial = m_trial;
    trial.assign(at(TWOSPC + 1), 0);
    for (int draw = 0; draw < kMaxNeighbourDraws; ++draw) {
        const int p = IRAND(NOBS);
        // The first TWOSPC - NOBS entries are the absent events at position 0; the offset skips
        // them.
        const int e = m_L2[at(p + TWOSPC - NOBS)];
        const int partner = e <= NSPC ? e + NSPC : e - NSPC;
        // The partner's position limits the move: a FAD is drawn from below its LAD, a LAD from
        // above its FAD, so a range cannot turn over.
        const int q = HPERM[at(partner)];
        int n = 0;
        if (q == 0)
            n = IRAND(NOBS);
        else if (e <= NSPC)
            n = IRAND(q - 1);
        else
            n = q + IRAND(NOBS - q);
        // A position outside the sequence is drawn again like an unchanged one.
        if (n == p || n < 1 || n > NOBS)
            continue;
        // The events between the old and the new place close the gap by one. Moving 2 to 5 turns
        // 3, 4, 5 into 2, 3, 4; moving 5 to 2 turns 2, 3, 4 into 3, 4, 5. Absent events stay at 0,
        // and the positions remain a permutation.
        for (int x = 1; x <= TWOSPC; ++x) {
            const int c = HPERM[at(x)];
            int moved = c;
            if (c == p)
                moved = n;
            else if (n > p && c > p && c <= n)
                moved = c - 1;
            else if (n < p && c >= n && c < p)
                moved = c + 1;
            trial[at(x)] = moved;
        }
        if (!coexistenceKept(trial))
            continue;
        // The swap hands over the result without copying; the caller's old array becomes the
        // scratch space of the next call.
        NXTPRM.swap(trial);
        return true;
    }
    return false;
}

// Runs NBIG cooling steps of NSMALL trials each. H is the penalty of the current order in HPERM,
// which may get worse; BSTPEN and BSTPRM keep the best seen. T must be above 0, as it is a
// divisor, and is changed for the caller.
void Conop::ANNEAL(TarrayI& HPERM, int NBIG, int NSMALL, double& BSTPEN, TarrayI& BSTPRM, double R, double& T,
                   const base::ProgressCallback& progress, const base::StatusCallback& status)
{
    double H = 0;
    FNABR(HPERM, H);
    BSTPEN = H;
    setlength(BSTPRM, TWOSPC + 1);
    IPUT(HPERM, BSTPRM, TWOSPC);
    histnum = NBIG;
    Thistory.assign(at(std::max(NBIG, 0) + 1), 0.0);
    Phistory.assign(at(std::max(NBIG, 0) + 1), 0.0);
    TarrayI NXTPRM(at(TWOSPC + 1), 0);
    for (int k = 1; k <= NBIG; ++k) {
        if (k % 10 == 0) {
            base::step(progress, k, NBIG);
            base::reportStatus(status, kTempSlot, temperatureText(T));
        }
        for (int trial = 1; trial <= NSMALL; ++trial) {
            if (!NABR(HPERM, NXTPRM))
                continue;
            double P = 0;
            FNABR(NXTPRM, P);
            const double delta = P - H;
            // An equal or better order is always taken, so the search can drift across orders of
            // equal penalty. A worse one is taken with probability exp(-delta / T): for delta = 40
            // that is about 0.90 at T = 400 and 0.37 at T = 40. UNIF is called only for worse
            // orders, so the sequence of random numbers depends on the path.
            if (delta <= 0) {
                // The comparison is strict, so of several orders with the same lowest penalty the
                // first one found is kept.
                if (BSTPEN > P) {
                    BSTPEN = P;
                    IPUT(NXTPRM, BSTPRM, TWOSPC);
                }
                HPERM.swap(NXTPRM);
                H = P;
            } else if (std::exp(-delta / T) > UNIF()) {
                HPERM.swap(NXTPRM);
                H = P;
            }
        }
        T *= R;
        if (k % 10 == 0)
            base::reportStatus(status, kPenaltySlot, penaltyText(BSTPEN));
        // Entry k holds the temperature after cooling step k: from 400 with R = 0.95, entry 1 is
        // 380. Entry 0 stays 0.
        Thistory[at(k)] = T;
        Phistory[at(k)] = BSTPEN;
    }
}

// Text that cannot be read becomes -1, which fails the range test below it, so unreadable and
// out-of-range input share one message and one default.
Parameters readParameters(const ParameterTexts& texts, char separator, std::vector<std::string>& messages)
{
    Parameters p;
    p.NBIG = base::tryParseInteger(texts.coolsteps).value_or(-1);
    if (p.NBIG <= 1) {
        messages.emplace_back("Invalid cooling steps, using 300");
        p.NBIG = 300;
    }
    p.NSMALL = base::tryParseInteger(texts.trials).value_or(-1);
    if (p.NSMALL < 1) {
        messages.emplace_back("Invalid trials per step, using 100");
        p.NSMALL = 100;
    }
    p.T = base::tryParseReal(texts.temp, separator).value_or(-1);
    if (p.T <= 0) {
        messages.emplace_back("Invalid initial temperature, using 400");
        p.T = 400;
    }
    // The text is a percentage: "95" becomes 0.95. 100 is accepted and keeps the temperature
    // constant.
    p.R = base::tryParseReal(texts.cool, separator).value_or(-1) / 100;
    if (p.R <= 0 || p.R > 1) {
        messages.emplace_back("Invalid cooling ratio, using 95");
        p.R = 0.95;
    }
    return p;
}

// Returns an empty text when the selection can be used. Since every taxon then has both events
// somewhere, NOBS equals TWOSPC in simana and START fills every position.
std::string checkSelection(const numlib::Tmyarray& arr)
{
    if (arr.numcolumns % 2 != 0)
        return "Two columns (FAD and LAD) required per taxon";
    for (int k = 1; k <= arr.numcolumns / 2; ++k) {
        bool fad = false, lad = false;
        for (int i = 1; i <= arr.numrows; ++i) {
            fad = fad || observed(arr.arr[i][2 * k - 1]);
            lad = lad || observed(arr.arr[i][2 * k]);
        }
        if (!fad || !lad) {
            // Column names count from 0 and data columns from 1, so taxon 3, with its FAD in data
            // column 5, is named by entry 4.
            const std::size_t c = at(2 * k - 2);
            return "Taxon " + (c < arr.colnames.size() ? arr.colnames[c] : std::to_string(k)) +
                   " has no observed FAD or LAD";
        }
    }
    return {};
}

std::vector<std::string> sizeWarnings(int rows, int cols)
{
    std::vector<std::string> warnings;
    if (rows > kWarnSections)
        warnings.push_back(std::to_string(rows) + " sections - will be slow!");
    if (cols > kWarnColumns)
        warnings.push_back(std::to_string(cols) + " taxa - will be slow!");
    return warnings;
}

Parameters parameters(const Settings& s)
{
    return Parameters{s.coolingSteps, s.trials, s.temperature, s.coolingRatio / 100};
}

// Returns the first refusal, or an empty text when all four values pass. R is a fraction and is
// turned back into a percentage for its test.
std::string check(const Parameters& p)
{
    if (std::string refused = kCoolingSteps.refusal(p.NBIG); !refused.empty())
        return refused;
    if (std::string refused = kTrials.refusal(p.NSMALL); !refused.empty())
        return refused;
    if (std::string refused = kTemperature.refusal(p.T); !refused.empty())
        return refused;
    return kCoolingRatio.refusal(p.R * 100);
}

Result simana(const numlib::Tmyarray& arr, const Parameters& p, const base::ProgressCallback& progress,
              const base::StatusCallback& status)
{
    Result r;
    r.error = check(p);
    if (r.error.empty())
        r.error = checkSelection(arr);
    if (!r.error.empty())
        return r;
    Conop c;
    c.readSelection(arr.arr, arr.numrows, arr.numcolumns);
    TarrayI perm;
    c.START(1, 1, perm);
    double T = p.T;
    c.ANNEAL(perm, p.NBIG, p.NSMALL, r.BSTPEN, r.BSTPRM, p.R, T, progress, status);
    double penalty = 0;
    // ANNEAL leaves EVENTS as the last trial filled it, not the best one. Pricing the best order
    // again rebuilds EVENTS for it; this must happen before EVENTS is moved out.
    c.FNABR(r.BSTPRM, penalty);
    r.NSCT = c.NSCT;
    r.NSPC = c.NSPC;
    r.NOBS = c.NOBS;
    r.histnum = c.histnum;
    r.Thistory = std::move(c.Thistory);
    r.Phistory = std::move(c.Phistory);
    r.EVENTS = std::move(c.EVENTS);
    for (int k = 1; k <= r.NSPC; ++k) {
        const std::size_t col = at(2 * k - 2);
        r.taxa.push_back(col < arr.colnames.size() ? arr.colnames[col] : std::string());
    }
    r.sections = arr.rownames;
    // Makes the list exactly NSCT long, with empty names for sections that have none.
    r.sections.resize(at(r.NSCT));
    return r;
}

std::string temperatureText(double T)
{
    return base::formatGeneral(T, 4) + "       ";
}

std::string penaltyText(double penalty)
{
    return base::formatGeneral(penalty, 5) + "   ";
}

// Shows each taxon's positions in the best order, not levels in a section. Result names count from
// 0, the permutation from 1.
numlib::TextGrid rangeCells(const Result& r)
{
    numlib::TextGrid cells;
    cells.push_back({"Taxon", "FAD", "LAD"});
    for (int k = 1; k <= r.NSPC; ++k)
        cells.push_back({r.taxa[at(k - 1)], std::to_string(r.BSTPRM[at(k)]), std::to_string(r.BSTPRM[at(r.NSPC + k)])});
    return cells;
}

void optimplot(graph::grcontext& g, const Result& r)
{
    graph::addseriesline(g, r.Thistory, 1, kRed, graph::DashStyle::Dash, false);
    graph::addseriesline(g, r.Phistory, 1, kBlue, graph::DashStyle::Solid, false);
    graph::autoscale(g, false, false);
}

// Draws the placed range of each taxon in section s as a vertical line at x = taxon number, or a
// dot when both ends agree. Section s, counted from 1, is column 5 + s of EVENTS; for any other s
// only the labels and M are set.
void sectionsplot(graph::grcontext& g, const Result& r, int s)
{
    g.M = r.NSPC;
    g.xlabelstringlist = r.taxa;
    if (s < 1 || s > r.NSCT)
        return;
    for (int m = 1; m <= r.NOBS; ++m) {
        if (r.EVENTS[m][2] != 1)
            continue;
        const int k = static_cast<int>(r.EVENTS[m][1]);
        const double y1 = std::trunc(r.EVENTS[m][5 + s]);
        int lad = 0;
        // The LAD may stand in any row of EVENTS, so it is searched for by taxon and type.
        for (int n = 1; n <= r.NOBS && lad == 0; ++n)
            if (static_cast<int>(r.EVENTS[n][1]) == k && r.EVENTS[n][2] == 2)
                lad = n;
        if (lad == 0)
            continue;
        const double y2 = r.EVENTS[lad][5 + s];
        if (y1 != y2)
            graph::addline(g, k, y1, k, y2, 1, kBlue, graph::DashStyle::Solid, -1);
        else
            graph::adddot(g, k, y1, 1, kBlue);
    }
    graph::autoscale(g, false, false);
    // Taxa stand at 1..NSPC, so this leaves one unit free on each side: five taxa give 0 to 6.
    g.xscalestart = 0;
    g.xscaleend = r.NSPC + 1;
    graph::setscale(g);
    graph::openFlatRanges(g); // every range of the section at one level
}

} // namespace stratigraphy::conop
