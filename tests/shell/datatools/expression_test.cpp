// The expression evaluator: its grammar, its values and math errors, and its
// writing into the sheet.

#include "base/format.h"
#include "base/messages.h"
#include "base/platformrandom.h"
#include "numlib/random.h"
#include "shell/document/document.h"
#include "shell/datatools/expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using shell::Document;

namespace {

using Texts = std::vector<std::string>;

// Writes straight into the sheet, past the document, so undopt and dirtyflag keep their starting
// values.
void column(Document& d, int col, const Texts& values, int firstRow = 3)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        d.sheet.setText(col, firstRow + static_cast<int>(i), values[i]);
}

// Returns copies, so the texts stay valid when a later evaluation or undo changes the sheet.
Texts texts(const Document& d, int col, int n, int firstRow = 3)
{
    Texts out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(d.sheet.text(col, firstRow + i));
    return out;
}

// What one evaluation leaves behind: the column's texts after it and the messages it sent, in
// order.
struct Outcome {
    Texts cells;
    std::vector<std::string> messages;
};

// Evaluates text on one column of values (grid column 4 from row 3).
Outcome run(const std::string& text, const Texts& values)
{
    // The separator is a global setting, so it is set on each run and not taken over from an
    // earlier test.
    base::setDecimalSeparator('.');
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    Document d;
    column(d, 4, values);
    // The last row is 2 + size because the column starts at row 3: three values fill rows 3 to 5.
    d.selection.selectCells(4, 3, 4, 2 + static_cast<int>(values.size()));
    expression::evaluateExpression(d, text);
    return {texts(d, 4, static_cast<int>(values.size())), sink.texts()};
}

} // namespace

