#include "numlib/mixeddist.h"

#include "base/messages.h"
#include "common/tolerance.h"
#include "distancefixtures.h"
#include "numlib/distances.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace mixeddisttest {

namespace {

using namespace numlib;
using numlibtest::columnsOf;
using numlibtest::loadMatrix;
using numlibtest::rowsOf;

constexpr double M = MISSING;

// Installs a chooser for one test that answers `answer` and records its calls.
class ScriptedChooser {
public:
    explicit ScriptedChooser(MixedChoices answer = {})
        : m_previous(setmixedchooser([this, answer](const StringList& types, void* owner) {
              calls.push_back(countmixedtypes(types));
              owners.push_back(owner);
              return answer;
          }))
    {
    }
    ~ScriptedChooser() { setmixedchooser(std::move(m_previous)); }
    std::vector<MixedCounts> calls;
    std::vector<void*> owners;

private:
    MixedChooser m_previous;
};

struct Choices {
    int cont = 7, ord = 7, nom = 7, bin = 7;
};

void runMixed(const TarrayDD& x, TarrayDD& d, int n, int m, const StringList& types, int& err, bool usegiven,
              Choices& c, void* owner = nullptr)
{
    mixeddist(x, d, n, m, types, err, usegiven, c.cont, c.ord, c.nom, c.bin, owner);
}

TEST(MixedDistance, IrisGowerWithBinaryJaccardMatchesR)
{
    int n, m;
    const TarrayDD x = loadMatrix("distances_data_iris.csv", n, m);
    ASSERT_EQ(m, 5);
    ScriptedChooser chooser;
    int owner = 0;
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d;
    int err = 0;
    Choices c;
    runMixed(x, d, n, m, {"-", "-", "-", "-", "Binary"}, err, false, c, &owner);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sink.messages.empty());
    // Asked once, with the counts and the owner; the present kinds' choices are
    // written back and the absent kinds' set to 0.
    ASSERT_EQ(chooser.calls.size(), 1u);
    EXPECT_EQ(chooser.calls[0].numcont, 4);
    EXPECT_EQ(chooser.calls[0].numbin, 1);
    EXPECT_EQ(chooser.calls[0].numord + chooser.calls[0].numnom, 0);
    EXPECT_EQ(chooser.owners[0], &owner);
    EXPECT_EQ(c.cont + c.ord + c.nom + c.bin, 0);

    const auto t = testutil::readRefTable(testutil::dataPath("numlib/distances_iris_r.csv"));
    const int cv = t.col("mixed");
    testutil::WorstRow worst("mixed", 1e-12);
    for (const auto& row : t.rows) {
        const int i = static_cast<int>(row[0]), j = static_cast<int>(row[1]);
        worst.addRel(std::to_string(i) + "," + std::to_string(j), d[i][j], row[static_cast<std::size_t>(cv)], 0.1);
        worst.addRel(std::to_string(j) + "," + std::to_string(i), d[j][i], row[static_cast<std::size_t>(cv)], 0.1);
    }
    EXPECT_TRUE(worst.check());

    // The similarity form asks again (outside a scope) and gives 1 - d.
    TarrayDD s;
    mixedsim(x, s, n, m, {"-", "-", "-", "-", "Binary"}, err, true, c.cont, c.ord, c.nom, c.bin, &owner);
    EXPECT_EQ(chooser.calls.size(), 2u);
    EXPECT_EQ(s[3][40], 1.0 - d[3][40]);
}

TEST(MixedDistance, GivenChoicesPickEachKindsIndex)
{
    // Two continuous, one ordinal, one nominal, one binary column; one column of
    // another type takes no part.
    const TarrayDD x =
        rowsOf({{1.0, 5.0, 3, 1, 1, 99}, {2.0, 1.0, 1, 2, 0, 98}, {4.0, 2.0, 2, 2, 1, 97}, {0.5, 4.0, 3, 4, 0, 96}});
    const StringList types = {"-", "Ordinal", "-", "Nominal", "Binary", "Group"};
    ScriptedChooser chooser;
    TarrayDD d;
    int err = 0;
    Choices c{2, 1, 0, 1};
    runMixed(x, d, 4, 6, types, err, true, c);
    EXPECT_TRUE(chooser.calls.empty());
    ASSERT_EQ(err, 0);
    TarrayDD cont, ord, nom, bin;
    braycurtisdist(rowsOf({{1.0, 3}, {2.0, 1}, {4.0, 2}, {0.5, 3}}), cont, 4, 2); // columns 1 and 3
    correlationdist(columnsOf(x, 4, 2, 2), ord, 4, 1);
    int f = 0;
    hammingdist(columnsOf(x, 4, 4, 4), nom, 4, 1, f, true);
    dicedist(columnsOf(x, 4, 5, 5), bin, 4, 1);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            EXPECT_DOUBLE_EQ(d[i][j], (2 * cont[i][j] + ord[i][j] + nom[i][j] + bin[i][j]) / 5.0) << i << "," << j;
}

