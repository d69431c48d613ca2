#pragma once
// Contour lines of a matrix of values at equally spaced levels. Each level
// thresholds the matrix into a mask oversampled by 2 with a border of one data
// cell, a boundary walker follows the outline of every region above the level,
// each of its steps is recorded as a move from a cell not above the level to a
// neighbouring cell above it, and every move becomes the interpolated crossing
// point of the level. Directions, for mask and data cells alike:
// 0 = x - 1, 1 = y + 1, 2 = x + 1, 3 = y - 1.

#include "graph/core/grcontext.h"

#include <cstdint>
#include <vector>

namespace graph {

// Values indexed [x][y] from 0 (y upward), and the mask of the same shape.
using TDataMatrix = Matrix<double>;
using TMaskMatrix = Matrix<std::uint8_t>;

// Whether the walker's cell lies inside the data or outside it (the border,
// or a missing cell).
enum class TMoveLocation : std::uint8_t { tmlInner, tmlBorder };

// One step of the walk: from the walker's data cell to the neighbouring data
// cell above the level in direction MoveDir.
struct TMoveRecord {
    TMoveLocation Location = TMoveLocation::tmlInner;
    std::uint8_t MoveDir = 0;
    double FloatPosX = 0; // the walker's mask position halved, minus 1
    double FloatPosY = 0;
    std::int32_t MovePosX = 0; // the walker's data cell
    std::int32_t MovePosY = 0;
    std::int32_t DestPosX = 0; // the neighbouring data cell above the level
    std::int32_t DestPosY = 0;
    double MoveHeight = 0; // the walker's value, or the level for a border cell
    double DestHeight = 0;

    // The crossing of the level IsectHeight between the two cells, in data
    // cell coordinates: linear interpolation along MoveDir; a border record
    // stays at its cell.
    double CorrectX(double IsectHeight) const;
    double CorrectY(double IsectHeight) const;
    void Assign(const TMoveRecord& aMove) { *this = aMove; }
};

// An ordered list of moves (1-based access); owns its records.
class TContourRing {
public:
    void Add(const TMoveRecord& aMove) { fList.push_back(aMove); }
    TMoveRecord& Get(int Index) { return fList[static_cast<std::size_t>(Index - 1)]; }
    const TMoveRecord& Get(int Index) const { return fList[static_cast<std::size_t>(Index - 1)]; }
    void Put(int Index, const TMoveRecord& aMove) { fList[static_cast<std::size_t>(Index - 1)].Assign(aMove); }
    int NumOf() const { return static_cast<int>(fList.size()); }
    void Clear() { fList.clear(); }
    void Assign(const TContourRing& aRing) { fList = aRing.fList; }

private:
    std::vector<TMoveRecord> fList;
};

// The rings of one level (1-based access); owns its rings.
class TContour {
public:
    double Height = 0;

    void Add(TContourRing aRing) { fList.push_back(std::move(aRing)); }
    TContourRing& Get(int Index) { return fList[static_cast<std::size_t>(Index - 1)]; }
    const TContourRing& Get(int Index) const { return fList[static_cast<std::size_t>(Index - 1)]; }
    void Put(int Index, TContourRing aRing) { fList[static_cast<std::size_t>(Index - 1)] = std::move(aRing); }
    int NumOf() const { return static_cast<int>(fList.size()); }
    void Clear() { fList.clear(); }
    void Assign(const TContour& aContour) { *this = aContour; }

private:
    std::vector<TContourRing> fList;
};

// Traces level h of the data grid (X columns, Y rows, [x][y]) into `contour`
// (cleared first): one ring per walked outline, in scan order. A cell holding
// MISSING or a value that is not finite is not above any level, and moves from
// it are border moves. Each walk is bounded by four times the mask size.
void tracecontour(const TDataMatrix& data, std::int32_t X, std::int32_t Y, double h, TContour& contour);

// Appends the contour lines of the 1-based matrix (R rows, C columns, row 1 at
// the top) drawn over xmin..xmax by ymin..ymax: L levels lo + k (hi - lo) /
// (L + 1), k = 1..L, from the given lowest and highest level, or from the
// smallest and largest present finite value when `lowest` is MISSING. Each
// run of consecutive inner crossings of a ring becomes a Polyline in layer 2
// (by addpolyline) when it has at least 2 points; a point equal to the last
// one added is skipped. With `clip` a point outside the counter-clockwise convex
// polygon (clipx, clipy; 1-based) ends the current polyline. Nothing unless
// R > 1, C > 1 and L >= 1.
void addcontours(grcontext& g, const TarrayDD& matrix, double xmin, double ymin, double xmax, double ymax, bool clip,
                 const TarrayE& clipx, const TarrayE& clipy, std::int32_t levels, double lowest, double highest,
                 std::uint32_t colour);

} // namespace graph
