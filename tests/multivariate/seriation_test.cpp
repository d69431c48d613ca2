// Seriation: the passes, the criterion, the Monte Carlo comparison and the
// SVG drawing against a file written by hand from its layout.

#include "common/tempfiles.h"
#include "common/tolerance.h"

#include "base/platformrandom.h"
#include "multivariate/seriation.h"

#include <gtest/gtest.h>

namespace seriation_test {

namespace ser = multivariate::seriation;

// Turns 0-based nested rows into the 1-based form the analysis reads: rows[0][0] lands in
// arr[1][1], and row 0 and column 0 of arr are not filled here. N is taken from the first row, so
// the list must not be empty and the other rows need at least that many values. A short or empty
// name list is completed with r or c and the 1-based number, so a third row without a name becomes
// r3.
ser::Input table(const std::vector<std::vector<double>>& rows, StringList rownames = {}, StringList colnames = {})
{
    ser::Input in;
    in.M = static_cast<int>(rows.size());
    in.N = static_cast<int>(rows[0].size());
    in.arr.setlength(in.M + 1, in.N + 1);
    for (int i = 1; i <= in.M; ++i)
        for (int j = 1; j <= in.N; ++j)
            in.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    // The names have no placeholder at index 0, unlike arr: rownames[i - 1] belongs to arr[i]. The
    // same holds for the columns below.
    for (int i = 1; i <= in.M; ++i)
        in.rownames.push_back(i <= static_cast<int>(rownames.size()) ? rownames[static_cast<std::size_t>(i - 1)]
                                                                     : "r" + std::to_string(i));
    for (int j = 1; j <= in.N; ++j)
        in.colnames.push_back(j <= static_cast<int>(colnames.size()) ? colnames[static_cast<std::size_t>(j - 1)]
                                                                     : "c" + std::to_string(j));
    return in;
}

// Copies cells 1..M by 1..N into nested vectors, so that one EXPECT_EQ can compare a whole table
// with a literal.
std::vector<std::vector<int>> cells(const ser::Result& r)
{
    std::vector<std::vector<int>> out;
    for (int i = 1; i <= r.M; ++i) {
        out.emplace_back();
        for (int j = 1; j <= r.N; ++j)
            out.back().push_back(r.serdata[i][j]);
    }
    return out;
}

TEST(Seriation, RowsGatherTheirPresencesIntoOneBlock)
{
    // The mean column of the presences is 3.5 for r1, 1.5 for r2 and 2.5 for r3. Ascending order
    // of these means gives the expected r2, r3, r1.
    const ser::Input in = table({{0, 0, 1, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}});
    base::platformRandom().setSeed(7);
    const ser::Result r = ser::compute(in, {true});
    EXPECT_EQ(r.rownames, (StringList{"r2", "r3", "r1"}));
    EXPECT_EQ(cells(r), (std::vector<std::vector<int>>{{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}}));
    // Each row's two presences stand side by side, so there is no gap between the first and last
    // presence of a row.
    EXPECT_DOUBLE_EQ(r.crit, 1);
    EXPECT_TRUE(r.montecarlo);

    struct Case {
        std::vector<std::vector<double>> rows;
        double crit;
    };
    // The values are 1 minus the absences enclosed between a row's first and last presence,
    // divided by the summed lengths of those stretches. In the last case row 1 spans four columns
    // with two absences and row 2 spans three with one, hence 1 - 3/7. A table without presences
    // has no stretch to divide by and scores 0.
    const Case cases[] = {
        {{{1, 0, 1}, {0, 0, 0}}, 2.0 / 3.0},
        // 0.5 counts as a presence for the criterion.
        {{{1, 0.5, 1}, {0, 0, 0}}, 1},
        {{{0, 0, 0}, {0, 0, 0}}, 0},
        {{{1, 0, 0, 1}, {0, 1, 0, 1}}, 1 - 3.0 / 7.0},
    };
    for (const Case& c : cases) {
        const ser::Input t = table(c.rows);
        EXPECT_DOUBLE_EQ(ser::criterion(t.arr, t.M, t.N), c.crit);
    }

    // A row without presences goes last; 0.5 is a presence and shown as one.
    const ser::Result empty = ser::compute(table({{0, 0, 0}, {0.5, 1, 0}, {0, 1, 1}}), {false});
    // The other means are 1.5 for r2 and 2.5 for r3, so r2 becomes the first row and its 0.5 is
    // the cell checked next.
    EXPECT_EQ(empty.rownames.back(), "r1");
    EXPECT_EQ(empty.serdata[1][1], 1);
    EXPECT_FALSE(empty.montecarlo);
}

TEST(Seriation, TheTableAndDrawingShowThePresencesTheAnalysisUsed)
{
    // Relative abundances, a count above 1 and a negative value: the table
    // holds 1 for every value above 0 and 0 for the rest, and the drawing
    // has one black square for each 1.
    const ser::Input in = table({{0.3, 0.25, 0, 0}, {0, 0.05, 2.5, 0}, {0, 0, 0.4, 1}, {-1, 0.1, 0, 0}},
                                {"a", "b", "c", "d"}, {"w", "x", "y", "z"});
    // Both rows and columns may move here, so each cell below is traced back to the input through
    // its names.
    const ser::Result r = ser::compute(in, {false});
    int presences = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            // Works because the names are single consecutive letters in input order: "c" gives row
            // 3 and, below, "y" gives column 3.
            const int from = r.rownames[static_cast<std::size_t>(i - 1)][0] - 'a' + 1;
            const int col = r.colnames[static_cast<std::size_t>(j - 1)][0] - 'w' + 1;
            EXPECT_EQ(r.serdata[i][j], in.arr[from][col] > 0 ? 1 : 0) << i << " " << j;
            presences += r.serdata[i][j];
        }
    // Rows a, b and c hold two presences each and d holds one, its -1 counting as absent. The
    // total also catches a row shown twice under its own name, which the cell comparison would
    // accept.
    EXPECT_EQ(presences, 7);
    const std::string svg = ser::svgText(r);
    int squares = 0;
    // Fill and stroke together mark a presence square. Searching on from one character past each
    // hit counts every square once.
    for (std::size_t at = svg.find("fill=\"black\" stroke=\"none\""); at != std::string::npos;
         at = svg.find("fill=\"black\" stroke=\"none\"", at + 1))
        ++squares;
    EXPECT_EQ(squares, 7);
}