// Each case checks cells and messages together, since "?" and "Error" differ in just that: a
// missing value passes through silently, while a math error also sends the warning. In "u+d" the
// neighbours above and below count as 0 outside the data, so 1, 2, 3 gives 0 + 2, 1 + 3 and 2 + 0.
// In "1/(x-2)" only the row with x = 2 fails.
TEST(Expression, ValuesOfTheEdgeCases)
{
    const std::string warn(expression::kMathErrors);
    // Several cases pin down the order of operations. "2^3^2" is 2^9 = 512, as powers group from
    // the right; "-2^2" is 4, as the sign binds first; "7 MOD 3 * 2" is 1 * 2. mod rounds its
    // operands, halves to even: 7.5 becomes 8 and leaves 0, while 0.4 becomes 0 and makes a
    // division by zero.
    struct Case {
        const char* text;
        Texts in, out;
        std::vector<std::string> messages;
    } cases[] = {
        {"x*2", {"1", "?", "3"}, {"2", "?", "6"}, {}},
        {"u+d", {"1", "2", "3"}, {"2", "4", "2"}, {}},
        {"integral", {"1", "2", "3"}, {"1", "3", "6"}, {}},
        {"sum", {"1", "2", "3"}, {"6", "6", "6"}, {}},
        {"n", {"1", "2", "3"}, {"3", "3", "3"}, {}},
        {"mean+min*10+max*100", {"1", "2", "3"}, {"312", "312", "312"}, {}},
        {"i*10+j", {"5", "6"}, {"11", "21"}, {}},
        {"stdev", {"1", "2", "3"}, {"1", "1", "1"}, {}},
        {"1/(x-2)", {"1", "2", "3"}, {"-1", "Error", "1"}, {warn}},
        {"sqrt(u)", {"?", "4", "9"}, {"?", "?", "2"}, {}},
        {"2^3^2", {"0"}, {"512"}, {}},
        {"-2^2", {"0"}, {"4"}, {}},
        {"7 MOD 3 * 2", {"0"}, {"2"}, {}},
        {"-7 mod 3", {"0"}, {"-1"}, {}},
        {"7.5 mod 2", {"0"}, {"0"}, {}}, // 7.5 rounds to 8 (halves to even)
        {"x mod 0.4", {"5"}, {"Error"}, {warn}},
        {".5+1", {"0"}, {"1.5"}, {}},
        {"1,5*2", {"0"}, {"3"}, {}},
        {"2--3", {"0"}, {"5"}, {}},
        {"abs(-3)+sqr(2)+trunc(-2.7)+round(2.5)+round(3.5)", {"0"}, {"11"}, {}},
        {"ln(exp(2))", {"0"}, {"2"}, {}},
        {"ln(x)", {"0"}, {"Error"}, {warn}},
        {"asin(2)", {"0"}, {"Error"}, {warn}},
        {"round(2e9)", {"0"}, {"Error"}, {warn}},
        {"exp(800)", {"0"}, {"Error"}, {warn}},
        {"(-8)^(1/3)", {"0"}, {"Error"}, {warn}},
        {"x^2", {"1e200"}, {"Error"}, {warn}},
        {"!", {"0"}, {"Error"}, {warn}},
        {"1E+", {"0"}, {"Error"}, {warn}},
        {"2147483647+1", {"0"}, {"?"}, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh document and sink, so no case can affect the next.
        const Outcome o = run(c.text, c.in);
        EXPECT_EQ(o.cells, c.out) << c.text;
        EXPECT_EQ(o.messages, c.messages) << c.text;
    }
}

TEST(Expression, ParseErrorsChangeNothing)
{
    // Twenty nested parentheses, more than the parser's stack holds; an expression nested that
    // deep is refused with a message.
    std::string deep(20, '(');
    deep += "x";
    deep += std::string(20, ')');
    // Some of these are close neighbours of valid input. "2 * 7 MOD 3" fails although "7 MOD 3 *
    // 2" works, and "--x" fails although "2--3" works, because a sign may follow an operator but
    // not another sign.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"2 * 7 MOD 3", "Expected operator - aborting"},
        {"sin(x", "Expected operator or closing parenthesis. - aborting"},
        {"foo(x)", "Expected expression - aborting"},
        {deep, "Parser stack overflow - aborting"},
        {"--x", "Expected expression - aborting"},
        {"sin x", "Expected opening parenthesis - aborting"},
        {".", "Expected expression - aborting"},
        {"x+.", "Expected expression - aborting"},
        {"(x !)", "Expected operator or closing parenthesis. - aborting"},
        {"x)", "Expected operator - aborting"},
        {"", "Expected expression - aborting"},
        {"x # 2", "Expected operator - aborting"},
    };
    for (const Case& c : cases) {
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        Document d;
        column(d, 4, {"1", "2"});
        d.selection.selectCells(4, 3, 4, 4);
        // False is returned only for an expression that cannot be parsed. A math error in a row
        // still counts as a successful evaluation.
        EXPECT_FALSE(expression::evaluateExpression(d, c.text)) << c.text;
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(texts(d, 4, 2), (Texts{"1", "2"})) << c.text;
        // Setting up the cells moved neither value, so 0 and false show that the refused
        // expression recorded nothing.
        EXPECT_EQ(d.undopt(), 0) << c.text;
        EXPECT_FALSE(d.dirtyflag) << c.text;
    }
}

TEST(Expression, MathErrorsAreOneUndoStep)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    Document d;
    column(d, 4, {"1", "2", "3"});
    // Records the filled column as the state that undo returns to. The flag is then cleared, so
    // that a set flag afterwards comes from the evaluation.
    d.undosave(false);
    d.dirtyflag = false;
    d.selection.selectCells(4, 3, 4, 5);
    ASSERT_TRUE(expression::evaluateExpression(d, "1/(x-2)"));
    EXPECT_EQ(texts(d, 4, 3), (Texts{"-1", "Error", "1"}));
    EXPECT_TRUE(d.dirtyflag);
    // One undo brings back all three cells, the one showing "Error" included.
    d.undo();
    EXPECT_EQ(texts(d, 4, 3), (Texts{"1", "2", "3"}));
}

