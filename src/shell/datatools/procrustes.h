#pragma once
// The landmark tools of the Transform menu: Procrustes superimposition in two
// and three dimensions, Bookstein shape coordinates and the plain transform
// (shift, rotate, flip) of two-dimensional landmarks.
//
// Specimen i is row i of the selection record, its landmarks x1, y1, x2, y2 ...
// (two dimensions) or x1, y1, z1, x2 ... (three) in the selected data columns.
// Each tool takes the record and its options and returns the cell texts to
// write, or the message that refuses the data (nothing is then written).

#include "base/arrays.h"
#include "base/messages.h"
#include "base/options.h"
#include "numlib/records.h"
#include "shell/document/celltexts.h"
#include "shell/document/commandutil.h"

#include <string>
#include <vector>

namespace shell {

inline constexpr const char* kAtLeast2Rows4Cols = "At least 2 rows and 4 columns required";
inline constexpr const char* kWrongNumberOfColumns = "Wrong number of columns";
inline constexpr const char* kZeroVarianceInColumn = "Zero variance in column";
inline constexpr const char* kAtLeastSixColumns = "At least six columns (three landmarks) must be selected";
inline constexpr const char* kMissingNotSupported = base::kMissingNotSupported;
inline constexpr const char* kZeroSizeSpecimen = "Specimen of zero size in row ";       // + row name
inline constexpr const char* kBaselineCoincides = "Landmarks 1 and 2 coincide in row "; // + row name

struct ProcrustesOptions {
    bool threeD = false;   // "3D" rather than "2D"
    bool majorAxis = true; // "Rotate to major axis"
    bool keepSize = false; // "Keep size (only translate+rotate)"
    bool addSize = false;  // "Add size column"
    bool mirror = true;    // "Allow mirroring" (always on in three dimensions)
};

// The fitted coordinates, specimen by specimen as in the record.
struct ProcrustesFit {
    std::string error; // the refusal; the rest is then empty
    TarrayDD coords;   // [1..n][1..numcolumns]
    TarrayE sizes;     // [1..n]: centroid sizes of the specimens as read
    int passes = 0;    // passes of the two-dimensional fit
};

// Iterative least-squares superimposition of the M centred, unit-size
// specimens of N2 two-dimensional landmarks held in the rows of Xp (changed in
// place): each specimen rotated onto the mean and scaled by the square root of
// its projection on it, until no coordinate moves by more than 1e-13 from one
// pass to the next, or after 1000 passes. Without
// `mirror` only proper rotations are applied. Returns the passes run.
int RohlfSliceLs2D(TarrayDD& Xp, int M, int N2, bool mirror);

// Generalized Procrustes superimposition of n centred, unit-size specimens of
// k three-dimensional landmarks held in the rows of X (x1, y1, z1, x2 ...;
// changed in place): rotation of each specimen onto the mean of the others
// (reflections allowed) until no coordinate moves by more than 1e-13 from one
// round to the next, then rescaling by the first eigenvector of the
// specimens' correlation matrix (symmetric eigenanalysis), the two repeated
// until no coordinate moves by more than 1e-13 over a pass (1000 rounds and
// passes at the most). Returns false for a specimen whose coordinates all
// have one value (or an eigenanalysis that did not converge); X is then
// part-way.
bool procrustes3d(TarrayDD& X, int n, int k);

// The whole fit of the selection: checks, centring and unit size, the
// superimposition, the major axis and the sizes as the options say.
ProcrustesFit procrustesFit(const numlib::Tmyarray& arr, const ProcrustesOptions& options);

// The cell texts of a fit (7 significant digits, two exponent digits). With
// addSize the coordinates go one column to the right of their own, and the
// sizes into the new column 4 (the caller inserts it).
std::vector<CellText> procrustesCells(const numlib::Tmyarray& arr, const ProcrustesFit& fit, bool addSize);

// The result of the Bookstein fitting and the transform.
struct LandmarkCells {
    std::string error;
    std::vector<CellText> cells;
};

// Bookstein shape coordinates: each specimen moved, turned and scaled so that
// landmark 1 lies at (0, 0) and landmark 2 at (1, 0); 15 significant digits.
// Missing values take their column's mean for the computation; their cells
// stay as they were. A last odd column is neither read nor written.
LandmarkCells bookstein(const numlib::Tmyarray& arr);

enum class LandRotation { None, Minus90, Plus90, Half, Arbitrary };
// The arbitrary angle a user types, in degrees.
struct LandtransOptions {
    double degrees = 0.0;
};
inline constexpr base::RealOption kRotationDegrees{.name = "Rotation (degrees)", .initial = 0.0};
enum class LandFlip { None, TopBottom, LeftRight };

// The two-dimensional transform of all specimens together: about the mean of
// all landmarks, rotated (by `degrees` for Arbitrary) and then flipped; 7
// significant digits. Missing values as in bookstein.
LandmarkCells landtrans(const numlib::Tmyarray& arr, LandRotation rotation, double degrees, LandFlip flip);

} // namespace shell
