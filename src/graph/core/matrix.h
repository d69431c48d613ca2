#pragma once
// Matrix images: a grid of values shown as a picture, one pixel per cell in the
// colour the graph's continuous colour map gives its value, stretched over a
// world rectangle, optionally masked to a circle (stereonets) or a triangle
// (ternary diagrams).
//
// The core builds the screen picture (at most 8192 pixels a side: larger grids
// are sampled) and the geometry; the canvas composes it. SVG embeds the visible
// part as a PNG picture; PDF places image object k (/Imk, object 5 + k) of the
// k-th Matrix object, written in the document head.

#include "graph/core/canvas.h"
#include "graph/core/grcontext.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <string_view>

namespace graph {

class PdfWriter;

// Appends a Matrix with its own copy of the values (rows 1..nr at y2 down to
// y1, columns 1..nc from x1 to x2; row 0 and column 0 of the copy are zero).
// mask: 0 none, 1 circle, 2 triangle; smooth interpolates the stretched picture.
void addmatrix(grcontext& g, const TarrayDD& matrix, double x1, double y1, double x2, double y2, std::int32_t layer,
               std::int32_t mask, bool smooth);

void paintmatrix(grcontext& g, int index, Canvas& canvas);

// The smallest and largest present (not missing, finite) value of
// matrix[1..][1..]; nothing when none is present.
std::optional<std::pair<double, double>> presentrange(const TarrayDD& matrix);

inline constexpr int kMaxPictureSide = 8192;

// Where the picture of a Matrix goes on a canvas of W x H pixels.
struct MatrixGeometry {
    int nr = 0, nc = 0;  // rows and columns of the matrix
    int h = 0, w = 0;    // height and width of the screen picture
    double L = 0, T = 0; // visible part of the screen picture: left and top,
    double R = 0, B = 0; // right and bottom (may reach beyond w and h)
    int dL = 0, dT = 0;  // gaps in pixels between the plot-area edges and
    int dR = 0, dB = 0;  // the matrix, where it does not reach them
    RectF destination;   // the visible rectangle on the canvas
    int x0 = 0, y0 = 0;  // the written picture: a part of the screen
    int pw = 0, ph = 0;  // picture from (x0, y0), pw x ph pixels
};

// False when the Matrix has nothing to show: no rows or columns, an empty
// rectangle, a coordinate or scale that is not finite, or no part inside the
// ranges. Such a Matrix draws and writes nothing.
bool matrixgeometry(const grcontext& g, const grobject& o, int W, int H, MatrixGeometry& m);

// The screen picture, h x w pixels: pixel (j - 1, i - 1) shows matrix row i
// and column j, or, along a side above 8192, row trunc(i nr / h) (column
// likewise), at least 1.
ArgbPicture screenpicture(const grcontext& g, const grobject& o, const MatrixGeometry& m);

// The image objects 6, 7, ... of every Matrix object of the list, in order, as
// ASCII-hex RGB (one white pixel for a Matrix that shows nothing).
void pdfimageobjects(grcontext& g, PdfWriter& pdf, int W, int H);

// Base64 with a CR LF after every 76 characters (none at the end).
std::string base64lines(const std::vector<std::uint8_t>& bytes);

} // namespace graph
