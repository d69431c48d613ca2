#pragma once
// Routines shared by the analysis-of-variance windows: the upper-tail p of
// an F value, Tukey's studentized range p by the two published algorithms,
// and the texts and colours of a Tukey grid.

#include "base/arrays.h"
#include "numlib/pairwise.h"

namespace univariate::posthoc {

// Upper-tail p of F with d1 and d2 degrees of freedom (d2 may be fractional).
double fprob(double F, double d1, double d2);

enum class TukeyMethod { LundLund, CopenhaverHolland };

// p of Tukey's Q for k means and df error degrees of freedom: 1 - the
// distribution function of the studentized range by the chosen method.
double tukeyp(double Q, int k, double df, TukeyMethod method);

// The Tukey grid of k samples: Q[i][j] (i < j) below the diagonal at row j,
// column i, p[i][j] above it at row i, column j, with 4 significant digits;
// a p cell below 0.05 is painted, every other cell plain.
numlib::pairwise::Cells tukeycells(const TarrayDD& Q, const TarrayDD& p, int k);

} // namespace univariate::posthoc
