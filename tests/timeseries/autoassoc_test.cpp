// Autoassociation: the worked sequence, the chi-square p values with Yates's
// correction against R's prop.test, the exact p values against a Python
// enumeration, the refusals and the undefined cases.

#include "timeseries/autoassoc.h"

#include "common/tolerance.h"
#include "graph/core/grcontext.h"
#include "seriesdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace autoassoc_test {

namespace aa = timeseries::autoassoc;
using testutil::dataPath;
using testutil::readRefTable;

aa::Data sequence(const TarrayE& v)
{
    numlib::Tcolumns c;
    c.columnlist.push_back(tstest::makeColumn(v));
    aa::Data d;
    EXPECT_EQ(aa::check(c, d), "");
    return d;
}

TEST(Autoassociation, ChiSquareAgainstR)
{
    std::map<int, TarrayE> seqs;
    std::map<int, double> expected;
    std::map<int, std::vector<std::vector<double>>> lags;
    for (const auto& row : readRefTable(dataPath("timeseries/correlograms_assoc.csv")).rows) {
        const int kind = static_cast<int>(row[0]);
        if (kind == 0) {
            TarrayE& s = seqs[static_cast<int>(row[1])];
            if (s.empty())
                s.push_back(0);
            s.push_back(std::isnan(row[3]) ? MISSING : row[3]);
        } else if (kind == 2) {
            expected[static_cast<int>(row[1])] = row[2];
        } else {
            lags[kind - 2].push_back(row);
        }
    }
    // Set 3 at lag 5: a deviation that a signed correction would enlarge
    // (p 0.037 instead of Yates's 0.126).
    for (int set : {1, 2, 3}) {
        SCOPED_TRACE(set);
        const aa::Result r = aa::compute(sequence(seqs.at(set)), false);
        EXPECT_NEAR(r.d, expected.at(set), 1e-15);
        ASSERT_EQ(lags.at(set).size() + 1, r.cvec.size());
        for (const auto& row : lags.at(set)) {
            const auto at = static_cast<std::size_t>(row[1] + 1);
            EXPECT_NEAR(r.cvec[at], row[2], 1e-15);
            EXPECT_TRUE(testutil::nearRel(r.pvec[at], row[3], 1e-12)) << row[1] << " " << r.pvec[at];
        }
    }
    // 1 1 2 2 1 1 2 2: "0.4286" and the associations 1, 4/7, 0, 2/5.
    const aa::Result r = aa::compute(sequence(seqs.at(1)), false);
    EXPECT_EQ(aa::expectedText(r.d), "0.4286");
    const std::vector<StringList> table = aa::fillTable(r);
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], (StringList{"Lag", "Association", "p(no assoc.)"}));
    EXPECT_EQ(table[2][1], "0.57143");
    EXPECT_EQ(table[3][1], "0");
    EXPECT_EQ(table[4][1], "0.4");
}

TEST(Autoassociation, ExactEnumerationAgainstPython)
{
    TarrayE s{0};
    double count = 0;
    std::vector<std::vector<double>> lags;
    for (const auto& row : readRefTable(dataPath("timeseries/correlograms_exact.csv")).rows) {
        if (row[0] == 0)
            s.push_back(row[2]);
        else if (row[0] == 2)
            count = row[2];
        else
            lags.push_back(row);
    }
    const aa::Result r = aa::compute(sequence(s), true);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.totperm, count);
    ASSERT_EQ(lags.size() + 1, r.pvec.size());
    for (const auto& row : lags) {
        const auto at = static_cast<std::size_t>(row[1] + 1);
        EXPECT_NEAR(r.cvec[at], row[2], 1e-15);
        EXPECT_NEAR(r.pvec[at], row[3], 1e-15) << row[1];
    }
    EXPECT_EQ(r.pvec[1], 1); // lag 0

    // A sequence without repeated neighbours: lag 1 also gives p 1.
    const aa::Result alt = aa::compute(sequence({0, 1, 2, 1, 3, 1, 2, 3, 2}), true);
    EXPECT_EQ(alt.pvec[2], 1);
    // No rearrangement without repetitions: "NA".
    const aa::Result none = aa::compute(sequence({0, 1, 1, 1, 1, 2}), true);
    EXPECT_EQ(none.totperm, 0);
    EXPECT_EQ(aa::fillTable(none)[1][2], "NA");
}

TEST(Autoassociation, RefusalsAndUndefinedValues)
{
    const auto check = [](std::vector<TarrayE> cols) {
        numlib::Tcolumns c;
        for (const TarrayE& v : cols)
            c.columnlist.push_back(tstest::makeColumn(v));
        aa::Data d;
        return aa::check(c, d);
    };
    EXPECT_EQ(check({{0, 1, 2, 1, 2}, {0, 1, 2, 1, 2}}), "One column must be selected");
    EXPECT_EQ(check({{0, 1, 2, 1}}), "At least four values must be given");
    EXPECT_EQ(check({{0, 1, 2, MISSING, 1}}), "");
    EXPECT_EQ(check({{0, 3, 3, MISSING, 3}}), "All states are equal");

    // All states different: d = 0 and every p "NA".
    const aa::Result distinct = aa::compute(sequence({0, 4, 1, 3, 2, 5, 6}), false);
    EXPECT_EQ(distinct.d, 0);
    EXPECT_EQ(aa::fillTable(distinct)[2][2], "NA");
    // A lag without valid pairs: "NA" for both, by the chi-square test and by the enumeration.
    for (const bool norep : {false, true}) {
        const aa::Result gaps = aa::compute(sequence({0, 1, MISSING, 2, MISSING, 1, MISSING, 2, MISSING}), norep);
        EXPECT_EQ(aa::fillTable(gaps)[2], (StringList{"1", "NA", "NA"})) << norep;
    }
    // Values standing alone between such lags are drawn as dots by the line style.
    const aa::Result gaps = aa::compute(sequence({0, 1, MISSING, 2, MISSING, 1, MISSING, 2, MISSING}), false);
    graph::grcontext g;
    aa::columnsPlot(g, gaps, timeseries::correlogram::PlotStyle::Line, false);
    std::size_t present = 0, dots = 0;
    for (std::size_t k = 1; k < gaps.cvec.size(); ++k)
        present += gaps.cvec[k] != MISSING;
    for (const graph::grobject& o : g.grobjects)
        dots += o.otyp == graph::otype::Dot;
    EXPECT_GT(present, 0u);
    EXPECT_EQ(dots, present);

    // The enumeration stops when asked to.
    TarrayE thirty{0};
    for (int i = 0; i < 30; ++i)
        thirty.push_back(1 + (i * 7) % 4);
    int calls = 0;
    EXPECT_THROW(aa::compute(sequence(thirty), true, [&](std::int64_t, std::int64_t) { return ++calls < 3; }),
                 base::Cancelled);
    EXPECT_EQ(calls, 3);
}

} // namespace autoassoc_test
