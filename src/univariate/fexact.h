#pragma once
// Fisher's exact test of no association in an r x c table of counts by the
// network algorithm: the columns are allocated one stage at a time, a node of
// a stage is the sorted vector of row totals still to fill, and the past
// partial paths reaching each node are kept with their multiplicities. Bounds
// on the longest and shortest completion of a node decide, for each past
// path, whether all its completions count, none does, or it goes on to the
// next stage.
//
// Work tables of fixed size (ldkey nodes per stage, ldstp partial paths per
// stage) are allocated per call and freed at its end; a table that needs more
// fails with a message instead of running out of memory.

#include "base/arrays.h"

#include <cstdint>
#include <functional>
#include <string>

namespace univariate::fexact {

inline constexpr const char* kExactLdtabl = "Exact: NROW must be less than or equal to LDTABL";
inline constexpr const char* kExactNegative = "Exact: All elements of table must be positive";
inline constexpr const char* kExactAllZero = "Exact: All elements of table are zero";
inline constexpr const char* kExactTooLargeForFisher = "Table too large for Fisher\u00b4s exact test";
inline constexpr const char* kExactNcol = "Exact: NCOL must be greater than 1";
inline constexpr const char* kExactNrow = "Exact: NROW must be greater than 1";
inline constexpr const char* kExactHashKey = "Exact: The hash table key cannot be computed";
inline constexpr const char* kExactNodeTableFull = "Table is too large for Fisher exact test";
inline constexpr const char* kExactTooLarge = "Exact: Table is too large";
inline constexpr const char* kExactCancelled = "Exact: Cancelled";

// Nodes per stage and partial paths per stage of the work tables.
inline constexpr std::int32_t kLdkey = 100000;
inline constexpr std::int32_t kLdstp = 30 * kLdkey;

// Everything one computation keeps besides its results: the failure state and
// the slot where the push routine last found or put a node.
struct FexactState {
    bool exact_err = false; // set by a failure, never cleared here
    std::string errmsg;     // the failure's text
    std::int32_t f5xact_itp = 0;
};

// Fisher's exact test of table[1..nrow][1..ncol].
//   ldtabl: the declared row count of the table (nrow may not exceed it).
//   expect, percnt, emin: the controls of the asymptotic hybrid; the hybrid is
//     not built, so every value gives the exact p value.
//   prt: probability of the observed table given its margins.
//   pre: p value, the total probability of the tables with the same margins
//     that are not more probable than the observed one (log-scale tolerance
//     3.45254e-7).
//   cancelled: asked now and then; true ends the computation (kExactCancelled).
// Failures set state.exact_err and state.errmsg (texts above) and leave prt
// and pre at 0. Entry checks, in this order: nrow > ldtabl, a negative cell,
// an all-zero table, more than 40 cells or more than 6 cells with a total
// above 120, fewer than 2 columns, fewer than 2 rows, a total above ldstp.
void fexact(std::int32_t nrow, std::int32_t ncol, const TarrayII& table, std::int32_t ldtabl, double expect,
            double percnt, double emin, double& prt, double& pre, FexactState& state,
            const std::function<bool()>& cancelled = {});

} // namespace univariate::fexact
