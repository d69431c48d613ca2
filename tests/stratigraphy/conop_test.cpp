// Constrained optimisation: the penalty of sequences against the NumPy
// transcription (conop.py) on random data sets, the section tables and the
// coexistence rules case by case, an empty section, and the annealing search
// (seeded repeats, admissible moves, the brute-force least penalty, the
// acceptance rule, the initial sequence).

#include "common/tolerance.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "graph/core/grcontext.h"
#include "stratigraphy/conop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace conop_test {

using stratigraphy::conop::Conop;
namespace conop = stratigraphy::conop;

// Loop counters and event numbers here are int, so indexing a vector goes through this cast; a
// negative argument would wrap to a huge index.
std::size_t ix(int i)
{
    return static_cast<std::size_t>(i);
}

// Levels as sections (rows) by FAD, LAD columns per taxon.
TarrayDD levels(const std::vector<std::vector<double>>& rows)
{
    // One row and one column more than the data, because the tables are read from index 1:
    // rows[0][0] lands in arr[1][1]. The width comes from the first row, so there must be a first
    // row and no later one may be longer.
    TarrayDD arr(static_cast<std::ptrdiff_t>(rows.size()) + 1, static_cast<std::ptrdiff_t>(rows.front().size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            arr[static_cast<std::ptrdiff_t>(i + 1)][static_cast<std::ptrdiff_t>(j + 1)] = rows[i][j];
    return arr;
}

// Runs only the table-building step, with two columns per taxon, so a test can look at the tables
// or call single steps without going through simana.
Conop built(const std::vector<std::vector<double>>& rows)
{
    Conop c;
    c.readSelection(levels(rows), static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
    return c;
}

// Wraps the levels with the names that checkSelection and the plots work with. Columns are named
// in pairs: columns 3 and 4 become T2 and L2, which is why a refusal can speak of "Taxon T2".
numlib::Tmyarray selection(const std::vector<std::vector<double>>& rows)
{
    numlib::Tmyarray a;
    a.arr = levels(rows);
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = static_cast<int>(rows.front().size());
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back((j % 2 ? "T" : "L") + std::to_string((j + 1) / 2));
    for (int i = 1; i <= a.numrows; ++i)
        a.rownames.push_back("S" + std::to_string(i));
    return a;
}

// Builds a sequence by position, not by order: entry e is the place of event e, FADs first and
// then LADs. With two taxa, {1, 3, 2, 4} puts FAD2 third and LAD1 second. Slot 0 is a filler that
// keeps the indices 1-based.
TarrayI sequence(std::initializer_list<int> positions)
{
    TarrayI p(1, 0);
    p.insert(p.end(), positions);
    return p;
}

// The placed level of event e in section i after FNABR.
double placed(const Conop& c, int e, int i)
{
    // Event numbers run through all FADs and then all LADs, so with NSPC = 2 event 3 is the LAD of
    // taxon 1.
    const int taxon = e <= c.NSPC ? e : e - c.NSPC;
    const int type = e <= c.NSPC ? 1 : 2;
    // A row of EVENTS is found by its taxon (column 1) and type (column 2), since the row number
    // is not the event number. Placed levels start at column 6 for section 1.
    for (int m = 1; m <= c.NOBS; ++m)
        if (c.EVENTS[m][1] == taxon && c.EVENTS[m][2] == type)
            return c.EVENTS[m][5 + i];
    // Reached only when the event has no row in the table.
    return -1;
}

// Sorts a copy of entries 1 to n and compares it with 1, 2, ... n, so a duplicate, a gap or a
// value out of range each breaks the match. Slot 0 is left out.
bool isPermutation(const TarrayI& p, int n)
{
    std::vector<int> sorted(p.begin() + 1, p.begin() + 1 + n);
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < n; ++k)
        if (sorted[ix(k)] != k + 1)
            return false;
    return true;
}

// Checks that each taxon's FAD has a lower position than its LAD; equal positions fail too.
bool fadsBelowLads(const TarrayI& p, int nspc)
{
    for (int k = 1; k <= nspc; ++k)
        if (p[ix(k)] >= p[ix(nspc + k)])
            return false;
    return true;
}

// One expected result from the fixture. perm is 1-based like the sequences passed to FNABR, and
// checksum condenses the placed levels so that they need not be listed for every sequence.
struct Sequence {
    TarrayI perm;
    double penalty = 0, checksum = 0;
    std::vector<double> levels; // event-major, section-minor; empty when not given
};
// One random data set with its expected results; coexist holds each pair once, to be compared with
// pairs whose smaller taxon number comes first.
struct DataSet {
    int nsct = 0, nspc = 0;
    std::vector<std::vector<double>> rows;
    std::set<std::pair<int, int>> coexist;
    std::vector<Sequence> sequences;
};

// Reads the tagged lines of the fixture. Lines tagged coexist and seq belong to the latest set,
// and placed to the latest seq, so their order in the file matters. A file that cannot be opened
// gives an empty list, which the caller's count of 50 then catches.
std::vector<DataSet> readPenalties()
{
    std::ifstream in(testutil::dataPath("stratigraphy/conop_penalties.txt"));
    std::vector<DataSet> sets;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "set") {
            DataSet d;
            ls >> d.nsct >> d.nspc;
            for (int i = 0; i < d.nsct; ++i) {
                // The level rows carry no tag; they are taken straight from the file here so that
                // the outer loop never sees them.
                std::getline(in, line);
                std::istringstream rs(line);
                std::vector<double> row(ix(2 * d.nspc));
                for (double& v : row)
                    rs >> v;
                d.rows.push_back(row);
            }
            sets.push_back(std::move(d));
        } else if (tag == "coexist") {
            int n = 0;
            ls >> n;
            for (int k = 0; k < n; ++k) {
                int j = 0, l = 0;
                ls >> j >> l;
                sets.back().coexist.insert({j, l});
            }
        } else if (tag == "seq") {
            Sequence s;
            // Slot 0 stays zero and the positions fill entries 1 to 2 x nspc.
            s.perm.assign(ix(2 * sets.back().nspc + 1), 0);
            for (std::size_t e = 1; e < s.perm.size(); ++e)
                ls >> s.perm[e];
            ls >> s.penalty >> s.checksum;
            sets.back().sequences.push_back(std::move(s));
        } else if (tag == "placed") {
            double v = 0;
            while (ls >> v)
                sets.back().sequences.back().levels.push_back(v);
        }
    }
    return sets;
}

