/*
 * Filters spreadsheet columns down to complete cases, as pairs from two columns or triples from a
 * matrix. Both functions keep row order and fill arrays from index 1.
 */
#include "geometry/columndata.h"

#include "numlib/samerows.h"

namespace geometry::columndata {

namespace {

// A position past the end of vec counts as missing, so nall may exceed the stored values.
bool present(const numlib::Tcolumn& c, int i)
{
    return i < static_cast<int>(c.vec.size()) && c.vec[i] != MISSING;
}

} // namespace

Pairs completepairs(const numlib::Tcolumn& a, const numlib::Tcolumn& b)
{
    Pairs out;
    if (!numlib::samerows(a, b)) {
        out.error = kEqualNumberOfValues;
        return out;
    }
    // Sized for the full span, then cut to N. Columns 5, missing, 7 and 1, 2, 3 give pairs (5, 1),
    // (7, 3) at positions 1 and 3.
    out.vec1.assign(a.nall + 1, 0.0);
    out.vec2.assign(a.nall + 1, 0.0);
    out.position.assign(a.nall + 1, 0);
    for (int i = 1; i <= a.nall; ++i)
        if (present(a, i) && present(b, i)) {
            ++out.N;
            out.vec1[out.N] = a.vec[i];
            out.vec2[out.N] = b.vec[i];
            out.position[out.N] = i;
        }
    out.vec1.resize(out.N + 1);
    out.vec2.resize(out.N + 1);
    out.position.resize(out.N + 1);
    return out;
}

void completetriples(const numlib::Tmyarray& arr, TarrayE& x, TarrayE& y, TarrayE& z,
                     const std::function<void(int row)>& kept)
{
    // Drops earlier contents and leaves just the unused element 0.
    x.assign(1, 0.0);
    y.assign(1, 0.0);
    z.assign(1, 0.0);
    for (int i = 1; i <= arr.numrows; ++i) {
        const double xi = arr.arr[i][1], yi = arr.arr[i][2], zi = arr.arr[i][3];
        if (xi == MISSING || yi == MISSING || zi == MISSING)
            continue;
        x.push_back(xi);
        y.push_back(yi);
        z.push_back(zi);
        if (kept)
            kept(i);
    }
}

} // namespace geometry::columndata
