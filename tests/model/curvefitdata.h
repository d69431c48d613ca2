#pragma once
// The data sets of the curve-fit tests (from R, see tests/reference/curvefit.R):
// set 1 trees (Girth, Volume), 2 pressure (temperature, pressure), 3 Puromycin
// untreated (conc, rate).

#include "common/tolerance.h"
#include "model/curvefit.h"

#include <map>
#include <vector>

namespace testutil {

struct CurveSet {
    std::vector<double> x, y;
};

inline const std::map<int, CurveSet>& curveSets()
{
    static const std::map<int, CurveSet> sets = [] {
        std::map<int, CurveSet> out;
        const RefTable t = readRefTable(dataPath("model/curvefit_data.csv"));
        for (const auto& row : t.rows) {
            CurveSet& s = out[static_cast<int>(row[0])];
            s.x.push_back(row[1]);
            s.y.push_back(row[2]);
        }
        return out;
    }();
    return sets;
}

// x and y as 1-based columns (MISSING allowed).
inline model::curvefit::Pairs curvePairs(const std::vector<double>& x, const std::vector<double>& y)
{
    TarrayE cx(1, 0.0), cy(1, 0.0);
    cx.insert(cx.end(), x.begin(), x.end());
    cy.insert(cy.end(), y.begin(), y.end());
    return model::curvefit::completepairs(cx, cy);
}

inline model::curvefit::Pairs curvePairs(int set)
{
    const CurveSet& s = curveSets().at(set);
    return curvePairs(s.x, s.y);
}

} // namespace testutil