TEST(ConopPenalty, EqualsTheNumPyTranscriptionOnRandomDataSets)
{
    const std::vector<DataSet> sets = readPenalties();
    ASSERT_EQ(sets.size(), 50u);
    testutil::WorstRow penalties("penalty", 1e-12), checksums("placed levels", 1e-12);
    int detailed = 0;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const DataSet& d = sets[s];
        ASSERT_EQ(d.sequences.size(), 100u);
        Conop c = built(d.rows);
        // With a table row for every event, placed() never falls back to -1 below.
        ASSERT_EQ(c.NOBS, c.TWOSPC);
        std::set<std::pair<int, int>> coexist;
        for (int j = 1; j <= c.NSPC; ++j)
            for (int l = j + 1; l <= c.NSPC; ++l)
                if (c.COEXST[j][l] == 1)
                    coexist.insert({j, l});
        EXPECT_EQ(coexist, d.coexist) << "data set " << s + 1;
        for (std::size_t q = 0; q < d.sequences.size(); ++q) {
            const Sequence& seq = d.sequences[q];
            const std::string row = "set " + std::to_string(s + 1) + " sequence " + std::to_string(q + 1);
            double pen = -1;
            // FNABR gives the penalty through pen and leaves the placements in c.EVENTS, so they
            // have to be read before the next sequence overwrites them.
            c.FNABR(seq.perm, pen);
            penalties.addRel(row, pen, seq.penalty, 1.0);
            // The weight e x 31 + i depends on both event and section, so levels swapped between
            // two cells change the sum: event 2 in section 3 weighs 65, event 3 in section 2
            // weighs 95. Up to 31 sections, no two cells share a weight.
            double sum = 0;
            for (int e = 1; e <= c.TWOSPC; ++e)
                for (int i = 1; i <= c.NSCT; ++i)
                    sum += placed(c, e, i) * (e * 31 + i);
            checksums.addRel(row, sum, seq.checksum, 1.0);
            if (!seq.levels.empty()) {
                ASSERT_EQ(seq.levels.size(), ix(c.TWOSPC * c.NSCT));
                // The expected levels are stored event by event: with three sections, event 2 in
                // section 1 is at index 3.
                for (int e = 1; e <= c.TWOSPC; ++e)
                    for (int i = 1; i <= c.NSCT; ++i)
                        ASSERT_EQ(placed(c, e, i), seq.levels[ix((e - 1) * c.NSCT + i - 1)])
                            << row << " event " << e << " section " << i;
                ++detailed;
            }
        }
    }
    EXPECT_TRUE(penalties.check());
    EXPECT_TRUE(checksums.check());
    // Counts the sequences compared level by level, so that lost "placed" lines cannot quietly
    // turn this part of the test off.
    EXPECT_EQ(detailed, 250);
}