TEST(Seriation, NamesFollowRowsAndColumnsWhateverTheShape)
{
    // More columns than rows, and more rows than columns, unconstrained.
    const ser::Result wide =
        ser::compute(table({{0, 0, 0, 1, 1}, {1, 1, 0, 0, 0}}, {"a", "b"}, {"p", "q", "r", "s", "t"}), {false});
    // The means are 4.5 for a and 1.5 for b. With b first, p and q lie in row 1 and s and t in row
    // 2, the tied pairs keeping their order, while r has no presence and goes last.
    EXPECT_EQ(wide.rownames, (StringList{"b", "a"}));
    EXPECT_EQ(wide.colnames, (StringList{"p", "q", "s", "t", "r"}));
    const ser::Result tall =
        ser::compute(table({{0, 1}, {1, 0}, {1, 1}, {0, 0}}, {"a", "b", "c", "d"}, {"x", "y"}), {false});
    // The means are 1 for b, 1.5 for c and 2 for a, and d is empty. In that order x has mean row
    // 1.5 and y 2.5, so the columns stay put.
    EXPECT_EQ(tall.rownames, (StringList{"b", "c", "a", "d"}));
    EXPECT_EQ(tall.colnames, (StringList{"x", "y"}));
    // Every presence moved with its names.
    const ser::Input in = table({{0, 1}, {1, 0}, {1, 1}, {0, 0}}, {"a", "b", "c", "d"}, {"x", "y"});
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 2; ++j) {
            const int from = tall.rownames[static_cast<std::size_t>(i - 1)][0] - 'a' + 1;
            const int col = tall.colnames[static_cast<std::size_t>(j - 1)][0] - 'x' + 1;
            // The input holds just 0 and 1, so the cells can be compared directly without the test
            // for values above 0.
            EXPECT_EQ(tall.serdata[i][j], in.arr[from][col]);
        }
}

