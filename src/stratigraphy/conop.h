#pragma once
// Constrained optimisation of a composite sequence: sections in rows, a FAD
// and a LAD column per taxon. The section tables and the penalty of a
// sequence (the summed level distances by which the observed events of every
// section must move to follow it, a contraction of a range costing LARGE
// times an extension), and the annealing search for the sequence of least
// penalty on the platform generator. Qt-free; every table is 1-based.
//
// Events: event k (1 <= k <= NSPC) is the FAD of taxon k, NSPC + k its LAD. A
// sequence PERM gives each event's position, 1 the lowest (oldest).

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace stratigraphy::conop {

// The weight of a move that contracts a taxon's range.
inline constexpr double LARGE = 77;
// The status slots of a computation: the temperature and the best penalty.
inline constexpr int kTempSlot = 0;
inline constexpr int kPenaltySlot = 1;
// Draws of one neighbour before the trial gives up and makes no move.
inline constexpr int kMaxNeighbourDraws = 10000;
// Above these the window warns that the search will be slow.
inline constexpr int kWarnSections = 20;
inline constexpr int kWarnColumns = 75;

// Index sorts (a Shell sort whose tie rule the initial sequence depends on):
// L[1..N] = the indices 1..N ordered by ascending X (reals) or IX (integers).
void ASORT(const TarrayE& X, TarrayI& L, int N);
void IASORT(const TarrayI& IX, TarrayI& L, int N);
// A whole number from 1 to N (1 when N = 0), and a real in [0, 1), from the
// platform generator.
int IRAND(int N);
double UNIF();
// IGET[1..NUMBER] = IGIVE[1..NUMBER].
void IPUT(const TarrayI& IGIVE, TarrayI& IGET, int NUMBER);

// The tables of one computation and the routines on them.
class Conop {
public:
    // Allocates every table with zeros for the levels arr[1..rows][1..cols]
    // (a FAD and a LAD column per taxon), reads them (0, an empty cell and the
    // missing value mean "not observed") and builds the section tables, default
    // rows, row references, weights, NOBS and the coexistence table. A section
    // without any observation is reported once ("I>TWOSPC") and keeps an empty
    // table.
    void readSelection(const TarrayDD& arr, int rows, int cols);

    void BBSCT();
    void FTGTS();
    void BROREF();
    void BCOXST();

    // The penalty of PERM; EVENTS then describes its placements in every section.
    void FNABR(const TarrayI& PERM, double& PRMPEN);
    void BVENT(const TarrayI& PERM);
    void SCTPEN(int JOPT, double& PENJ);
    void BTGT(int JOPT);
    void PLACES(int JOPT, double& PENJ);
    double DPPEN(int INOW, int IPREV, int ITRIAL, int JOPT) const;
    double EPEN(int INOW, double ZPOS, int JOPT) const;

    // The initial sequence from section JSTART (INIGEN unused: always 1).
    void START(int JSTART, int INIGEN, TarrayI& INIPRM);
    // A random admissible neighbour of HPERM; false (NXTPRM unchanged) when
    // kMaxNeighbourDraws draws found none.
    bool NABR(const TarrayI& HPERM, TarrayI& NXTPRM);
    // Anneals from HPERM: NBIG cooling steps of NSMALL trials, T cooled by R
    // after each step. Every tenth step reports k of NBIG to `progress` (false
    // cancels: throws base::Cancelled) and the temperature and best penalty to
    // `status`. Fills Thistory, Phistory and histnum.
    void ANNEAL(TarrayI& HPERM, int NBIG, int NSMALL, double& BSTPEN, TarrayI& BSTPRM, double R, double& T,
                const base::ProgressCallback& progress = {}, const base::StatusCallback& status = {});

    // True when no coexisting pair of PERM has a LAD below the other's FAD.
    bool coexistenceKept(const TarrayI& PERM) const;
    // The level of row r of section i (0 for row 0).
    double level(int i, int r) const { return BLDSCT[r][3 * i]; }

    int NSCT = 0, NSPC = 0, TWOSPC = 0, NOBS = 0;
    TarrayDD A, B;               // [1..NSPC][1..NSCT]
    TarrayII EXIST;              // [1..NSPC][1..2]
    std::array<TarrayDD, 3> W;   // W[1], W[2]: [1..NSPC][1..NSCT]
    TarrayDD BLDSCT;             // [0..TWOSPC][1..3 NSCT + 1]
    TarrayI NSE, LOLROW, HOFROW; // [1..NSCT]
    TarrayII ROWREF;             // [1..NSPC][1..2 NSCT]
    TarrayII COEXST;             // [1..NSPC][1..NSPC]
    TarrayDD EVENTS;             // [0..TWOSPC][1..3 NSCT + 1]
    int histnum = 0;
    TarrayE Thistory, Phistory; // [1..histnum]

private:
    // Scratch of the sorts and the neighbour draw.
    TarrayE m_X;
    TarrayI m_L, m_L2, m_trial;
    // One section's placement: accumulators by section row, and the targets,
    // weights, kinds, target rows and placed rows of the EVENTS rows.
    TarrayE m_acc, m_target, m_below, m_above;
    TarrayI m_row, m_placed;
    // Every level a whole number of at most 2^31: sums are exact in any order.
    bool m_integral = false;
};

// The annealing parameters as the window's edits give them.
struct Parameters {
    int NBIG = 300;  // cooling steps, at least 2
    int NSMALL = 20; // trials per step, at least 1
    double T = 400;  // initial temperature, above 0
    double R = 0.95; // cooling ratio, in (0, 1]
};

// The search's settings as the window's boxes hold them: the cooling ratio in
// per cent.
inline constexpr base::WholeOption kCoolingSteps{.name = "Cooling steps", .min = 2, .max = INT_MAX, .initial = 300};
inline constexpr base::WholeOption kTrials{.name = "Trials per step", .min = 1, .max = INT_MAX, .initial = 20};
inline constexpr base::RealOption kTemperature{
    .name = "Initial temperature", .min = 0, .minOpen = true, .initial = 400};
inline constexpr base::RealOption kCoolingRatio{
    .name = "Cooling ratio", .min = 0, .max = 100, .minOpen = true, .initial = 95};
struct Settings {
    int coolingSteps = 300;
    int trials = 20;
    double temperature = 400;
    double coolingRatio = 95; // per cent
};
// The parameters the settings give.
Parameters parameters(const Settings& s);
// The refusal of the first parameter out of its range (in its box's words),
// or "".
std::string check(const Parameters& p);

// The four edits' texts read with their fallbacks; each failure adds its
// message (in the order of the edits) to `messages`.
struct ParameterTexts {
    std::string coolsteps = "300", trials = "20", temp = "400", cool = "95";
};
Parameters readParameters(const ParameterTexts& texts, char separator, std::vector<std::string>& messages);

// The refusal of a selection that cannot be searched, or "": an odd number of
// columns, a taxon whose FAD or LAD is observed in no section.
std::string checkSelection(const numlib::Tmyarray& arr);
// The size warnings of a selection of `rows` sections and `cols` columns.
std::vector<std::string> sizeWarnings(int rows, int cols);

struct Result {
    std::string error; // a refused selection or parameter: the message, nothing else valid
    int NSCT = 0, NSPC = 0;
    TarrayI BSTPRM; // [1..TWOSPC]: positions of the best sequence
    double BSTPEN = 0;
    int histnum = 0;
    TarrayE Thistory, Phistory; // [1..histnum]
    TarrayDD EVENTS;            // the placements of the best sequence
    int NOBS = 0;
    StringList taxa;     // entry k - 1: taxon k (its FAD column's name)
    StringList sections; // entry i - 1: section i
};

// One computation on a copy of the selection: tables, START(1, 1), ANNEAL,
// FNABR of the best sequence. Throws base::Cancelled when cancelled.
Result simana(const numlib::Tmyarray& arr, const Parameters& p, const base::ProgressCallback& progress = {},
              const base::StatusCallback& status = {});

// The texts the two labels show during a computation.
std::string temperatureText(double T);
std::string penaltyText(double penalty);

// The composite ranges grid: "Taxon", "FAD", "LAD", then a row per taxon.
numlib::TextGrid rangeCells(const Result& r);
// The history plot: T red dashed and the best penalty blue solid against the
// cooling step, exact limits. The graph is empty and scaled.
void optimplot(graph::grcontext& g, const Result& r);
// The taxa's placed ranges in section s (1-based): a line, or a dot where FAD
// and LAD share a level, at x = k; x from 0 to NSPC + 1.
void sectionsplot(graph::grcontext& g, const Result& r, int s);

} // namespace stratigraphy::conop