TEST(ConopPenalty, AFadAboveALadContractsBothRanges)
{
    // Section 2 holds only the FAD of taxon 2 at level 1 and the LAD of taxon 1
    // at level 3: a sequence with that FAD above that LAD moves both to
    // level 3 at 77 x 2; one with it below costs nothing there.
    Conop c = built({{1, 5, 2, 6}, {0, 3, 1, 0}});
    // BVENT takes in the sequence before SCTPEN works out the penalty of section 2 alone; the
    // placements stay in c for the checks that follow.
    const auto sectionTwo = [&c](const TarrayI& perm) {
        c.BVENT(perm);
        double pen = -1;
        c.SCTPEN(2, pen);
        return pen;
    };
    const TarrayI above = sequence({1, 3, 2, 4}); // FAD1, FAD2, LAD1, LAD2
    // FAD2 goes up from level 1 to 3 while LAD1 is already at 3, so two levels at 77 each make
    // 154.
    EXPECT_EQ(sectionTwo(above), 154.0);
    EXPECT_EQ(placed(c, 2, 2), 3.0);
    EXPECT_EQ(placed(c, 3, 2), 3.0);
    EXPECT_EQ(sectionTwo(sequence({1, 2, 3, 4})), 0.0);
}

TEST(ConopTables, CoexistenceAndTargetsCaseByCase)
{
    struct Case {
        const char* what;
        std::vector<std::vector<double>> rows;
        bool coexist; // taxa 1 and 2
    };
    // One section that shows two ranges meeting is enough, and a shared level counts as meeting.
    // Without one, taxa still coexist if the sections disagree on which lies below; they stay
    // apart only when each section shows the same order, as in {1, 2, 3, 4} and {1, 2, 5, 6}.
    const std::vector<Case> cases = {
        {"two FADs at one level", {{4, 9, 4, 6}}, true},
        {"a LAD at the other's FAD", {{2, 5, 5, 8}}, true},
        {"overlapping ranges", {{1, 5, 3, 8}}, true},
        {"one range inside the other", {{1, 9, 3, 4}}, true},
        {"a FAD without its LAD below the other", {{2, 0, 3, 8}}, true},
        {"disjoint ranges", {{1, 2, 3, 4}, {1, 2, 5, 6}}, false},
        {"contradictory superpositions", {{1, 2, 3, 4}, {3, 4, 1, 2}}, true},
        {"the same superposition twice", {{1, 2, 3, 4}, {1, 2, 7, 8}}, false},
    };
    for (const Case& k : cases) {
        const Conop c = built(k.rows);
        EXPECT_EQ(c.COEXST[1][2] == 1, k.coexist) << k.what;
        EXPECT_EQ(c.COEXST[1][2], c.COEXST[2][1]) << k.what;
    }
}

TEST(ConopTables, AnEventObservedElsewhereTargetsTheDefaultRowsAndCostsNothing)
{
    // Section 2 misses the FAD of taxon 3 and the LAD of taxon 1; an empty
    // cell (the missing value) counts as not observed, like 0.
    const std::vector<std::vector<double>> zeros = {{1, 4, 2, 6, 3, 8}, {2, 0, 1, 5, 0, 7}};
    // These vectors are 0-based: empty[1][1] is the LAD of taxon 1 in section 2 and empty[1][4]
    // the FAD of taxon 3 there.
    std::vector<std::vector<double>> empty = zeros;
    empty[1][1] = MISSING;
    empty[1][4] = MISSING;
    for (const auto& rows : {zeros, empty}) {
        Conop c = built(rows);
        // Only the four observed events of the six count.
        ASSERT_EQ(c.NSE[2], 4);
        // Section 2 by level: FAD2 (1), FAD1 (2), LAD2 (5), LAD3 (7).
        EXPECT_EQ(c.HOFROW[2], 2);
        EXPECT_EQ(c.LOLROW[2], 3);
        // Each section takes two columns of ROWREF, FAD then LAD, so columns 3 and 4 belong to
        // section 2.
        EXPECT_EQ(c.ROWREF[3][3], 2); // FAD of taxon 3: the highest FAD row
        EXPECT_EQ(c.ROWREF[1][4], 3); // LAD of taxon 1: the lowest LAD row
        EXPECT_EQ(c.ROWREF[1][3], 2); // observed events: their own rows
        EXPECT_EQ(c.ROWREF[3][4], 4);
        // W is indexed by type, taxon and section; a zero weight for the two unobserved events
        // agrees with the zero penalties checked below.
        EXPECT_EQ(c.W[1][3][2], 0.0);
        EXPECT_EQ(c.W[2][1][2], 0.0);
        c.BVENT(sequence({1, 2, 3, 4, 5, 6}));
        c.BTGT(2);
        for (int m = 1; m <= c.NOBS; ++m) {
            const bool fad3 = c.EVENTS[m][1] == 3 && c.EVENTS[m][2] == 1;
            const bool lad1 = c.EVENTS[m][1] == 1 && c.EVENTS[m][2] == 2;
            if (fad3 || lad1) {
                // Levels below, at and above those of the section: wherever an unobserved event is
                // put, it adds nothing.
                for (double z : {-10.0, 1.0, 2.0, 5.0, 7.0, 100.0})
                    EXPECT_EQ(c.EPEN(m, z, 2), 0.0);
            }
        }
    }
    // Same tables either way.
    Conop a = built(zeros), b = built(empty);
    EXPECT_TRUE(a.BLDSCT == b.BLDSCT);
    EXPECT_TRUE(a.COEXST == b.COEXST);
    EXPECT_TRUE(a.ROWREF == b.ROWREF);
}

