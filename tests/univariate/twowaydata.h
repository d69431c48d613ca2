#pragma once
// The two-way ANOVA, repeated-measures and ANCOVA data sets and R's values
// (tests/reference/twoway.R) for the tests.

#include "common/tolerance.h"

#include "base/arrays.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace twowaytest {

// One set's rows: labels a, b, c (as text) and the value.
struct Rows {
    std::vector<std::string> a, b, c;
    std::vector<double> value;
    std::size_t size() const { return value.size(); }
};

// Calls row(fields) for each data line of a fixture (after its comments and header).
template <typename Row>
void readFixture(const std::string& file, Row&& row)
{
    std::ifstream in(testutil::dataPath("univariate/" + file));
    EXPECT_TRUE(in.good()) << file;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (!header)
            row(testutil::splitCsv(line + ","));
        header = false;
    }
}

inline const Rows& set(const std::string& name)
{
    static const std::map<std::string, Rows> sets = [] {
        std::map<std::string, Rows> m;
        readFixture("twoway_data.csv", [&m](std::vector<std::string> f) {
            f.resize(5);
            Rows& r = m[f[0]];
            r.a.push_back(f[1]);
            r.b.push_back(f[2]);
            r.c.push_back(f[3]);
            r.value.push_back(std::stod(f[4]));
        });
        return m;
    }();
    return sets.at(name);
}

// R's value of a quantity of a set.
inline double ref(const std::string& setName, const std::string& quantity)
{
    static const std::map<std::string, double> values = [] {
        std::map<std::string, double> m;
        readFixture("twoway_r.csv",
                    [&m](const std::vector<std::string>& f) { m[f[0] + "/" + f[1]] = std::stod(f[2]); });
        return m;
    }();
    const auto it = values.find(setName + "/" + quantity);
    EXPECT_NE(it, values.end()) << setName << "/" << quantity;
    return it == values.end() ? 0.0 : it->second;
}

// whiteside's covariate (Temp) and response (Gas) of the groups Before (0) and After (1).
struct GroupPairs {
    std::vector<double> x[2], y[2];
};
inline GroupPairs whitesidePairs()
{
    const Rows& ws = set("whiteside");
    GroupPairs p;
    for (std::size_t i = 0; i < ws.size(); ++i) {
        const int g = ws.a[i] == "Before" ? 0 : 1;
        p.x[g].push_back(std::stod(ws.b[i]));
        p.y[g].push_back(ws.value[i]);
    }
    return p;
}

// Label numbers from 1 in order of first appearance, as the data sheet gives them.
inline std::vector<std::int32_t> numbered(const std::vector<std::string>& labels, std::vector<std::string>& names)
{
    std::vector<std::int32_t> out;
    for (const std::string& l : labels) {
        if (l == "?") {
            out.push_back(MISSING_LABEL);
            continue;
        }
        auto it = std::find(names.begin(), names.end(), l);
        if (it == names.end()) {
            names.push_back(l);
            it = names.end() - 1;
        }
        out.push_back(static_cast<std::int32_t>(it - names.begin()) + 1);
    }
    return out;
}

} // namespace twowaytest
