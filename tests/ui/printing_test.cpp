/*
 * Checks two helpers against tables of cases: printRect(), which places a picture on a page, and
 * readCount(), which reads a whole number from a box or a text and reports a refusal in an error
 * dialog. Each refusal has to be announced to ScriptedDialogs before the read that causes it. Its
 * wording is then taken from the recorded texts and compared, also with the words of the ranges
 * declared in base.
 */
#include "common/dialogscript.h"

#include "ui/printing.h"
#include "ui/readcount.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

TEST(PrintRect, PlacesThePictureAndKeepsItOnThePage)
{
    // A4 portrait at 1200 dpi, printable area as a printer reports it.
    const double W = 9921, H = 14031;
    // The picture starts at 20% of each page side and takes at most 60% of it. At 0.6 W, the 300
    // by 600 picture would be 1.2 W = 11905 high, above the limit of 0.6 H = 8419, so the height
    // decides and the width is half of it, 0.3 H.
    const struct {
        const char* what;
        double w, h;
        double x, y, width, height;
    } cases[] = {
        {"twice as wide as high", 800, 400, 0.2 * W, 0.2 * H, 0.6 * W, 0.3 * W},
        {"square", 500, 500, 0.2 * W, 0.2 * H, 0.6 * W, 0.6 * W},
        {"twice as high as wide", 300, 600, 0.2 * W, 0.2 * H, 0.3 * H, 0.6 * H},
        {"empty", 0, 100, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const ui::PrintRect r = ui::printRect(W, H, c.w, c.h);
        EXPECT_NEAR(r.x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(r.y, c.y, 1e-9) << c.what;
        EXPECT_NEAR(r.width, c.width, 1e-9) << c.what;
        EXPECT_NEAR(r.height, c.height, 1e-9) << c.what;
        // The empty picture gives an empty rectangle, whose ratio would be 0 / 0.
        if (c.w > 0) {
            EXPECT_NEAR(r.width / r.height, c.w / c.h, 1e-12) << c.what;
            EXPECT_LE(r.y + r.height, 0.8 * H + 1e-9) << c.what;
        }
    }
    // Landscape: a tall picture is limited by the page height.
    const ui::PrintRect r = ui::printRect(H, W, 100, 100);
    EXPECT_NEAR(r.y + r.height, 0.8 * W, 1e-9);
}

TEST(ReadCount, AcceptsWholeNumbersInRangeOnly)
{
    // Surrounding blanks and a plus sign are accepted, and both ends of the range belong to it.
    // The twenty-digit entry does not fit an int and must be refused, not wrapped into range.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"9999", 9999},
        {" 12 ", 12},
        {"+5", 5},
        {"1", 1},
        {"100000", 100000},
        {"0", std::nullopt},
        {"100001", std::nullopt},
        {"", std::nullopt},
        {"9.5", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {"-", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    testutil::ScriptedDialogs script;
    int errors = 0;
    for (const auto& c : cases) {
        if (!c.value) {
            script.expect(ui::DialogKind::Error);
            ++errors;
        }
        QLineEdit edit(c.text);
        EXPECT_EQ(ui::readCount(&edit, 1, 100000, "Bootstrap N"), c.value) << c.text;
    }
    EXPECT_EQ(script.texts(ui::DialogKind::Error).size(), errors);
    EXPECT_EQ(script.texts(ui::DialogKind::Error).value(0),
              "Invalid value for Bootstrap N: enter a whole number from 1 to 100000");
    // One dialog is enough for the two reads: -3 lies within -5 to -1 and only -6 is refused.
    script.expect(ui::DialogKind::Error);
    EXPECT_EQ(ui::readCount("-3", -5, -1, "shift"), -3);
    EXPECT_EQ(ui::readCount("-6", -5, -1, "shift"), std::nullopt);
    EXPECT_EQ(script.texts(ui::DialogKind::Error).last(),
              "Invalid value for shift: enter a whole number from -5 to -1");
}

// A declared range refuses in the box and in a computation's own check with
// the same words.
TEST(ReadCount, ADeclaredRangeRefusesAlikeInTheBoxAndTheComputation)
{
    testutil::ScriptedDialogs script;
    for (const long long n : {-1LL, 0LL, 1LL, 1000000LL, 1000001LL}) {
        // An empty refusal means the number is accepted. Around the edges, 1 and 1000000 pass
        // while 0 and 1000001 are refused.
        const std::string refusal = base::kPermutations.refusal(n);
        if (!refusal.empty())
            script.expect(ui::DialogKind::Error);
        QLineEdit edit(QString::number(n));
        const std::optional<int> read = ui::readCount(&edit, base::kPermutations);
        EXPECT_EQ(read.has_value(), refusal.empty()) << n;
        if (!refusal.empty()) {
            EXPECT_EQ(script.texts(ui::DialogKind::Error).last().toStdString(), refusal);
        }
    }
    EXPECT_EQ(base::kPermutations.refusal(0),
              "Invalid value for Permutation N: enter a whole number from 1 to 1000000");
    EXPECT_EQ(base::kPermutationsOrNone.refusal(0), "");
}

// The refusal names the range the box takes; a bound at the type's limit is left unsaid.
TEST(ReadCount, TheRefusalSaysWhatIsAccepted)
{
    const struct {
        int min, max;
        const char* text;
        const char* message;
    } cases[] = {
        {1, 1000000, "3000000", "Invalid value for N: enter a whole number from 1 to 1000000"},
        {0, INT_MAX, "-1", "Invalid value for N: enter a whole number of at least 0"},
        {INT_MIN, 10, "11", "Invalid value for N: enter a whole number of at most 10"},
        {INT_MIN, INT_MAX, "x", "Invalid value for N: enter a whole number"},
    };
    testutil::ScriptedDialogs script;
    for (const auto& c : cases) {
        script.expect(ui::DialogKind::Error);
        EXPECT_EQ(ui::readCount(c.text, c.min, c.max, "N"), std::nullopt);
        EXPECT_EQ(script.texts(ui::DialogKind::Error).last(), c.message);
    }
}

} // namespace