TEST(ConopTables, AnEmptySectionIsReportedOnceAndTheOthersStillCount)
{
    const std::vector<std::vector<double>> rows = {{1, 4, 2, 6, 3, 8}, {2, 5, 1, 5, 4, 7}, {3, 6, 1, 3, 2, 9}};
    std::vector<std::vector<double>> withEmpty = rows;
    // Once both rows are in, sections 2 and 3 are empty, one through zeros and one through missing
    // values, and the old sections 2 and 3 have become 4 and 5.
    withEmpty.insert(withEmpty.begin() + 1, std::vector<double>(6, 0.0));
    withEmpty.insert(withEmpty.begin() + 2, std::vector<double>(6, MISSING));
    // The sink has to be in place before the tables are built, because the message comes while the
    // selection is read.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    Conop plain = built(rows);
    EXPECT_TRUE(sink.messages.empty());
    Conop gaps = built(withEmpty);
    // Two empty sections, yet a single message.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"I>TWOSPC"});
    EXPECT_EQ(gaps.NSE[2], 0);
    EXPECT_EQ(gaps.NSE[3], 0);
    EXPECT_EQ(gaps.NSE[4], plain.NSE[2]);
    EXPECT_EQ(gaps.NSE[5], plain.NSE[3]);
    for (const TarrayI& perm :
         {sequence({1, 2, 3, 4, 5, 6}), sequence({3, 1, 2, 6, 4, 5}), sequence({1, 4, 2, 5, 3, 6})}) {
        // Different starting values, so a call that left its penalty unset could not pass as
        // equal; the check for more than zero rules out agreement on nothing.
        double a = -1, b = -2;
        plain.FNABR(perm, a);
        gaps.FNABR(perm, b);
        EXPECT_EQ(a, b);
        EXPECT_GT(a, 0.0);
    }
}

TEST(ConopSelection, RefusalsAndWarnings)
{
    EXPECT_EQ(conop::checkSelection(selection({{1, 2, 3}})), "Two columns (FAD and LAD) required per taxon");
    // The LAD of taxon 2 is 0 in one section and missing in the other, so no section observes it.
    EXPECT_EQ(conop::checkSelection(selection({{1, 2, 3, 0}, {1, 2, 4, MISSING}})),
              "Taxon T2 has no observed FAD or LAD");
    // Gaps are accepted as long as each event is observed in some section: here the FAD of taxon 2
    // in section 2 and its LAD in section 1.
    EXPECT_EQ(conop::checkSelection(selection({{1, 2, 0, 4}, {1, 2, 3, 0}})), "");
    // 20 sections and 75 taxa are the last sizes without a warning; one more of either brings its
    // message.
    EXPECT_EQ(conop::sizeWarnings(20, 75), std::vector<std::string>{});
    EXPECT_EQ(conop::sizeWarnings(21, 76),
              (std::vector<std::string>{"21 sections - will be slow!", "76 taxa - will be slow!"}));
}

TEST(ConopSelection, ParameterFallbacks)
{
    struct Case {
        conop::ParameterTexts texts;
        char separator;
        conop::Parameters expected;
        std::vector<std::string> messages;
    };
    // Each text falls back on its own and adds its own message, while valid neighbours are kept.
    // The ratio is typed in per cent and stored as a fraction, 100 still being valid. "1e3" passes
    // as a temperature, "2.5" fails as a whole number, and "95,00" is readable only when the comma
    // is the separator.
    const std::vector<Case> cases = {
        {{"300", "20", "400", "95.00"}, '.', {300, 20, 400, 0.95}, {}},
        {{"300", "20", "400", "95,00"}, ',', {300, 20, 400, 0.95}, {}},
        {{"1", "0", "0", "0"},
         '.',
         {300, 100, 400, 0.95},
         {"Invalid cooling steps, using 300", "Invalid trials per step, using 100",
          "Invalid initial temperature, using 400", "Invalid cooling ratio, using 95"}},
        {{"2", "1", "0.5", "150"}, '.', {2, 1, 0.5, 0.95}, {"Invalid cooling ratio, using 95"}},
        {{"x", "2.5", "1e3", "100"},
         '.',
         {300, 100, 1000, 1.0},
         {"Invalid cooling steps, using 300", "Invalid trials per step, using 100"}},
        {{"300", "20", "400", "95,00"}, '.', {300, 20, 400, 0.95}, {"Invalid cooling ratio, using 95"}},
    };
    for (const Case& k : cases) {
        std::vector<std::string> messages;
        const conop::Parameters p = conop::readParameters(k.texts, k.separator, messages);
        EXPECT_EQ(p.NBIG, k.expected.NBIG) << k.texts.coolsteps;
        EXPECT_EQ(p.NSMALL, k.expected.NSMALL) << k.texts.trials;
        EXPECT_EQ(p.T, k.expected.T) << k.texts.temp;
        EXPECT_DOUBLE_EQ(p.R, k.expected.R) << k.texts.cool;
        EXPECT_EQ(messages, k.messages) << k.texts.cool;
    }
}