TEST(Seriation, PassLimitAndMonteCarlo)
{
    // This table keeps changing under row and column passes.
    ser::Input cycling = table({{0, 0, 1, 1, 1}, {1, 1, 0, 0, 1}, {0, 1, 1, 0, 0}, {1, 0, 0, 0, 1}});
    // The flag true here goes with {false} in compute on the next line: both let the columns move
    // as well as the rows. Without the limit this table would keep the passes going.
    EXPECT_EQ(ser::aniteration(cycling.arr, 4, 5, true, nullptr, nullptr), ser::kMaxPasses);
    EXPECT_EQ(ser::compute(table({{0, 0, 1, 1, 1}, {1, 1, 0, 0, 1}, {0, 1, 1, 0, 0}, {1, 0, 0, 0, 1}}), {false}).level,
              ser::kMaxPasses);
    // Already in order: one pass.
    ser::Input ordered = table({{1, 1, 0}, {0, 1, 1}});
    // The row means 1.5 and 2.5 already ascend. The pass that finds nothing to move is counted
    // too, so the result is 1 and not 0.
    EXPECT_EQ(ser::aniteration(ordered.arr, 2, 3, false, nullptr, nullptr), 1);

    // Full rows: every random table scores 1, so Z is 0 and p 1.
    const ser::Result full = ser::compute(table({{1, 1, 1}, {2, 2, 2}}), {true});
    // With a spread of 0 the quotient for Z would be 0/0, so this case needs its own defined
    // result.
    EXPECT_DOUBLE_EQ(full.sd, 0);
    EXPECT_DOUBLE_EQ(full.z, 0);
    EXPECT_NEAR(full.p, 1, 1e-6); // erfcomp(0), to its accuracy

    // The same seed gives the same comparison; random tables keep row totals.
    const ser::Input in = table({{1, 0, 1, 0, 1, 1}, {0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 0}, {0, 0, 1, 1, 1, 0}});
    base::platformRandom().setSeed(12345);
    const ser::Result a = ser::compute(in, {true});
    // The first run has advanced the shared generator, so the seed must be set again right before
    // the second run.
    base::platformRandom().setSeed(12345);
    const ser::Result b = ser::compute(in, {true});
    EXPECT_EQ(a.mean, b.mean);
    EXPECT_EQ(a.sd, b.sd);
    EXPECT_EQ(a.p, b.p);
    // A spread above 0 shows that the random tables differ, so the equalities above compare more
    // than constants.
    EXPECT_GT(a.sd, 0);
    // randomdata changes its argument in place, so it gets a copy and in.arr remains for the row
    // totals, which are 4, 3, 3 and 3. Sums of 0 and 1 are exact, so EXPECT_EQ is enough.
    TarrayDD scrambled = in.arr;
    ser::randomdata(scrambled, 4, 6, base::platformRandom());
    for (int i = 1; i <= 4; ++i) {
        double before = 0, after = 0;
        for (int j = 1; j <= 6; ++j) {
            before += in.arr[i][j];
            after += scrambled[i][j];
        }
        EXPECT_EQ(before, after);
    }
}

TEST(Seriation, SvgMatchesTheHandWrittenFileAndEscapesNames)
{
    // The constrained run includes the random comparison; a fixed seed keeps the whole result the
    // same from run to run.
    base::platformRandom().setSeed(1);
    const ser::Result r = ser::compute(table({{0, 0, 1, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}}), {true});
    // Byte for byte, line ends included.
    EXPECT_EQ(ser::svgText(r), testutil::readFile(testutil::dataPath("multivariate/seriation_3x4.svg")));

    const ser::Result named =
        ser::compute(table({{1, 0}, {0, 1}}, {"A&B <x>", "\xc3\x85sa"}, {"\xc2\xb5", "q"}), {false});
    const std::string svg = ser::svgText(named);
    // Names are written with numeric character references. The ampersand has to be replaced before
    // or together with the angle brackets, or the references themselves would be escaped again.
    EXPECT_NE(svg.find(">A&#38;B &#60;x&#62;</text>"), std::string::npos);
    EXPECT_EQ(svg.find("<x>"), std::string::npos);
    EXPECT_EQ(svg.substr(0, 4), "<svg");
    // The last eight characters are the six of the closing tag and a CR LF pair.
    EXPECT_EQ(svg.substr(svg.size() - 8), "</svg>\r\n");
}

} // namespace seriation_test
