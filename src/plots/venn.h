#pragma once
// The area-proportional Venn diagram of two or three sets from region counts:
// translucent circles placed so that their overlaps match the shared counts,
// the counts written in their regions, and an optional box for the elements
// in no set.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <array>
#include <string>

namespace plots::venn {

inline constexpr const char* kShape =
    "Venn requires either 2 rows and 2 columns (for two sets); or 1 column and 3 or 4 "
    "rows (two sets), or 7 or 8 rows (three sets)";

struct Options {
    bool proportional = true; // areas from the counts, else the fixed shape
    bool box = false;         // the "none" box (only with a none count)
    bool numbers = true;      // the counts in their regions
};

// The refusal text, or empty: the shape, then a negative count.
std::string check(const numlib::Tmyarray& arr);
// 2 or 3 sets by the shape of an accepted selection.
int numsets(const numlib::Tmyarray& arr);
// The selection holds a count of elements in no set.
bool haveoutside(const numlib::Tmyarray& arr);

// The overlap of circles of radii r1, r2 at distance d, minus AB.
double fx(double d, double r1, double r2, double AB);
// A root of fx in d between x1 and x2 by at most 100 halvings; 0 without a sign change.
double rtbis(double x1, double x2, double xacc, double r1, double r2, double AB);
// The centre distance at which circles of radii r and rr overlap by area a.
double find_distance_by_area(double r, double rr, double a);

// The seven target areas A, B, C, AB, BC, AC, ABC from the counts of rows 1..7.
std::array<double, 7> compute_venn3_areas(const std::array<double, 7>& counts, bool proportional);
void position_venn3_circles_generic(double centersx[3], double centersy[3], const double radii[3],
                                    const double dists[3]);
void normalize_by_center_of_mass(double centersx[3], double centersy[3], const double radii[3]);
void solve_venn3_circles(double centersx[3], double centersy[3], double radii[3], const std::array<double, 7>& areas);

// Add the diagram's objects and set the ranges (missing counts as 0).
void plot2(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options);
void plot3(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options);

} // namespace plots::venn