// The settings of the boxes become the search's parameters (the ratio from
// per cent), and the search refuses parameters out of their ranges in the
// boxes' words.
TEST(ConopParameters, FromSettingsAndRefusedOutOfRange)
{
    const conop::Parameters p = conop::parameters(conop::Settings{12, 3, 250, 90});
    EXPECT_EQ(p.NBIG, 12);
    EXPECT_EQ(p.NSMALL, 3);
    EXPECT_EQ(p.T, 250);
    EXPECT_DOUBLE_EQ(p.R, 0.9);
    struct Case {
        conop::Parameters p;
        const char* error;
    };
    // Each refused case breaks one limit only, so the message can be tied to it. The ratio is held
    // as a fraction but described in per cent: 1.5 stands for 150 and is refused, 1.0 stands for
    // 100 and passes.
    const Case cases[] = {
        {{1, 20, 400, 0.95}, "Invalid value for Cooling steps: enter a whole number of at least 2"},
        {{300, 0, 400, 0.95}, "Invalid value for Trials per step: enter a whole number of at least 1"},
        {{300, 20, 0, 0.95}, "Invalid value for Initial temperature: enter a number greater than 0"},
        {{300, 20, 400, 1.5}, "Invalid value for Cooling ratio: enter a number greater than 0 and at most 100"},
        {{300, 20, 400, 1.0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conop::check(c.p), c.error) << c.p.NBIG << " " << c.p.NSMALL << " " << c.p.T << " " << c.p.R;
}

// A data set of the fixture with its largest number of taxa.
DataSet largest()
{
    std::vector<DataSet> sets = readPenalties();
    // The size compared is taxa times sections, and among equals max_element returns the first.
    return *std::max_element(sets.begin(), sets.end(),
                             [](const DataSet& a, const DataSet& b) { return a.nspc * a.nsct < b.nspc * b.nsct; });
}

TEST(ConopSearch, SeededComputesRepeat)
{
    const numlib::Tmyarray arr = selection(largest().rows);
    const conop::Parameters p{40, 10, 400, 0.95};
    // The generator is shared and moves on with each draw, so it is seeded again before each run
    // that should repeat.
    base::platformRandom().setSeed(4711);
    const conop::Result a = conop::simana(arr, p);
    base::platformRandom().setSeed(4711);
    const conop::Result b = conop::simana(arr, p);
    ASSERT_TRUE(a.error.empty());
    EXPECT_EQ(a.BSTPRM, b.BSTPRM);
    EXPECT_EQ(a.BSTPEN, b.BSTPEN);
    EXPECT_EQ(a.Phistory, b.Phistory);
    base::platformRandom().setSeed(4712);
    const conop::Result c = conop::simana(arr, p);
    // A different seed has to change the history; otherwise the equalities above would also hold
    // for a search that ignored the generator.
    EXPECT_NE(a.Phistory, c.Phistory);
    // The best penalty never rises and ends at the best sequence's own.
    for (int k = 2; k <= a.histnum; ++k)
        EXPECT_LE(a.Phistory[ix(k)], a.Phistory[ix(k - 1)]);
    EXPECT_EQ(a.Phistory[ix(a.histnum)], a.BSTPEN);
    // A fresh Conop recomputes the penalty, so the result does not lean on state left over from
    // the search.
    Conop check;
    check.readSelection(arr.arr, arr.numrows, arr.numcolumns);
    double pen = -1;
    check.FNABR(a.BSTPRM, pen);
    EXPECT_EQ(pen, a.BSTPEN);
}

// One section: its placements (column NSCT + 5 of the event table) lie
// inside the table, and the observed order costs nothing.
TEST(ConopSearch, OneSectionPlacesEveryEventInsideTheTable)
{
    const numlib::Tmyarray arr = selection({{1, 3, 2, 4}});
    base::platformRandom().setSeed(4711);
    const conop::Result r = conop::simana(arr, {40, 10, 400, 0.95});
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.BSTPEN, 0);
    // With one section the placement is in column 6, so a row needs at least seven entries
    // counting index 0.
    for (int m = 1; m <= r.NOBS; ++m)
        EXPECT_GE(r.EVENTS[m].size(), 7u);
    Conop c = built({{1, 3, 2, 4}});
    double pen = -1;
    c.FNABR(r.BSTPRM, pen);
    EXPECT_EQ(pen, 0);
    // Turns event numbers into input columns, where FAD and LAD alternate: events 1, 2, 3, 4 read
    // columns 1, 3, 2, 4. A penalty of zero means every event stays at its observed level.
    for (int e = 1; e <= 4; ++e)
        EXPECT_EQ(placed(c, e, 1), arr.arr[1][e <= 2 ? 2 * e - 1 : 2 * (e - 2)]);
}

TEST(ConopSearch, MovesKeepRangesCoexistenceAndAPermutation)
{
    const DataSet d = largest();
    Conop c = built(d.rows);
    base::platformRandom().setSeed(99);
    TarrayI perm;
    c.START(1, 1, perm);
    ASSERT_TRUE(isPermutation(perm, c.TWOSPC));
    ASSERT_TRUE(fadsBelowLads(perm, c.NSPC));
    ASSERT_TRUE(c.coexistenceKept(perm));
    TarrayI next;
    int moves = 0;
    for (int k = 0; k < 100000; ++k) {
        // A false return means no neighbour was produced, so next is not looked at.
        if (!c.NABR(perm, next))
            continue;
        ++moves;
        ASSERT_NE(next, perm);
        ASSERT_TRUE(isPermutation(next, c.TWOSPC)) << "move " << k;
        ASSERT_TRUE(fadsBelowLads(next, c.NSPC)) << "move " << k;
        ASSERT_TRUE(c.coexistenceKept(next)) << "move " << k;
        // The accepted neighbour becomes the start of the next move, so the rules are tested along
        // one long walk and not just around the first sequence.
        perm.swap(next);
    }
    // Requires that NABR found a neighbour at every single attempt.
    EXPECT_EQ(moves, 100000);
}

TEST(ConopSearch, ASharedLevelInTheFirstSectionStartsTheFadBelow)
{
    // The sort puts the LAD of taxon 1 (level 5) before its FAD (level 5).
    TarrayI L;
    // ASORT fills L with indices in rising order of value: 1 is at index 2, 2 at index 4, and the
    // tied 5s come out as index 3 before index 1.
    conop::ASORT({0, 5, 1, 5, 2}, L, 4);
    EXPECT_EQ(L, (TarrayI{0, 2, 4, 3, 1}));
    // The two taxa never coexist, so no exchange puts it right afterwards.
    Conop c = built({{5, 5, 1, 2}, {3, 4, 1, 2}});
    ASSERT_EQ(c.COEXST[1][2], 0);
    TarrayI perm;
    c.START(1, 1, perm);
    // FAD2 and LAD2 come first, then FAD1 at 3 and LAD1 at 4: the tied pair is the other way round
    // from the sort.
    EXPECT_EQ(perm, (TarrayI{0, 3, 1, 4, 2}));
    TarrayI next;
    for (int k = 0; k < 1000; ++k) {
        ASSERT_TRUE(c.NABR(perm, next));
        ASSERT_TRUE(isPermutation(next, 4));
        ASSERT_TRUE(fadsBelowLads(next, 2));
        perm.swap(next);
    }
}

TEST(ConopSearch, AbsentTaxaStartAtTheEndsInRandomOrder)
{
    // Taxa 3 to 6 are absent from section 1 (taxa 1 and 2 coexist there).
    const std::vector<std::vector<double>> rows = {{1, 5, 2, 6, 0, 0, 0, 0, 0, 0, 0, 0},
                                                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                                   {11, 12, 9, 10, 7, 8, 5, 6, 3, 4, 1, 2}};
    Conop c = built(rows);
    std::set<TarrayI> orders;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        base::platformRandom().setSeed(seed);
        TarrayI perm;
        c.START(1, 1, perm);
        ASSERT_TRUE(isPermutation(perm, 12));
        std::set<int> fads, lads;
        // Sets are compared because the order within each end is random; only the positions taken
        // are fixed, the lowest four for the FADs and the highest four for the LADs.
        for (int k = 3; k <= 6; ++k) {
            fads.insert(perm[ix(k)]);
            lads.insert(perm[ix(6 + k)]);
        }
        EXPECT_EQ(fads, (std::set<int>{1, 2, 3, 4}));
        EXPECT_EQ(lads, (std::set<int>{9, 10, 11, 12}));
        // Section 1's own events in the middle, in the order of their levels.
        EXPECT_EQ(perm[1], 5);
        EXPECT_EQ(perm[2], 6);
        EXPECT_EQ(perm[7], 7);
        EXPECT_EQ(perm[8], 8);
        orders.insert(perm);
    }
    // Six seeds must give at least two different starts.
    EXPECT_GT(orders.size(), 1u);
}

