#include "geometry/columndata.h"

namespace geometry::columndata {

namespace {

bool present(const numlib::Tcolumn& c, int i)
{
    return i < static_cast<int>(c.vec.size()) && c.vec[i] != MISSING;
}

} // namespace

Pairs completepairs(const numlib::Tcolumn& a, const numlib::Tcolumn& b)
{
    Pairs out;
    if (a.nall != b.nall) {
        out.error = kEqualNumberOfValues;
        return out;
    }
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

} // namespace geometry::columndata
