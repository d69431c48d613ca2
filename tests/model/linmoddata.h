#pragma once
// The data sets of the bivariate regression tests (from R, see
// tests/reference/linmod.R): set 1 cars, 2 LakeHuron on its year, 3 longley
// GNP and Employed, 4-6 iris sepal length and width by species.

#include "common/tolerance.h"
#include "model/linmod.h"

#include <map>

namespace testutil {

struct XY {
    std::vector<double> x, y;
};

inline const std::map<int, XY>& linmodSets()
{
    static const std::map<int, XY> sets = [] {
        std::map<int, XY> out;
        const RefTable t = readRefTable(dataPath("model/linmod_data.csv"));
        for (const auto& row : t.rows) {
            XY& s = out[static_cast<int>(row[0])];
            s.x.push_back(row[1]);
            s.y.push_back(row[2]);
        }
        return out;
    }();
    return sets;
}

inline model::linmod::Pair linmodPair(const XY& s, double shift = 0.0)
{
    model::linmod::Pair p;
    p.x.assign(1, 0.0);
    p.y.assign(1, 0.0);
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        p.x.push_back(s.x[i] + shift);
        p.y.push_back(s.y[i]);
    }
    p.xname = "x";
    p.yname = "y";
    p.entry = "x-y";
    return p;
}

// An input of the given sets as pairs, with plain row names.
inline model::linmod::Input linmodInput(const std::vector<int>& sets, double shift = 0.0)
{
    model::linmod::Input in;
    for (int s : sets) {
        in.pairs.push_back(linmodPair(linmodSets().at(s), shift));
        in.numrows = std::max(in.numrows, static_cast<std::int32_t>(linmodSets().at(s).x.size()));
    }
    for (int i = 1; i <= in.numrows; ++i) {
        in.rownames.push_back(std::to_string(i));
        in.rowsymbols.push_back("Dot");
    }
    in.rowcolors.assign(static_cast<std::size_t>(in.numrows) + 1, 0xFF000000);
    return in;
}

} // namespace testutil
