#pragma once
// Detrended correspondence analysis: four axes of a samples-by-species table
// by reciprocal averaging, each detrended by segments of the earlier axes and
// rescaled to units of the average within-sample spread of the species
// scores, or (without detrending) orthogonalised against the earlier axes.
//
// The routines work only on their parameters; the entry lists hold one
// (species, value) entry per positive value, sample by sample. All vectors
// are 1-based.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <cstdint>
#include <string>

namespace multivariate::detrend {

inline constexpr const char* kTooSmall = "At least 4 rows and 2 columns required";
inline constexpr const char* kNoSpace = "No more space for data";
inline constexpr std::int32_t kMaxEntries = 1000000;
inline constexpr double kTol = 5e-6;

// The entry lists of dcarr[1..NMAX species][1..MMAX samples]: MM samples
// with at least one positive value (renumbered in order, INFLAG mapping each
// to its selection row) and N the highest species number that holds one.
// More than NDAT positive values set err to 1 (nothing else is touched).
// The lists are sized here, by the count of positive values.
void QUIKIN(const TarrayDD& dcarr, std::int32_t MMAX, std::int32_t NMAX, std::int32_t NDAT, std::int32_t& MM,
            std::int32_t& N, TarrayI& IDAT, TarrayE& QIDAT, TarrayI& IX4, TarrayI& IEND, TarrayI& INFLAG,
            std::int32_t& err);

// Largest and smallest of X[1..M].
void XMAXMI(const TarrayE& X, double& AXMAX, double& AXMIN, std::int32_t M);
// Y[j] := sum over samples i of X[i] x value(i, j), j = 1..N.
void XYMULT(const TarrayE& X, TarrayE& Y, std::int32_t MI, std::int32_t N, const TarrayI& IX4, const TarrayI& IEND,
            const TarrayI& IDAT, const TarrayE& QIDAT);
// X[i] := sum over the entries of sample i of Y[species] x value.
void YXMULT(const TarrayE& Y, TarrayE& X, std::int32_t MI, std::int32_t N, const TarrayI& IX4, const TarrayI& IEND,
            const TarrayI& IDAT, const TarrayE& QIDAT);
// Segment numbers 3 .. MK - 2 of the sample scores X (3 for all when X has no range).
void CUTUP(const TarrayE& X, TarrayI& IX, std::int32_t MI, std::int32_t MK);
// X less the running weighted mean of its segments IX.
void DETRND(TarrayE& X, const TarrayE& AIDOT, const TarrayI& IX, std::int32_t MI, std::int32_t MK);
// One reciprocal-averaging step: sample scores X from Y, detrended or
// orthogonalised against NEIG earlier axes, then their species sums YY
// (YY may be Y).
void TRANS(const TarrayE& Y, TarrayE& YY, TarrayE& X, std::int32_t NEIG, std::int32_t IRA, const TarrayE& AIDOT,
           const TarrayE& XEIG1, const TarrayE& XEIG2, const TarrayE& XEIG3, const TarrayI& IX1, const TarrayI& IX2,
           const TarrayI& IX3, std::int32_t MI, std::int32_t MK, std::int32_t N, const TarrayI& IX4,
           const TarrayI& IEND, const TarrayI& IDAT, const TarrayE& QIDAT);
// Within-segment dispersion ZV and effective sample numbers ZN of the
// species scores about the sample scores, MK segments; shifts X and Y so
// that the smallest sample score is 0 (all samples take segment 1 when X has
// no range).
void SEGMNT(TarrayE& X, TarrayE& Y, TarrayE& ZN, TarrayE& ZV, std::int32_t MI, std::int32_t MK, std::int32_t N,
            const TarrayE& AIDOT, const TarrayI& IX4, const TarrayI& IEND, const TarrayI& IDAT, const TarrayE& QIDAT);
// Repeated 1-2-1 smoothing of Z[1..MK] until three clean passes in a row, at most 50.
void SMOOTH(TarrayE& Z, std::int32_t MK);
// One non-linear rescaling cycle of an axis.
void STRTCH(TarrayE& X, TarrayE& Y, double SHORT, std::int32_t MI, std::int32_t N, const TarrayE& AIDOT,
            const TarrayI& IX4, const TarrayI& IEND, const TarrayI& IDAT, const TarrayE& QIDAT);
// One axis: species scores Y, sample scores X and eigenvalue EIG; 0 on
// success, 1 when a divisor it is about to use is exactly zero. `cancel`
// (may be empty) is asked once per cycle.
std::int32_t EIGY(TarrayE& X, TarrayE& Y, double& EIG, std::int32_t NEIG, std::int32_t IRA, std::int32_t IRESC,
                  double SHORT, std::int32_t MI, std::int32_t MK, std::int32_t N, const TarrayI& IX4,
                  const TarrayI& IEND, const TarrayI& IDAT, const TarrayE& QIDAT, TarrayE& Y2, TarrayE& Y3, TarrayE& Y4,
                  TarrayE& Y5, const TarrayE& XEIG1, const TarrayE& XEIG2, const TarrayE& XEIG3, const TarrayI& IX1,
                  const TarrayI& IX2, const TarrayI& IX3, const TarrayE& AIDOT, const TarrayE& ADOTJ,
                  const base::PumpCallback& cancel = {});

// "Detrending": segments and rescaling; else orthogonalisation.
inline constexpr base::FlagOption kDetrending{.name = "Detrending", .initial = true};
// The segments of detrending; MK = segments + 4, kept within 14..50.
inline constexpr base::WholeOption kDetrendSegments{.name = "Segments", .min = 2, .max = 99, .initial = 26};

struct Options {
    bool detrending = kDetrending.initial;
    std::int32_t segments = static_cast<std::int32_t>(kDetrendSegments.initial);
};

// The selection: arr[1..rows][1..cols] (rows samples, columns species).
// Missing cells take their column's mean (absent in a column without any
// present value); zero and negative cells are absent.
struct Input {
    TarrayDD arr;
    std::int32_t rows = 0;
    std::int32_t cols = 0;
};

struct Result {
    std::string error;   // "No more space for data"; empty: the results hold
    std::string warning; // the failed axis's message; the results are still shown
    double eig[5] = {};  // [1..4]; NaN for a failed axis and those after it
    // Integer scores of axes 1..3 per selection row and column; MISSING for a
    // row or column without a positive value, NaN for a failed axis.
    TarrayDD rowscores; // [1..rows][1..3]
    TarrayDD colscores; // [1..cols][1..3]
};

// The whole analysis; `progress` is asked between axes and per cycle and may
// cancel (throws base::Cancelled).
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// MK for the spin box's value.
std::int32_t segmentsplus4(std::int32_t segments);

} // namespace multivariate::detrend
