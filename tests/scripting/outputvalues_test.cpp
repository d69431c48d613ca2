// How the output routines read script values: textout's lines, data vectors,
// matrices and colour numbers, with the errors a wrong shape gives.

#include "scripting/outputvalues.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace outputvalues_test {

using scripting::Value;

Value vectorOf(std::vector<Value> items)
{
    return Value::fromList(std::move(items));
}

// Builds an array with bounds 1..m and 1..n. The first row sets the width, so rows must not be
// empty and no row may be shorter than the first. The C++ rows count from 0, hence the i - 1 and j
// - 1 below.
Value matrixOf(const std::vector<std::vector<double>>& rows)
{
    const auto m = static_cast<std::int64_t>(rows.size());
    const auto n = static_cast<std::int64_t>(rows.front().size());
    Value a = Value::makeArray({{1, m}, {1, n}}, Value(0.0));
    for (std::int64_t i = 1; i <= m; ++i)
        for (std::int64_t j = 1; j <= n; ++j)
            a.elementForWrite(std::array{i, j}) = Value(rows[i - 1][j - 1]);
    return a;
}

TEST(OutputValues, TextoutLines)
{
    struct Case {
        const char* what;
        Value x;
        char separator;
        std::vector<std::string> lines;
    };
    // A matrix row keeps its trailing TAB: {1, 2.5} gives "1\t2.5\t". The empty vector has bounds
    // 1..0 and gives no lines at all, not one empty line.
    const std::vector<Case> cases = {
        {"three reals", vectorOf({Value(1.5), Value(2.0), Value(-0.25)}), '.', {"1.5", "2", "-0.25"}},
        {"integers and text in a vector read as reals", vectorOf({Value(3), Value("4.5")}), '.', {"3", "4.5"}},
        {"2 x 2 matrix, a TAB after every element", matrixOf({{1, 2.5}, {3, 4}}), '.', {"1\t2.5\t", "3\t4\t"}},
        {"a text", Value("hello world"), '.', {"hello world"}},
        {"the missing value", Value(2147483647.0), '.', {"2147483647"}},
        {"the missing value in a vector", vectorOf({Value(2147483647.0)}), '.', {"2147483647"}},
        {"comma separator", vectorOf({Value(0.5)}), ',', {"0,5"}},
        {"fifteen digits", Value(1.0 / 3.0), '.', {"0.333333333333333"}},
        {"empty vector", Value::makeArray({{1, 0}}), '.', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scripting::textoutLines(c.x, c.separator), c.lines) << c.what;
}

TEST(OutputValues, DataVectorsAndMatrices)
{
    // Slot 0 is filler holding 0, so three items come back as four entries with the first item at
    // index 1.
    const TarrayE fromVector = scripting::dataVector(vectorOf({Value(3.0), Value(1), Value(2.0)}), '.');
    EXPECT_EQ(fromVector, (std::vector<double>{0, 3, 1, 2}));
    // A matrix gives its first column.
    const TarrayE fromMatrix = scripting::dataVector(matrixOf({{1, 9}, {2, 8}, {5, 7}}), '.');
    EXPECT_EQ(fromMatrix, (std::vector<double>{0, 1, 2, 5}));

    const TarrayDD a = scripting::matrixArgument(matrixOf({{1, 2, 3}, {4, 5, 6}}), '.');
    // Index 0 exists in both directions, so the 2 x 3 matrix has length 3 and row length 4, and
    // its last element, 6, sits at a[2][3].
    ASSERT_EQ(a.length(), 3);
    ASSERT_EQ(a.rowlength(), 4);
    EXPECT_EQ(a[1][1], 1.0);
    EXPECT_EQ(a[2][3], 6.0);

    // Wrong shapes are run-time errors with the engine's wording.
    struct Bad {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const std::vector<Bad> bad = {
        {"a real as a data vector", [] { scripting::dataVector(Value(1.0), '.'); }, "Variant is not an array"},
        {"a vector as a matrix", [] { scripting::matrixArgument(vectorOf({Value(1.0)}), '.'); },
         "Wrong number of array indices"},
        {"a text element", [] { scripting::dataVector(vectorOf({Value("x")}), '.'); }, "'x' is not a valid"},
        {"past the end", [] { scripting::realElement(vectorOf({Value(1.0)}), 2, '.'); }, "Array index out of bounds"},
    };
    for (const Bad& b : bad) {
        // The failure line is reached only when the call returns normally. An exception of another
        // type is not caught here and fails the test.
        try {
            b.call();
            ADD_FAILURE() << b.what << ": no error";
        } catch (const scripting::RuntimeError& e) {
            // The message is matched as a substring, so a case can list just the fixed part, such
            // as "'x' is not a valid".
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << b.what << ": " << e.what();
        }
    }
}

TEST(OutputValues, ColourNumbers)
{
    // The bytes run alpha, red, green, blue, so 1 gives 0xFFFF0000, opaque red. The numbers tried
    // outside 1..7, namely -1, 0, 8 and 9, give opaque black.
    const std::vector<std::pair<std::int64_t, std::uint32_t>> cases = {
        {0, 0xFF000000u}, {1, 0xFFFF0000u}, {2, 0xFF0000FFu}, {3, 0xFF008000u}, {4, 0xFF800080u}, {5, 0xFFFFFF00u},
        {6, 0xFF808080u}, {7, 0xFFA52A2Au}, {8, 0xFF000000u}, {9, 0xFF000000u}, {-1, 0xFF000000u}};
    for (const auto& [k, argb] : cases)
        EXPECT_EQ(scripting::inttocolor(k), argb) << k;
}

} // namespace outputvalues_test