TEST(ConopSearch, AcceptanceFollowsTheTemperature)
{
    // One step of one trial from a seed: the proposed neighbour is the one
    // NABR draws from that seed. At a very high T it is taken whatever its
    // penalty; near 0 only when it is no worse.
    const DataSet d = largest();
    Conop c = built(d.rows);
    base::platformRandom().setSeed(5);
    TarrayI start;
    c.START(1, 1, start);
    double h = 0;
    c.FNABR(start, h);
    int worse = 0, takenHot = 0, takenCold = 0, better = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        // The same seed is set again before ANNEAL below, so that its single trial proposes this
        // very neighbour.
        base::platformRandom().setSeed(seed);
        TarrayI proposed;
        ASSERT_TRUE(c.NABR(start, proposed));
        double p = 0;
        c.FNABR(proposed, p);
        worse += p > h;
        better += p <= h;
        for (const double temperature : {1e12, 1e-12}) {
            TarrayI current = start, best;
            double bestPen = 0, T = temperature;
            base::platformRandom().setSeed(seed);
            c.ANNEAL(current, 1, 1, bestPen, best, 1.0, T);
            // NABR's neighbours differ from their start, so equality with the proposal means that
            // it was accepted.
            const bool taken = current == proposed;
            if (temperature > 1) {
                takenHot += taken;
            } else {
                takenCold += taken;
                EXPECT_EQ(taken, p <= h) << "seed " << seed;
                // The starting sequence counts as a candidate for the best, so a refused worse
                // neighbour leaves h.
                EXPECT_EQ(bestPen, std::min(p, h));
            }
        }
    }
    // Both kinds of neighbour must turn up often enough for the acceptance checks to mean
    // something.
    EXPECT_GT(worse, 10);
    EXPECT_GT(better, 10);
    // Leaves room for three refusals in 300, since acceptance of a worse neighbour is a matter of
    // chance even at this temperature.
    EXPECT_GE(takenHot, 297);
    EXPECT_EQ(takenCold, better);
}