TEST(Expression, NeighboursAndNamedColumnsReadTheirOwnSheetRow)
{
    base::setDecimalSeparator('.');
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    Document d;
    d.sheet.setText(4, 2, "x");
    d.sheet.setText(5, 2, "B");
    d.sheet.setText(6, 2, "C");
    // Column B holds 10, 20, ... from data row 1; C has "word" in data row 6.
    column(d, 5, {"10", "20", "30", "40", "50", "60", "70", "80"});
    column(d, 6, {"1", "1", "1", "1", "1", "word"});
    column(d, 4, {"1", "2", "3"}, 7); // data rows 5..7
    d.selection.selectCells(4, 7, 4, 9);
    ASSERT_TRUE(expression::evaluateExpression(d, "x+%b"));
    // %b finds the column named "B" whatever the case. Column B starts at grid row 3, so rows 7 to
    // 9 hold 50, 60 and 70. Reading by position in the selection would have given 10, 20 and 30.
    EXPECT_EQ(texts(d, 4, 3, 7), (Texts{"51", "62", "73"}));
    EXPECT_TRUE(sink.texts().empty());

    // A non-numeric %name cell is a math error; an unknown name reads 0.
    d.selection.selectCells(4, 7, 4, 8);
    ASSERT_TRUE(expression::evaluateExpression(d, "%C+%nothing"));
    // Row 7 of C holds 1 and row 8 holds "word".
    EXPECT_EQ(texts(d, 4, 2, 7), (Texts{"1", "Error"}));

    // L and R: the neighbouring selected column in the same sheet row, 0 where it has none.
    Document e;
    column(e, 4, {"1", "2", "3"});
    column(e, 5, {"7", "8"}, 4);
    e.selection.selectCells(4, 3, 5, 5);
    ASSERT_TRUE(expression::evaluateExpression(e, "l*100+r"));
    // Cell (5, 3) is empty and reads as 0, so the first result is 0. Column 4 has no left
    // neighbour, and its other rows show just r, 7 and 8. Column 5 gets 200 and 300 from the old
    // values 2 and 3, although column 4 is rewritten in the same evaluation.
    EXPECT_EQ(texts(e, 4, 3), (Texts{"0", "7", "8"}));
    EXPECT_EQ(texts(e, 5, 2, 4), (Texts{"200", "300"}));

    // %name reads the sheet as it was before: B refers to itself here.
    Document f;
    f.sheet.setText(4, 2, "a");
    f.sheet.setText(5, 2, "b");
    column(f, 4, {"1", "2"});
    column(f, 5, {"5", "6"});
    f.selection.selectCells(4, 3, 5, 4);
    ASSERT_TRUE(expression::evaluateExpression(f, "x+%a"));
    EXPECT_EQ(texts(f, 4, 2), (Texts{"2", "4"}));
    // 5 + 1 and 6 + 2. Had %a read the column after its own update to 2 and 4, this would be 7 and
    // 10.
    EXPECT_EQ(texts(f, 5, 2), (Texts{"6", "8"}));
}

TEST(Expression, StringColumnsAreLeftAlone)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    Document d;
    d.sheet.setText(5, 1, "String");
    column(d, 4, {"1", "2"});
    column(d, 5, {"a", "b"});
    d.selection.selectCells(4, 3, 5, 4);
    // A selected "String" column is passed over without failing the evaluation, and the other
    // column is still computed.
    ASSERT_TRUE(expression::evaluateExpression(d, "x+1"));
    EXPECT_EQ(texts(d, 4, 2), (Texts{"2", "3"}));
    EXPECT_EQ(texts(d, 5, 2), (Texts{"a", "b"}));
}

TEST(Expression, RandomAndNormalDrawFromTheirGenerators)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    base::setDecimalSeparator('.');
    Document d;
    column(d, 4, {"0", "0"});
    column(d, 5, {"0", "0"});
    d.selection.selectCells(4, 3, 4, 4);
    // Both generators and the spare normal value are put into a known state, and the same three
    // calls come again before the comparison. Leaving one out would start the two runs from
    // different states.
    base::platformRandom().setSeed(7);
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    ASSERT_TRUE(expression::evaluateExpression(d, "random"));
    d.selection.selectCells(5, 3, 5, 4);
    ASSERT_TRUE(expression::evaluateExpression(d, "normal"));
    base::platformRandom().setSeed(7);
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
    // The expected values are drawn in the order the expressions used them: one draw per row from
    // the top, first "random", then "normal".
    for (int row : {3, 4})
        EXPECT_EQ(d.sheet.text(4, row), base::formatGeneral(base::platformRandom().randomReal(), 15));
    for (int row : {3, 4})
        EXPECT_EQ(d.sheet.text(5, row), base::formatGeneral(numlib::randomnormal(), 15));
}

