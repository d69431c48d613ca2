#pragma once
// Correspondence analysis: the singular value decomposition of the table's
// standardised (chi-square) residuals, the row and column scores in two
// biplot scalings, and the relay plot of every column's values along axis 1.
//
// All matrices and vectors are 1-based.

#include "base/arrays.h"
#include "base/messages.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "multivariate/ordscatter.h"

#include <cstdint>
#include <string>

namespace multivariate::correspond {

inline constexpr const char* kTooSmall = "At least 3 rows and 3 columns required";
inline constexpr const char* kNegative = base::kNegativeNotSupported;
inline constexpr const char* kAllZero = "Matrix is all zero";
inline constexpr const char* kZeroRows = "Matrix contains all-zero rows";
inline constexpr const char* kZeroColumns = "Matrix contains all-zero columns";
inline constexpr const char* kInertiaZero = "Total inertia is zero";
// The decomposition failed without a message of its own.
inline constexpr const char* kDecompositionFailed = "Singular value decomposition failed";
// Axes whose eigenvalue is below this are not offered in the axis lists.
inline constexpr double kAxisThreshold = 1e-30;
// The relay bitmap is never wider than the painter can address.
inline constexpr int kMaxRelayWidth = 32767;

enum class Scaling { RowPrincipal, ColumnPrincipal };

// Where a table fails the checks that come before the decomposition.
enum class Stage {
    None,       // passed
    BeforeShow, // negative cell, all zero, a zero row: the window is not shown
    AfterShow,  // a zero column: the window was shown and is hidden again
};

struct Check {
    Stage stage = Stage::None;
    std::string error;
};

// The checks in their order: a negative cell, the total, the row masses,
// the column masses. a[1..M][1..N] holds no missing value.
Check check(const TarrayDD& a, std::int32_t M, std::int32_t N);

// The values of a selection ready for the analysis: missing cells replaced
// by their column's mean, and by 0 in a column without any present value.
TarrayDD prepared(const TarrayDD& arr, std::int32_t M, std::int32_t N);

// The table, as prepared() leaves it; M and N at least 3.
struct Input {
    TarrayDD a;
    std::int32_t M = 0;
    std::int32_t N = 0;
};

struct Result {
    std::string error; // text for an error box (a refusal or the failing routine's message); empty: the figures hold
    std::int32_t M = 0;
    std::int32_t N = 0;
    std::int32_t it = 0;     // min(M, N); axes 1 .. it - 1 are reported
    TarrayE Dalpha;          // [1..it] singular values, descending
    TarrayDD F;              // [1..M][1..it] row scores, principal coordinates
    TarrayDD G;              // [1..N][1..it] column scores, principal coordinates
    double total = 0;        // total inertia over axes 1 .. it - 1
    std::int32_t listed = 0; // axes offered in the axis lists
    TarrayDD a;              // the table analysed, for the relay plot
};

// The checks, the singular value decomposition of S (or of S' when M < N, so
// that it has at least as many rows as columns), the sort and the scores.
// `progress` is asked after the decomposition and may cancel (throws
// base::Cancelled).
Result compute(const Input& in, const base::ProgressCallback& progress = {});

// Eigenvalue (principal inertia) of axis k.
double eigenvalue(const Result& r, std::int32_t k);
// The score of row i (column j) on axis k in a scaling: principal
// coordinates for the side the scaling names, standard for the other.
double rowscore(const Result& r, std::int32_t i, std::int32_t k, Scaling s);
double colscore(const Result& r, std::int32_t j, std::int32_t k, Scaling s);

struct RelayOptions {
    Scaling scaling = Scaling::RowPrincipal;
    bool invert = false; // "Invert relay axis"
    bool log = false;    // "Log relay"
};

// The relay plot's row positions (axis 1 mapped onto 1..100, inverted and
// logged as asked) and its column order (ascending axis-1 score).
struct Relay {
    TarrayE sampscore; // [1..M]
    TarrayE indx;      // [1..N] column numbers in plotting order
};
Relay relay(const Result& r, const RelayOptions& options);

// The relay plot's objects, ranges and x labels into g (emptied by the caller).
void addrelay(graph::grcontext& g, const Result& r, const StringList& colnames, const RelayOptions& options);

// The relay bitmap's width for a scroll box `boxWidth` wide and N columns:
// 50 N + 100 pixels or the box, whichever is wider, and at most kMaxRelayWidth.
int relaywidth(int boxWidth, std::int32_t N);

// The scatter of rows and columns shared by the correspondence windows.
struct ScatterFlags {
    bool rows = true;         // "Plot rows"
    bool columns = true;      // "Plot columns"
    bool labels = true;       // "Labels"
    bool grouplabels = false; // "Group labels"
    bool hulls = false;       // "Convex hulls (rows)"
    bool ellipses = false;    // "95% ellipses (rows)"
    // Columns first, and the group overlays only with the rows (the detrended
    // window); else rows, overlays whether or not rows are plotted, columns.
    bool columnsFirst = false;
};
// Rows at (rx[i], ry[i]) in their symbols with black labels, the group
// overlays, and columns at (cx[j], cy[j]) as blue dots with blue labels;
// missing coordinates are skipped.
void addscatter(graph::grcontext& g, const TarrayE& rx, const TarrayE& ry, const ordscatter::Rows& rows,
                const TarrayE& cx, const TarrayE& cy, const StringList& colnames, const ScatterFlags& flags);

} // namespace multivariate::correspond