TEST(MixedDistance, FailingKindsAreDropped)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    TarrayDD d, gower;
    int f = 0;
    // Tajima-Nei on nominal codes outside 1..4 fails silently: Gower alone remains.
    const TarrayDD x = rowsOf({{1.0, 2.0, 5, 6}, {3.0, 1.0, 7, 5}, {2.0, 2.5, 5, 5}});
    Choices c{0, 0, 3, 0};
    int err = 0;
    runMixed(x, d, 3, 4, {"-", "-", "Nominal", "Nominal"}, err, true, c);
    EXPECT_EQ(err, 0);
    gowerdist(columnsOf(x, 3, 1, 2), gower, 3, 2, f, true);
    EXPECT_EQ(d, gower);
    EXPECT_TRUE(sink.messages.empty());

    // Gower failing for one pair drops the continuous kind for all pairs.
    const TarrayDD y = rowsOf({{1.0, M, 1}, {M, 2.0, 0}, {3.0, 4.0, 1}});
    TarrayDD jac;
    c = {0, 0, 0, 0};
    runMixed(y, d, 3, 3, {"-", "-", "Binary"}, err, true, c);
    jaccarddist(columnsOf(y, 3, 3, 3), jac, 3, 1);
    EXPECT_EQ(d, jac);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(sink.messages.empty());

    // Jukes-Cantor's p >= 0.75 is shown even though the kinds run silently.
    const TarrayDD z = rowsOf({{1, 2, 3, 4, 0.5}, {2, 1, 4, 4, 0.7}});
    c = {0, 0, 1, 0};
    runMixed(z, d, 2, 5, {"Nominal", "Nominal", "Nominal", "Nominal", "-"}, err, true, c);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{kJukesCantorUndefined});
}

TEST(MixedDistance, NoKindLeftIsTooManyUnknowns)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    ScriptedChooser chooser;
    TarrayDD d;
    const TarrayDD x = rowsOf({{1, 2}, {3, 4}});
    const struct {
        const char* name;
        StringList types;
        Choices given;
        bool usegiven;
    } cases[] = {
        {"Group and String", {"Group", "String"}, {}, false},
        {"every index failed", {"Nominal", "Nominal"}, {0, 0, 3, 0}, true},
        {"choice outside its list", {"-", "-"}, {18, 0, 0, 0}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        sink.messages.clear();
        int err = 0;
        Choices c = k.given;
        runMixed(x, d, 2, 2, k.types, err, k.usegiven, c);
        EXPECT_EQ(err, 1);
        EXPECT_EQ(sink.texts(), std::vector<std::string>{kTooManyUnknowns});
        EXPECT_EQ(sink.messages[0].first, base::MessageKind::Error);
    }
}

TEST(MixedDistance, AScopeAsksOnce)
{
    const TarrayDD x = rowsOf({{1, 0}, {3, 1}, {2, 1}});
    const StringList types = {"-", "Binary"};
    ScriptedChooser chooser({1, 0, 0, 4});
    TarrayDD d;
    int err = 0;
    Choices c;
    {
        MixedChoiceScope scope;
        EXPECT_FALSE(MixedChoiceScope::current());
        runMixed(x, d, 3, 2, types, err, false, c);
        EXPECT_EQ(c.cont, 1);
        EXPECT_EQ(c.bin, 4);
        {
            // A window's own scope inside an operation joins it.
            MixedChoiceScope inner;
            c = {};
            runMixed(x, d, 3, 2, types, err, false, c);
            EXPECT_EQ(c.cont, 1);
        }
        ASSERT_TRUE(MixedChoiceScope::current());
        EXPECT_EQ(*MixedChoiceScope::current(), (MixedChoices{1, 0, 0, 4}));
    }
    EXPECT_EQ(chooser.calls.size(), 1u);
    // Without a scope every call asks.
    runMixed(x, d, 3, 2, types, err, false, c);
    runMixed(x, d, 3, 2, types, err, false, c);
    EXPECT_EQ(chooser.calls.size(), 3u);
    EXPECT_EQ(err, 0);

    // A task's scope never asks: it uses the answer given to it, else the first entries.
    std::thread worker([&] {
        Choices t;
        TarrayDD e;
        int flag = 0;
        {
            MixedChoiceScope given(MixedChoices{2, 0, 0, 1});
            runMixed(x, e, 3, 2, types, flag, false, t);
            EXPECT_EQ(t.cont, 2);
            EXPECT_EQ(t.bin, 1);
        }
        {
            MixedChoiceScope none(std::nullopt);
            runMixed(x, e, 3, 2, types, flag, false, t);
            EXPECT_EQ(t.cont, 0);
            EXPECT_EQ(t.bin, 0);
        }
    });
    worker.join();
    EXPECT_EQ(chooser.calls.size(), 3u);
}

} // namespace

} // namespace mixeddisttest