// The annealing replayed draw by draw by tests/reference/conop_anneal.py:
// the same neighbours, the same acceptances and, through the generator's
// state at the end, the same number of draws (a move that changes nothing
// draws no real).
TEST(ConopSearch, AnnealingDrawsAsTheReplay)
{
    std::ifstream in(testutil::dataPath("stratigraphy/conop_anneal.txt"));
    ASSERT_TRUE(in.good());
    const auto numbers = [](std::istringstream& s) {
        std::vector<double> v;
        double x = 0;
        while (s >> x)
            v.push_back(x);
        return v;
    };
    // Adds the unused slot 0 in front, as the sequences of Conop are 1-based.
    const auto perm = [](const std::vector<double>& v) {
        TarrayI p(1, 0);
        for (double x : v)
            p.push_back(static_cast<int>(x));
        return p;
    };
    std::string line;
    int sets = 0;
    // These values are gathered over several lines and used when the state line arrives, which
    // therefore has to close each set.
    std::vector<std::vector<double>> rows;
    std::uint32_t seed = 0;
    int nbig = 0, nsmall = 0;
    double T = 0, R = 0;
    TarrayI start, final;
    std::vector<double> history;
    TarrayI best;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "set") {
            int nsct = 0, nspc = 0;
            ls >> nsct >> nspc;
            rows.clear();
            for (int i = 0; i < nsct; ++i) {
                std::getline(in, line);
                std::istringstream rs(line);
                rows.push_back(numbers(rs));
            }
        } else if (tag == "anneal") {
            ls >> seed >> nbig >> nsmall >> T >> R;
        } else if (tag == "start") {
            start = perm(numbers(ls));
        } else if (tag == "final") {
            final = perm(numbers(ls));
        } else if (tag == "history") {
            history = numbers(ls);
        } else if (tag == "best") {
            best = perm(numbers(ls));
        } else if (tag == "state") {
            std::uint32_t state = 0;
            ls >> state;
            ++sets;
            Conop c = built(rows);
            TarrayI current = start, ourBest;
            double bestPen = 0, temperature = T;
            // Seeded right before ANNEAL, so that only its own draws count towards the final
            // state.
            base::platformRandom().setSeed(seed);
            c.ANNEAL(current, nbig, nsmall, bestPen, ourBest, R, temperature);
            EXPECT_EQ(current, final) << "set " << sets;
            EXPECT_EQ(ourBest, best) << "set " << sets;
            ASSERT_EQ(c.histnum, nbig);
            // Phistory counts steps from 1 and the fixture's list from 0, so step 1 is compared
            // with history[0].
            for (int k = 1; k <= nbig; ++k)
                EXPECT_EQ(c.Phistory[ix(k)], history[ix(k - 1)]) << "set " << sets << " step " << k;
            EXPECT_EQ(base::platformRandom().seed(), state) << "set " << sets << ": another number of draws";
        }
    }
    EXPECT_EQ(sets, 8);
}

