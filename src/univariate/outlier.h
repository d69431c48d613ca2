#pragma once
// The outlier tests window's computation: Grubbs' test and Dixon's Q test of
// the most extreme value (a mini-HTML report) and the generalized extreme
// studentized deviate procedure for several outliers (grid rows). Qt-free.
// The window has no options: compute takes the sample only.

#include "base/arrays.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace univariate::outlier {

inline constexpr const char* kAtLeastThree = "At least 3 values must be given";
inline constexpr const char* kAllEqual = "All values are equal";
inline constexpr const char* kDixonTooLarge = "Sample size too large for Dixon test (n>30)<br>";
inline constexpr const char* kMultipleLabel = "The 20% most extreme values are shown. R>Rcrit (p<0.05) shaded beige.";
inline constexpr std::uint32_t kSignificantColour = 0xFFFAEBD7u;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

inline constexpr int kDixonDiscarded = 99999;
inline constexpr int kDixonSamples = 199999;

// The input: the present values x[1..n] of a column in row order and the row name of each.
struct Sample {
    TarrayE x;
    StringList rows; // entry i - 1 names x[i]
    int n() const { return x.empty() ? 0 : static_cast<int>(x.size()) - 1; }
};

// The present values of `col`, a column of `columns`, with the names of their sheet rows.
Sample presentsample(const numlib::Tcolumns& columns, const numlib::Tcolumn& col);

// The checks of the window: the message, or empty when the sample may be tested.
std::string check(const Sample& s);

// Grubbs' critical value at significance a for n values:
// ((n-1)/sqrt(n)) sqrt(t^2 / (n - 2 + t^2)) with t the a/(2n) quantile of t(n-2).
double gcrit(double a, int n);
// The p of Grubbs' G for n values, where gcrit(p, n) = G: G turned into
// t = sqrt(n (n-2) G^2 / ((n-1)^2 - n G^2)) and p = min(1, 2n P(T > t)) with
// n - 2 degrees of freedom; 0 at G's largest possible value (n-1)/sqrt(n).
double grubbsp(double G, int n);
// Grubbs' G = max |x - mean| / s, the first position reaching it, and its p (grubbsp).
void grubbs(const Sample& s, double& G, int& suspect, double& p);

// Dixon's ratio of the ascending values x[1..n] (3 <= n <= 30): the lowest
// value is the suspect when its gap is larger than the highest one's, else the
// highest. NaN when the ratio's reference values coincide (0/0).
double dixonratio(const double* x, int n, bool& low);
// "(r10)", "(r11)", "(r21)" or "(r22)" by n.
const char* dixonlabel(int n);
// The simulated p of Q: kDixonDiscarded normal deviates discarded, then
// kDixonSamples normal samples of size n; (count >= Q + 1) / (kDixonSamples + 1).
double dixonp(double Q, int n);

// One step of the multiple-outlier procedure; R and lambda NaN ("NA")
// once the remaining values are all equal.
struct EsdRow {
    std::string row;
    double value = 0.0;
    double R = std::nan("");
    double lambda = std::nan("");
    bool significant = false; // R > lambda: the row is coloured
    bool outlier = false;     // up to the last significant step: "Yes"
};
// The generalized ESD procedure at 0.05 with max(1, n div 5) steps.
std::vector<EsdRow> computemultiple(const Sample& s);
// The five texts of a grid row: row name, value (15 digits), R, Rcrit (4 digits), "Yes"/"No".
std::vector<std::string> esdcells(const EsdRow& row);

// The value a test points at: its position in x, its value and its row's name.
struct Suspect {
    int position = 0;
    double value = 0.0;
    std::string row;
};

struct Result {
    std::string error; // non-empty: the message box text; nothing else is valid
    // Grubbs' test.
    double G = 0.0;
    double pGrubbs = 0.0;
    Suspect grubbsSuspect;
    // Dixon's test, run for n <= 30; Q and its p NaN when Q is 0/0.
    bool dixon = false;
    std::string dixonLabel; // "(r10)" ...
    double Q = 0.0;
    double pDixon = 0.0;
    Suspect dixonSuspect;
    // The steps of the generalized ESD procedure.
    std::vector<EsdRow> esd;
};

// Both tabs: an error when check() fails; otherwise Grubbs, Dixon (drawing
// from the shared generator) and the ESD procedure.
Result compute(const Sample& input);

// The report of the first tab.
std::string report(const Result& result);

// The grid of the second tab: the header row, then esdcells of each step.
numlib::TextGrid esdGrid(const Result& result);

} // namespace univariate::outlier
