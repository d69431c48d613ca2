#pragma once
// Distance and similarity indices between the rows of a data matrix, the
// shared lists of their names, and the geodesic distance on the WGS84
// ellipsoid.
//
// Every routine takes the input data (rows 1..n, columns 1..m, 1-based, not
// changed), sets result to (n + 1) x (n + 1) and fills rows and columns 1..n.
// Cells equal to MISSING are missing; for a pair of rows the "common columns"
// are those where both cells are present. Pairs are visited row by row; a
// routine that can fail stops at the first failing pair (geodist goes on),
// sets errflag to 1 (never clears it) and leaves result incomplete. Messages
// go to the message sink as errors; with `silent` they are suppressed, except
// kJukesCantorUndefined.
//
// A similarity form runs its distance routine and then, only while errflag
// is 0, replaces every cell d by 1 - d (bounded indices) or -d (unbounded).
//
// The templates fill either that square (R = TarrayDD) or a
// SymmetricDistances (symdist.h), the half above the diagonal: its cells are
// those of the square above the diagonal, each computed with the rows in
// that order, and its diagonal is 0.

#include "base/arrays.h"
#include "numlib/symdist.h"

#include <array>
#include <string_view>
#include <vector>

namespace numlib {

// The index list as the analysis windows show it (0-based positions).
inline constexpr std::array<std::string_view, 25> kDistanceNames = {"Euclidean",
                                                                    "Gower",
                                                                    "Chord",
                                                                    "Manhattan",
                                                                    "Bray-Curtis",
                                                                    "Cosine",
                                                                    "Morisita",
                                                                    "Horn",
                                                                    "Mahalanobis",
                                                                    "Correlation",
                                                                    "Rho",
                                                                    "Dice",
                                                                    "Jaccard",
                                                                    "Ochiai",
                                                                    "Kulczynski",
                                                                    "Simpson",
                                                                    "Raup-Crick",
                                                                    "Hamming/p-distance",
                                                                    "Jukes-Cantor",
                                                                    "Kimura",
                                                                    "Tajima-Nei",
                                                                    "Tamura",
                                                                    "Mixed",
                                                                    "User-supplied similarity",
                                                                    "User-supplied distance"};

// Positions in kDistanceNames.
enum DistanceIndex : int {
    kEuclidean,
    kGower,
    kChord,
    kManhattan,
    kBrayCurtis,
    kCosine,
    kMorisita,
    kHorn,
    kMahalanobis,
    kCorrelation,
    kRho,
    kDice,
    kJaccard,
    kOchiai,
    kKulczynski,
    kSimpson,
    kRaupCrick,
    kHamming,
    kJukesCantor,
    kKimura,
    kTajimaNei,
    kTamura,
    kMixed,
    kUserSimilarity,
    kUserDistance
};

inline constexpr std::string_view kGeographicalDistance = "Geographical distance";
// The text of a distance or similarity routine that failed without a message
// of its own.
inline constexpr const char* kDistanceFailed = "Error in distance computation";

// kDistanceNames with `insert` after entry `after` and without entry `drop`
// (-1: none).
template <std::size_t N>
constexpr std::array<std::string_view, N> distanceNameList(int after, std::string_view insert, int drop)
{
    std::array<std::string_view, N> names{};
    std::size_t j = 0;
    for (int i = 0; i < static_cast<int>(kDistanceNames.size()); ++i) {
        if (i != drop)
            names[j++] = kDistanceNames[static_cast<std::size_t>(i)];
        if (i == after)
            names[j++] = insert;
    }
    return names;
}

// The similarity-matrix window and the Mantel test's first two lists:
// "Geographical distance" after "Tamura" (26 entries).
inline constexpr auto kDistanceNamesWithGeo = distanceNameList<26>(kTamura, kGeographicalDistance, -1);

// The Mantel test's third list: "Geographical distance" in the place of "Tamura".
inline constexpr auto kDistanceNamesMantelThird = distanceNameList<25>(kTamura, kGeographicalDistance, kTamura);

// The Mantel correlogram's list: the 25 without "Mixed".
inline constexpr auto kDistanceNamesNoMixed = distanceNameList<24>(-1, {}, kMixed);

inline constexpr const char* kNoCommonValues = "Matrix contains pairs of rows with no common known values";
inline constexpr const char* kJukesCantorUndefined = "Undefined Jukes-Cantor distance (p>0.75)";
inline constexpr const char* kUnknownSequenceCodes = "Matrix contains unknown sequence codes";
inline constexpr const char* kMissingNucleotides = "Matrix contains row with missing nucleotides";
inline constexpr const char* kTajimaNeiUndefined = "Undefined Tajima-Nei distance (p/b>1)";
inline constexpr const char* kTamuraNoCG = "No C or G in data - Tamura can not be computed";

// --- Distances -------------------------------------------------------------

// sqrt(S), S the sum of squared differences over the columns in order; for
// a pair with gaps, sqrt(m S / k) over the k common columns (scaled up to m
// columns). Fails when k = 0.
template <typename R>
void euclideandist(const TarrayDD& data, R& result, int n, int m, int& errflag);
// The rows of euclideandist's matrix one at a time, without the matrix:
// row(i, out) fills out[1..n] with the values of row i of that matrix and
// returns false (out incomplete) when a pair has no common column. `data`
// must outlive the object; row() may run on several threads at once.
// rowStart(i, count, out) fills out[0..count - 1] with cells 1..count alone.
class EuclideanRows {
public:
    EuclideanRows(const TarrayDD& data, int n, int m);
    bool row(int i, double* out) const { return rowStart(i, m_n, out + 1); }
    bool rowStart(int i, int count, double* out) const;

private:
    const TarrayDD& m_data;
    int m_n, m_m;
    std::vector<char> m_complete, m_wholePanel;
    std::vector<double> m_packed; // complete panels, as fillsymmetric packs them
};
// Mean over the k common columns of |x - y| / range of the column (ranges over
// all present cells; a column of zero range counts in k and adds 0). Fails
// when k = 0.
template <typename R>
void gowerdist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent);
// Distance between the rows scaled to unit length over the common columns;
// 1 when either has no non-zero common cell.
template <typename R>
void chorddist(const TarrayDD& data, R& result, int n, int m);
// m (sum of |x - y|) / k over the k common columns. Fails like Euclidean
// (kNoCommonValues, errflag 1) when k = 0.
template <typename R>
void manhattandist(const TarrayDD& data, R& result, int n, int m, int& errflag);
// sum |x - y| / sum (x + y) over common columns, at most 1; 0 when the
// denominator is 0.
template <typename R>
void braycurtisdist(const TarrayDD& data, R& result, int n, int m);
// 1 - cosine of the angle over common columns, at most 1; 1 when either row
// has no non-zero common cell.
template <typename R>
void cosinedist(const TarrayDD& data, R& result, int n, int m);
// Morisita-Horn: 1 - 2 sum xy / ((Lx + Ly) X Y), X and Lx = sum x^2 / X^2
// over the row's own present cells, the cross sum over common columns; 1
// when undefined.
void morisitadist(const TarrayDD& data, TarrayDD& result, int n, int m);
// Horn's overlap from x ln x sums and the integer parts of the counts, all
// sums over the common columns; 1 when undefined.
template <typename R>
void horndist(const TarrayDD& data, R& result, int n, int m);
// sqrt(Q / k), Q the quadratic form of the difference over the k common
// columns with the inverse of the pairwise covariance matrix (gaussjordan,
// messages on). Fails on a singular covariance (gaussjordan's message) or
// k = 0 (kNoCommonValues, always shown).
template <typename R>
void mahalanobisdist(const TarrayDD& data, R& result, int n, int m, int& errflag);
// 1 - Pearson's r over the common columns; 1 when k < 2 or a row is constant
// there; the diagonal is 0.
template <typename R>
void correlationdist(const TarrayDD& data, R& result, int n, int m);
// 1 - Spearman's rs of the two rows over all m columns, a missing cell taking
// the mean of its own row's present cells. A row of ties (and m < 2) has rs 0.
void rhodist(const TarrayDD& data, TarrayDD& result, int n, int m);
// Presence-absence indices over the common columns, with a = both > 0,
// b = only the first > 0, c = only the second > 0; 1 when undefined.
template <typename R>
void dicedist(const TarrayDD& data, R& result, int n, int m);
template <typename R>
void jaccarddist(const TarrayDD& data, R& result, int n, int m);
template <typename R>
void ochiaidist(const TarrayDD& data, R& result, int n, int m);
template <typename R>
void kulczynskidist(const TarrayDD& data, R& result, int n, int m);
template <typename R>
void simpsondist(const TarrayDD& data, R& result, int n, int m);
// Raup-Crick: 1 - p, p the share (ties counted half) of 1000 random pairs of
// rows, filled with the pair's numbers of presences by weighted draws by
// column occupancy, whose overlap is below the observed one. Draws from the
// shared generator in a fixed order: the lower triangle pair by pair,
// replicate by replicate, first the row with more presences, redraws
// included; the upper triangle is mirrored. The diagonal is 0.
void raupcrickdist(const TarrayDD& data, TarrayDD& result, int n, int m);
// Proportion of differing cells among the k common columns. Fails when k = 0.
template <typename R>
void hammingdist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent);
// -0.75 ln(1 - 4p/3) of the Hamming proportion p (nucleotide codes 1..4).
// Fails when k = 0 or p >= 0.75 (kJukesCantorUndefined, shown even when silent).
template <typename R>
void jukescantordist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent);
// Kimura's two-parameter distance from the shares of transitions (A-G, T-C)
// and transversions; 1 when the logarithms are undefined. Fails when k = 0.
template <typename R>
void kimuradist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent);
// Tajima-Nei distance from the pair's base and base-pair frequencies. Every
// present cell must be 1..4. Fails on unknown codes, k = 0, a base absent
// from both rows, or p / b >= 1. The diagonal is 0.
template <typename R>
void tajimaneidist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent);
// Tamura's distance with the pair's own G + C content; 1 when the logarithms
// are undefined. Fails on unknown codes, k = 0, or no C or G in the pair. The
// diagonal is 0.
template <typename R>
void tamuradist(const TarrayDD& data, R& result, int n, int m, int& errflag, bool silent);
// The n x n input itself (m is ignored).
void userdist(const TarrayDD& data, TarrayDD& result, int n, int m);
// Similarities s read as distances s(1, 1) - s(i, j) (m is ignored).
void usersimdist(const TarrayDD& data, TarrayDD& result, int n, int m);
// Vincenty's inverse formula on the WGS84 ellipsoid, in metres, between the
// points (latitude in column 1, longitude in column 2, decimal degrees; m is
// ignored). A pair with a missing coordinate, or whose iteration does not
// settle within 100 steps, sets errflag without a message, holds MISSING,
// and the routine goes on.
void geodist(const TarrayDD& data, TarrayDD& result, int n, int m, int& errflag);

} // namespace numlib