TEST(ConopSearch, TheDefaultsReachTheBruteForceLeastPenalty)
{
    std::ifstream in(testutil::dataPath("stratigraphy/conop_brute.txt"));
    std::string line;
    int sets = 0;
    while (std::getline(in, line)) {
        if (line.rfind("set", 0) != 0)
            continue;
        // Every set in this fixture has three sections and three taxa, followed directly by its
        // "least" line.
        std::vector<std::vector<double>> rows(3, std::vector<double>(6));
        for (auto& row : rows) {
            std::getline(in, line);
            std::istringstream rs(line);
            for (double& v : row)
                rs >> v;
        }
        std::getline(in, line);
        std::istringstream ls(line);
        std::string tag;
        double least = 0;
        ls >> tag >> least;
        ASSERT_EQ(tag, "least");
        ++sets;
        const numlib::Tmyarray arr = selection(rows);
        int reached = 0;
        // The search is random, so one of the ten seeds may miss the least penalty, but none may
        // go below it: a lower value would mean that the search and the enumeration disagree on
        // the penalty.
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            base::platformRandom().setSeed(seed * 7919u);
            const conop::Result r = conop::simana(arr, conop::Parameters{});
            EXPECT_GE(r.BSTPEN, least);
            reached += r.BSTPEN == least;
        }
        EXPECT_GE(reached, 9) << "data set " << sets;
    }
    EXPECT_EQ(sets, 4);
}

TEST(ConopPlots, ASectionWhoseRangesLieAtOneLevelIsStillDrawn)
{
    // Two taxa over five sections: the first holds only the LAD of T1, the
    // third nothing; the fourth holds T2's FAD and LAD at two levels.
    const numlib::Tmyarray arr = selection({{0, 89, 0, 0}, {0, 89, 0, 0}, {0, 0, 0, 0}, {0, 0, 40, 46}, {75, 0, 0, 0}});
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    base::platformRandom().setSeed(5);
    const conop::Result r = conop::simana(arr, conop::Parameters{});
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"I>TWOSPC"});
    EXPECT_EQ(r.BSTPEN, 0); // each section's events fit one sequence
    // Section 1 has a single level, section 3 none and section 4 two; the scale must still have
    // some height in each, even where lowest and highest level coincide.
    for (const int s : {1, 3, 4}) {
        graph::grcontext g;
        g.bitmapwidth = 400;
        g.bitmapheight = 300;
        conop::sectionsplot(g, r, s);
        EXPECT_FALSE(g.grobjects.empty()) << s;
        EXPECT_LT(g.yscalestart, g.yscaleend) << s;
    }
}

TEST(ConopSearch, ProgressAndStatusEveryTenSteps)
{
    const numlib::Tmyarray arr = selection({{1, 4, 2, 6, 3, 8}, {2, 5, 1, 5, 4, 7}, {3, 6, 1, 3, 2, 9}});
    std::vector<std::int64_t> steps;
    std::vector<std::pair<int, std::string>> texts;
    base::platformRandom().setSeed(3);
    const conop::Result r = conop::simana(
        arr, conop::Parameters{25, 2, 1000, 0.5},
        [&steps](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(total, 25);
            steps.push_back(done);
            return true;
        },
        [&texts](int slot, const std::string& text) { texts.emplace_back(slot, text); });
    // Reports come after steps 10 and 20 only; the end at step 25 brings none.
    EXPECT_EQ(steps, (std::vector<std::int64_t>{10, 20}));
    // Each report writes two texts, the temperature first and then the best penalty so far.
    ASSERT_EQ(texts.size(), 4u);
    // T before the tenth step's cooling, in 4 digits: 1000 x 0.5^9.
    EXPECT_EQ(texts[0], std::make_pair(conop::kTempSlot, std::string("1.953       ")));
    EXPECT_EQ(texts[1].first, conop::kPenaltySlot);
    EXPECT_EQ(texts[1].second, base::formatGeneral(r.Phistory[10], 5) + "   ");
    // The same rule at step 20: 1000 x 0.5^19 is 0.0019073, cut to four digits.
    EXPECT_EQ(texts[2].second, "0.001907       ");
    // Thistory holds the temperature after the step's cooling, hence the power 25 here against 9
    // in the text for step 10.
    EXPECT_DOUBLE_EQ(r.Thistory[25], 1000 * std::pow(0.5, 25));
    // A cancel at the first report ends the search.
    EXPECT_THROW(
        conop::simana(arr, conop::Parameters{25, 2, 1000, 0.5}, [](std::int64_t, std::int64_t) { return false; }),
        base::Cancelled);
}

} // namespace conop_test
