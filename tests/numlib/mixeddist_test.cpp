/*
 * Checks a distance that sorts columns by their type label into continuous, ordinal, nominal and
 * binary kinds, computes one index per kind and averages them, weighted by column count. The
 * expected values come from a reference table or from calling the single indices on the extracted
 * columns. The four choices select the index within each kind, in that order. Kinds whose index
 * fails are left out, and err is set only when no kind remains.
 */
#include "numlib/mixeddist.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "distancefixtures.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"

#include <gtest/gtest.h>

#include <vector>

namespace mixeddisttest {

namespace {

using namespace numlib;
using numlibtest::columnsOf;
using numlibtest::loadMatrix;
using numlibtest::rowsOf;

constexpr double M = MISSING;

// Leaving out the choices selects entry 0 for all four kinds.
void runMixed(const TarrayDD& x, TarrayDD& d, int n, int m, const StringList& types, int& err,
              const MixedChoices& c = {})
{
    mixeddist(x, d, n, m, types, c, err);
}

TEST(MixedDistance, IrisGowerWithBinaryJaccardMatchesR)
{
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_iris.csv", n, m);
    ASSERT_EQ(m, 5);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d;
    int err = 0;
    // The first entries: Gower for the continuous columns, Jaccard for the binary one.
    runMixed(x, d, n, m, {"-", "-", "-", "-", "Binary"}, err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sink.messages.empty());

    const auto t = testutil::readRefTable(testutil::dataPath("numlib/distances_iris_r.csv"));
    const int cv = t.col("mixed");
    testutil::WorstRow worst("mixed", 1e-12);
    for (const auto& row : t.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        worst.addRel(std::to_string(i) + "," + std::to_string(j), d[i][j], row[static_cast<std::size_t>(cv)], 0.1);
        // The table has one value per pair, so it is compared with both triangles to test
        // symmetry.
        worst.addRel(std::to_string(j) + "," + std::to_string(i), d[j][i], row[static_cast<std::size_t>(cv)], 0.1);
    }
    EXPECT_TRUE(worst.check());

    // The similarity form gives 1 - d.
    TarrayDD s;
    mixedsim(x, s, n, m, {"-", "-", "-", "-", "Binary"}, {}, err);
    EXPECT_EQ(s[3][40], 1.0 - d[3][40]);
}

TEST(MixedDistance, GivenChoicesPickEachKindsIndex)
{
    // Two continuous, one ordinal, one nominal, one binary column; one column of
    // another type takes no part.
    const TarrayDD x =
        rowsOf({{1.0, 5.0, 3, 1, 1, 99}, {2.0, 1.0, 1, 2, 0, 98}, {4.0, 2.0, 2, 2, 1, 97}, {0.5, 4.0, 3, 4, 0, 96}});
    const StringList types = {"-", "Ordinal", "-", "Nominal", "Binary", "Group"};
    TarrayDD d;
    int err = 0;
    runMixed(x, d, 4, 6, types, err, {2, 1, 0, 1});
    ASSERT_EQ(err, 0);
    TarrayDD cont, ord, nom, bin;
    braycurtisdist(rowsOf({{1.0, 3}, {2.0, 1}, {4.0, 2}, {0.5, 3}}), cont, 4, 2); // columns 1 and 3
    correlationdist(columnsOf(x, 4, 2, 2), ord, 4, 1);
    int f = 0;
    hammingdist(columnsOf(x, 4, 4, 4), nom, 4, 1, f, true);
    dicedist(columnsOf(x, 4, 5, 5), bin, 4, 1);
    // The weights are the column counts: two continuous columns and one of each other kind, so the
    // divisor is 5. The Group column adds neither a term nor a weight.
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_DOUBLE_EQ(d[i][j], (2 * cont[i][j] + ord[i][j] + nom[i][j] + bin[i][j]) / 5.0) << i << "," << j;

    // The index list's "Mixed" hands the choices on.
    TarrayDD viaIndex;
    distbyindex(kMixed, x, viaIndex, 4, 6, err, false, types, {2, 1, 0, 1});
    EXPECT_EQ(viaIndex, d);
}

TEST(MixedDistance, FailingKindsAreDropped)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d, gower;
    int f = 0;
    // Tajima-Nei on nominal codes outside 1..4 fails silently: Gower alone remains.
    const TarrayDD x = rowsOf({{1.0, 2.0, 5, 6}, {3.0, 1.0, 7, 5}, {2.0, 2.5, 5, 5}});
    int err = 0;
    runMixed(x, d, 3, 4, {"-", "-", "Nominal", "Nominal"}, err, {0, 0, 3, 0});
    EXPECT_EQ(err, 0);
    gowerdist(columnsOf(x, 3, 1, 2), gower, 3, 2, f, true);
    // Equality with plain Gower also shows that the divisor shrinks with the dropped kind:
    // dividing by 4 columns instead of the remaining 2 would halve the distances.
    EXPECT_EQ(d, gower);
    EXPECT_TRUE(sink.messages.empty());

    // Gower failing for one pair drops the continuous kind for all pairs.
    const TarrayDD y = rowsOf({{1.0, M, 1}, {M, 2.0, 0}, {3.0, 4.0, 1}});
    TarrayDD jac;
    runMixed(y, d, 3, 3, {"-", "-", "Binary"}, err, {0, 0, 0, 0});
    jaccarddist(columnsOf(y, 3, 3, 3), jac, 3, 1);
    EXPECT_EQ(d, jac);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sink.messages.empty());

    // Jukes-Cantor's p >= 0.75 is shown even though the kinds run silently.
    const TarrayDD z = rowsOf({{1, 2, 3, 4, 0.5}, {2, 1, 4, 4, 0.7}});
    runMixed(z, d, 2, 5, {"Nominal", "Nominal", "Nominal", "Nominal", "-"}, err, {0, 0, 1, 0});
    EXPECT_EQ(err, 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kJukesCantorUndefined});
}

// Three ways to end with no usable kind: no column of a known kind, an index that fails, and a
// choice number outside the list. They share one outcome, err = 1 and a single error message.
TEST(MixedDistance, NoKindLeftIsTooManyUnknowns)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d;
    const TarrayDD x = rowsOf({{1, 2}, {3, 4}});
    const struct {
        const char* name;
        StringList types;
        MixedChoices given;
    } cases[] = {
        {"Group and String", {"Group", "String"}, {}},
        {"every index failed", {"Nominal", "Nominal"}, {0, 0, 3, 0}},
        {"choice outside its list", {"-", "-"}, {18, 0, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The sink outlives the loop, so it is emptied first; otherwise the second case would also
        // see the first one's message.
        sink.messages.clear();
        int err = 0;
        runMixed(x, d, 2, 2, k.types, err, k.given);
        EXPECT_EQ(err, 1);
        EXPECT_EQ(sink.texts(), std::vector<std::string>{kTooManyUnknowns});
        EXPECT_EQ(sink.messages[0].first, base::MessageKind::Error);
    }
}

} // namespace

} // namespace mixeddisttest