TEST(Expression, AnEmptySelectedColumnIsATargetForEverySelectedRow)
{
    base::setDecimalSeparator('.');
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    Document d;
    d.sheet.setText(4, 2, "a");
    column(d, 4, {"1", "2", "?"});
    // Needed for the undo below, which has to bring back a sheet whose column 5 is still empty.
    d.undosave(false);
    // Only the empty column: i counts the rows, %a reads its row, x is 0.
    d.selection.selectCells(5, 3, 5, 5);
    ASSERT_TRUE(expression::evaluateExpression(d, "%a*10+i+x"));
    // 1 * 10 + 1 + 0 is 11 and 2 * 10 + 2 + 0 is 22. The third row reads "?" from column a, and
    // the result is missing too.
    EXPECT_EQ(texts(d, 5, 3), (Texts{"11", "22", "?"}));
    EXPECT_TRUE(sink.texts().empty());
    d.undo();
    EXPECT_EQ(texts(d, 5, 3), (Texts{"", "", ""}));

    // Beside a filled column: both are written; a "String" column stays empty.
    d.sheet.setText(6, 1, "String");
    d.selection.selectCells(4, 3, 6, 4);
    ASSERT_TRUE(expression::evaluateExpression(d, "x+1"));
    // Row 5 is outside this selection, so its "?" was not touched.
    EXPECT_EQ(texts(d, 4, 3), (Texts{"2", "3", "?"}));
    EXPECT_EQ(texts(d, 5, 2), (Texts{"1", "1"}));
    EXPECT_EQ(texts(d, 6, 2), (Texts{"", ""}));
    EXPECT_TRUE(sink.texts().empty());
}

// Runs each expression twice, with the parser reading values as it parses and as a compiled
// program, and requires the same value, error flag and number of reads. The texts include
// operators whose operands could be fetched in another order, and malformed parts such as "1E+"
// and "!" that are math errors in themselves.
TEST(Expression, CompiledFormGivesTheParsersValuesErrorsAndReadingOrder)
{
    using expression::Var;
    const char* texts[] = {"sqrt(x)*2+u",
                           "x-u/d+x^2",
                           "-x^2 mod 3*u",
                           "ln(x-u)+abs(-d)",
                           "(x+u)*(d-x)/(u-u)",
                           "2^x^u",
                           "sin(x)+cos(u)+atan(d)+asin(x/100)",
                           "exp(x*200)",
                           "round(x/3)+trunc(u/7)+sqr(d)",
                           "1E+ + x",
                           "!+x",
                           "%B*2+x",
                           "2--x",
                           "((((x))))+(u)",
                           "x mod 0.4",
                           "7 MOD u * 2",
                           "2147483647*x"};
    for (const char* text : texts) {
        expression::MathParser parser;
        // Stands in for the sheet's column lookup: "B" is column 5, and -1 means the name is
        // unknown.
        parser.setInput(text, [](std::string_view name) { return name == "B" ? 5 : -1; });
        expression::Program program;
        ASSERT_TRUE(parser.compile(program)) << text;
        // The bases cover a fraction, a negative value, zero and a size whose square overflows. At
        // 1e200 adding the read count changes nothing in a double, so there only the number of
        // reads can show a difference.
        for (const double base : {2.5, -3.0, 0.0, 1e200})
            for (const bool missingU : {false, true}) {
                // Each read gives the next value, so a different reading order gives other values.
                int reads = 0;
                // At base 2.5 the reads give 2.5, 3.5, 4.5 and so on, whichever variable is asked
                // for. A missing u still uses up its turn, so the later values stay in step.
                const auto read = [&](const expression::Token& t, bool& mathError) {
                    double v = base + reads++;
                    if (t.var == Var::U && missingU)
                        v = MISSING;
                    // Raises an error from the reading side at base -3 for the one text with a
                    // named column; both forms have to pass it on.
                    if (t.var == Var::Column && base < 0)
                        mathError = true;
                    return v;
                };
                parser.Parse(read);
                // read counts through a reference to reads, so the count is saved and set back to
                // 0 to give the program the same values from the start.
                const int parserReads = reads;
                reads = 0;
                bool mathError = false;
                const double value = program.run(read, mathError);
                const std::string where = std::string(text) + " at " + std::to_string(base);
                EXPECT_EQ(mathError, parser.MathError) << where;
                // An exact comparison, with no tolerance: both forms have to do the same
                // arithmetic in the same order. A NaN would fail it, as it is not equal to itself.
                EXPECT_EQ(value, parser.ParseValue) << where;
                EXPECT_EQ(reads, parserReads) << where;
            }
    }
}
