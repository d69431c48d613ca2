// Script values: conversions with either decimal separator, rounding half to
// even, arrays shared until written, and arithmetic that fails with a message
// instead of giving a non-finite value.
#include "scripting/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using scripting::Bound;
using scripting::Op;
using scripting::Value;
using scripting::ValueKind;

// The result of f, or "error: message".
std::string attempt(const std::function<std::string()>& f)
{
    // Only RuntimeError is turned into text, so another exception type leaves attempt and fails
    // the running test. This lets one table column hold both results and messages.
    try {
        return f();
    } catch (const scripting::RuntimeError& e) {
        return std::string("error: ") + e.what();
    }
}

std::string realText(double x)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

// A value as kind and payload: "Integer 3", "Real 2.5", "String 'ab'".
std::string described(const Value& v)
{
    // The kind is part of the text so that equal payloads of different kinds stay distinct:
    // "Integer 3" is not "Real 3". The payload is read directly, without the conversions under
    // test. The switch has no default, which lets a compiler warn when a new kind has no case.
    switch (v.kind()) {
    case ValueKind::Unassigned:
        return "Unassigned";
    case ValueKind::Null:
        return "Null";
    case ValueKind::Integer:
        return "Integer " + std::to_string(v.integer());
    case ValueKind::Real:
        return "Real " + realText(v.real());
    case ValueKind::Boolean:
        return v.boolean() ? "Boolean True" : "Boolean False";
    case ValueKind::String:
        return "String '" + v.string() + "'";
    case ValueKind::Array:
        return "Array";
    case ValueKind::Object:
        return "Object";
    }
    // Reached only when the kind matches none of the cases.
    return "?";
}

// A minimal host object, enough to make an object value for the mismatch rows and for comparing
// objects by identity.
struct Thing : scripting::HostObject {
    std::string className() const override { return "TButton"; }
};

// Builds a new array at each call, so two calls give equal contents in separately made values.
Value anArray()
{
    return Value::fromList({Value(1), Value(2)});
}

TEST(ScriptValue, ConvertsEveryKindToEveryOther)
{
    // One value with its separator and the expected outcome of the four conversions. An expected
    // outcome may be a result or an "error: " text, as attempt gives it.
    struct Row {
        Value value;
        char separator;
        const char* text;
        const char* real;
        const char* integer;
        const char* boolean;
    };
    const char* null = "error: Invalid use of Null";
    const char* mismatch = "error: Type mismatch";
    // Text keeps 15 significant digits, so 0.1 + 0.2 becomes 0.3, while the real column shows the
    // stored value. Truth is not decided by way of the integer: -0.125 rounds to 0 yet is True,
    // and 1e20 overflows as an integer yet is True. A string is its own text unchanged, as " -12 "
    // shows with its spaces, though reading it as a number ignores them. "tRUE" and "False" are
    // accepted as Booleans in either case but never as numbers.
    const Row rows[] = {
        {Value(), '.', "", "0", "0", "False"},
        {Value::null(), '.', null, null, null, null},
        {Value(42), '.', "42", "42", "42", "True"},
        {Value(-7), ',', "-7", "-7", "-7", "True"},
        {Value(0), '.', "0", "0", "0", "False"},
        {Value(std::numeric_limits<std::int64_t>::min()), '.', "-9223372036854775808", "-9.2233720368547758e+18",
         "-9223372036854775808", "True"},
        {Value(2.5), '.', "2.5", "2.5", "2", "True"},
        {Value(2.5), ',', "2,5", "2.5", "2", "True"},
        {Value(-0.125), ',', "-0,125", "-0.125", "0", "True"},
        {Value(0.1 + 0.2), '.', "0.3", "0.30000000000000004", "0", "True"},
        {Value(1.0 / 3.0), ',', "0,333333333333333", "0.33333333333333331", "0", "True"},
        {Value(1e20), '.', "1E20", "1e+20", "error: Integer overflow", "True"},
        {Value(1.5e-7), ',', "1,5E-7", "1.4999999999999999e-07", "0", "True"},
        {Value(0.0), '.', "0", "0", "0", "False"},
        {Value(true), '.', "True", "1", "1", "True"},
        {Value(false), ',', "False", "0", "0", "False"},
        {Value("3.25"), '.', "3.25", "3.25", "3", "True"},
        {Value("3,25"), ',', "3,25", "3.25", "3", "True"},
        {Value("3,25"), '.', "3,25", "error: '3,25' is not a valid number", "error: '3,25' is not a valid number",
         "error: '3,25' is not a valid number"},
        {Value(" -12 "), '.', " -12 ", "-12", "-12", "True"},
        {Value("2.5E2"), '.', "2.5E2", "250", "250", "True"},
        {Value("0"), '.', "0", "0", "0", "False"},
        {Value("abc"), '.', "abc", "error: 'abc' is not a valid number", "error: 'abc' is not a valid number",
         "error: 'abc' is not a valid number"},
        {Value(""), '.', "", "error: '' is not a valid number", "error: '' is not a valid number",
         "error: '' is not a valid number"},
        {Value("tRUE"), '.', "tRUE", "error: 'tRUE' is not a valid number", "error: 'tRUE' is not a valid number",
         "True"},
        {Value("False"), ',', "False", "error: 'False' is not a valid number", "error: 'False' is not a valid number",
         "False"},
        {anArray(), '.', mismatch, mismatch, mismatch, mismatch},
        {Value(std::make_shared<Thing>()), '.', mismatch, mismatch, mismatch, mismatch},
    };
    // The separator goes into all four conversions because strings are parsed with it too: "3,25"
    // is 3.25 with ',' and an error with '.'. The real column is printed by realText, so it has a
    // point whichever separator the row uses.
    for (const Row& r : rows) {
        const std::string where = described(r.value) + " with '" + r.separator + "'";
        EXPECT_EQ(attempt([&] { return r.value.toText(r.separator); }), r.text) << where;
        EXPECT_EQ(attempt([&] { return realText(r.value.toReal(r.separator)); }), r.real) << where;
        EXPECT_EQ(attempt([&] { return std::to_string(r.value.toInteger(r.separator)); }), r.integer) << where;
        EXPECT_EQ(attempt([&] { return std::string(r.value.toBoolean(r.separator) ? "True" : "False"); }), r.boolean)
            << where;
    }
}

TEST(ScriptValue, RoundsRealsHalfToEven)
{
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 1e15 + 0.5 is an exact tie in a
    // double and goes down to the even number. 4503599627370497 is 2^52 + 1, where doubles have no
    // fraction left; adding 0.5 and taking the floor would turn it into 4503599627370498. 9.2e18
    // still fits below 2^63, about 9.22e18, and 9.3e18 does not.
    const std::pair<double, const char*> rows[] = {{2.5, "2"},
                                                   {3.5, "4"},
                                                   {2.6, "3"},
                                                   {0.5, "0"},
                                                   {1.5, "2"},
                                                   {-0.5, "0"},
                                                   {-2.5, "-2"},
                                                   {-3.5, "-4"},
                                                   {-2.6, "-3"},
                                                   {4.499999999999999, "4"},
                                                   {1e15 + 0.5, "1000000000000000"},
                                                   {4503599627370497.0, "4503599627370497"},
                                                   {9.2e18, "9200000000000000000"},
                                                   {9.3e18, "error: Integer overflow"},
                                                   {-9.3e18, "error: Integer overflow"}};
    for (const auto& row : rows) {
        const double x = row.first;
        EXPECT_EQ(attempt([x] { return std::to_string(scripting::roundToInteger(x)); }), row.second) << realText(x);
    }
}

TEST(ScriptValue, DeclaredTypesGiveTheirZeroValues)
{
    // Type names match in any case, and the narrower integer and real names share the one Integer
    // or Real kind. A char starts as an empty string. A name that is no basic type, such as
    // TButton, starts Unassigned like a variant.
    const std::pair<const char*, const char*> rows[] = {
        {"Integer", "Integer 0"},  {"int64", "Integer 0"},   {"CARDINAL", "Integer 0"}, {"byte", "Integer 0"},
        {"word", "Integer 0"},     {"real", "Real 0"},       {"Double", "Real 0"},      {"single", "Real 0"},
        {"extended", "Real 0"},    {"string", "String ''"},  {"char", "String ''"},     {"Boolean", "Boolean False"},
        {"variant", "Unassigned"}, {"TButton", "Unassigned"}};
    for (const auto& [name, zero] : rows)
        EXPECT_EQ(described(scripting::zeroValue(scripting::baseTypeFromName(name))), zero) << name;
}

TEST(ScriptValue, ArraysHaveTheirBounds)
{
    const Value list = Value::fromList({Value(1), Value("b"), Value(2.5)});
    EXPECT_EQ(list.dimensions(), 1);
    EXPECT_EQ(list.bound(1).low, 1);
    EXPECT_EQ(list.bound(1).high, 3);
    // An element is addressed by a list with one index for each dimension, even when there is only
    // one.
    const std::int64_t second[] = {2};
    EXPECT_EQ(described(list.element(second)), "String 'b'");
    // An empty list has a high bound of 0, so a loop from 1 to the high bound runs no times.
    EXPECT_EQ(Value::fromList({}).bound(1).high, 0);

    // array[0..2, -1..1] of real
    const Value declared = Value::makeArray({{0, 2}, {-1, 1}}, scripting::zeroValue(scripting::BaseType::Real));
    // Dimensions are numbered from 1, while their bounds may start at 0 or below. Both bounds are
    // included, so 0..2 by -1..1 holds 3 * 3 = 9 elements.
    EXPECT_EQ(declared.dimensions(), 2);
    EXPECT_EQ(declared.bound(2).low, -1);
    EXPECT_EQ(declared.elementCount(), 9u);
    const std::int64_t corner[] = {0, -1};
    EXPECT_EQ(described(declared.element(corner)), "Real 0");

    Value cube = Value::makeArray({{1, 2}, {1, 3}, {1, 4}});
    EXPECT_EQ(cube.dimensions(), 3);
    EXPECT_EQ(cube.bound(3).high, 4);
    EXPECT_EQ(cube.elementCount(), 24u);
    // every element has its own place
    for (std::int64_t i = 1; i <= 2; ++i)
        for (std::int64_t j = 1; j <= 3; ++j)
            for (std::int64_t k = 1; k <= 4; ++k) {
                // Each cell gets a number that spells its own indices, so {2, 3, 1} must hold 231.
                // Three cells are written after that one, and a clash with them would show in the
                // value read back.
                const std::int64_t at[] = {i, j, k};
                cube.elementForWrite(at) = Value(100 * i + 10 * j + k);
            }
    const std::int64_t at[] = {2, 3, 1};
    EXPECT_EQ(described(cube.element(at)), "Integer 231");

    // Each index is held against the bounds of its own dimension: 3 is above 1..2 in the first,
    // and 0 is below 1..3 in the second.
    const std::int64_t beyond[] = {3, 1, 1};
    const std::int64_t below[] = {1, 0, 1};
    const std::int64_t two[] = {1, 1};
    EXPECT_EQ(attempt([&] { return described(cube.element(beyond)); }), "error: Array index out of bounds");
    EXPECT_EQ(attempt([&] { return described(cube.element(below)); }), "error: Array index out of bounds");
    // A wrong count of indices has its own message, apart from an index out of bounds.
    EXPECT_EQ(attempt([&] { return described(cube.element(two)); }), "error: Wrong number of array indices");
    EXPECT_EQ(attempt([&] { return std::to_string(Value(3).dimensions()); }), "error: Array expected");
    EXPECT_EQ(attempt([&] { return std::to_string(cube.bound(4).low); }), "error: Invalid array dimension");
    EXPECT_EQ(attempt([] {
                  return described(Value::makeArray(std::vector<Bound>(9, Bound{1, 1})));
              }),
              "error: An array has 1 to 8 dimensions");
    EXPECT_EQ(attempt([] { return described(Value::makeArray(std::vector<Bound>(8, Bound{1, 1}))); }), "Array");
    // The high bound here is two below the low one, unlike the empty list above, whose high bound
    // is just one below its first index.
    EXPECT_EQ(attempt([] { return described(Value::makeArray({{1, -1}})); }), "error: Invalid array bounds");
    // This asks for 2^40 * 2^40 = 2^80 elements. The product wraps to 0 in 64 bits, so the size
    // must be checked while it is being multiplied, not afterwards.
    EXPECT_EQ(attempt([] {
                  return described(Value::makeArray({{1, 1LL << 40}, {1, 1LL << 40}}));
              }),
              "error: Out of memory");
}

TEST(ScriptValue, ArraysAreCopiedOnlyWhenWritten)
{
    Value a = Value::makeArray({{1, 3}}, Value(0));
    Value b = a;
    EXPECT_TRUE(b.sharesStorageWith(a));
    const std::int64_t two[] = {2};
    // Asking for an element to write is what separates b from a; the reference then points into
    // b's own storage, and a keeps its 0.
    b.elementForWrite(two) = Value(5);
    EXPECT_FALSE(b.sharesStorageWith(a));
    EXPECT_EQ(described(a.element(two)), "Integer 0");
    EXPECT_EQ(described(b.element(two)), "Integer 5");

    // an array inside an array: writing through a copy leaves the original
    Value outer = Value::fromList({Value::fromList({Value(1), Value(2)})});
    Value copy = outer;
    const std::int64_t one[] = {1};
    // Separating the outer array alone is not enough, because its copied element still shares the
    // inner array with the original. The second elementForWrite separates that one too; without it
    // the "x" would also appear in outer.
    copy.elementForWrite(one).elementForWrite(two) = Value("x");
    EXPECT_EQ(described(outer.element(one).element(two)), "Integer 2");
    EXPECT_EQ(described(copy.element(one).element(two)), "String 'x'");

    // a 1,000 x 1,000 array copied 1,000 times shares one storage
    const Value big = Value::makeArray({{1, 1000}, {1, 1000}}, Value(1.5));
    // Real copies would hold 1,000 times 1,000,000 elements, so sharing is what makes this step
    // affordable.
    std::vector<Value> copies(1000, big);
    for (const Value& c : copies)
        ASSERT_TRUE(c.sharesStorageWith(big));
    const std::int64_t corner[] = {1000, 1000};
    // One write separates the written copy only: its neighbour still shares with big, and big
    // keeps 1.5 in that corner.
    copies[7].elementForWrite(corner) = Value(2.5);
    EXPECT_FALSE(copies[7].sharesStorageWith(big));
    EXPECT_TRUE(copies[8].sharesStorageWith(big));
    EXPECT_EQ(described(big.element(corner)), "Real 1.5");
}

TEST(ScriptValue, OperatorsGiveValuesOrTheirErrors)
{
    // The limits probe results that don't fit. minInt div -1 would be 2^63 and overflows, yet
    // minInt mod -1 is simply 0. 3037000500 squared is just above 2^63 - 1. Comparing maxInt with
    // maxInt - 1 must stay in integers, since both become the same double.
    const std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
    const std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
    struct Row {
        Op op;
        Value a;
        Value b;
        const char* result;
    };
    // Integer operators round their operands first: 7.6 div 2 is 8 div 2 = 4, and 5 mod 0.4
    // divides by 0. Division cuts toward zero and the remainder follows the dividend, so -7 gives
    // -3 and -1. Shifting right fills with zeros, leaving 15 from -1 by 60, and a shift by 64 acts
    // as one by 0. Null may be tested for equality, but ordering it is an error. Underflow gives 0
    // and is no failure.
    const Row rows[] = {
        // Unassigned is 0 in arithmetic and '' in concatenation
        {Op::Add, Value(), Value(1), "Integer 1"},
        {Op::Add, Value(""), Value(), "String ''"},
        {Op::Add, Value(), Value("ab"), "String 'ab'"},
        {Op::Add, Value(), Value(), "Integer 0"},
        {Op::Multiply, Value(), Value(2.5), "Real 0"},
        // strings join; text beside a number is read as a number
        {Op::Add, Value("a"), Value("b"), "String 'ab'"},
        {Op::Add, Value("2"), Value(3), "Real 5"},
        {Op::Multiply, Value("x"), Value(2), "error: 'x' is not a valid number"},
        // integers stay integers; '/' is real
        {Op::Multiply, Value(2), Value(3), "Integer 6"},
        {Op::Multiply, Value(2), Value(1.5), "Real 3"},
        {Op::Subtract, Value(true), Value(3), "Integer -2"},
        {Op::Divide, Value(7), Value(2), "Real 3.5"},
        {Op::IntDiv, Value(7), Value(2), "Integer 3"},
        {Op::IntDiv, Value(-7), Value(2), "Integer -3"},
        {Op::Mod, Value(-7), Value(2), "Integer -1"},
        {Op::IntDiv, Value(7.6), Value(2), "Integer 4"},
        {Op::Mod, Value(minInt), Value(-1), "Integer 0"},
        // failures, never a non-finite value
        {Op::Divide, Value(1), Value(0), "error: Division by zero"},
        {Op::Divide, Value(-1.5), Value(0.0), "error: Division by zero"},
        {Op::Divide, Value(0), Value(0.0), "error: Invalid floating point operation"},
        {Op::IntDiv, Value(1), Value(0), "error: Division by zero"},
        {Op::Mod, Value(5), Value(0.4), "error: Division by zero"},
        {Op::Multiply, Value(1e308), Value(10), "error: Floating point overflow"},
        {Op::Add, Value(1.7e308), Value(1.7e308), "error: Floating point overflow"},
        {Op::Subtract, Value(-1.7e308), Value(1.7e308), "error: Floating point overflow"},
        {Op::Divide, Value(1e300), Value(1e-300), "error: Floating point overflow"},
        {Op::Multiply, Value(1e-300), Value(1e-300), "Real 0"},
        {Op::Add, Value(maxInt), Value(1), "error: Integer overflow"},
        {Op::Subtract, Value(minInt), Value(1), "error: Integer overflow"},
        {Op::Multiply, Value(std::int64_t(3037000500)), Value(std::int64_t(3037000500)), "error: Integer overflow"},
        {Op::IntDiv, Value(minInt), Value(-1), "error: Integer overflow"},
        {Op::IntDiv, Value(1e19), Value(2), "error: Integer overflow"},
        {Op::Add, Value::null(), Value(1), "error: Invalid use of Null"},
        {Op::Add, Value("a"), Value::null(), "error: Invalid use of Null"},
        {Op::Add, anArray(), Value(1), "error: Type mismatch"},
        // logical on Booleans, bitwise on integers
        {Op::And, Value(true), Value(false), "Boolean False"},
        {Op::Or, Value(true), Value(false), "Boolean True"},
        {Op::Xor, Value(true), Value(true), "Boolean False"},
        {Op::And, Value(6), Value(3), "Integer 2"},
        {Op::Or, Value(6), Value(3), "Integer 7"},
        {Op::Xor, Value(6), Value(3), "Integer 5"},
        {Op::Shl, Value(1), Value(4), "Integer 16"},
        {Op::Shr, Value(-1), Value(60), "Integer 15"},
        {Op::Shl, Value(1), Value(64), "Integer 1"},
        // comparisons
        {Op::Greater, Value("b"), Value("a"), "Boolean True"},
        {Op::Less, Value("B"), Value("a"), "Boolean True"},
        {Op::Equal, Value("10"), Value(10), "Boolean True"},
        {Op::Less, Value(2), Value(2.5), "Boolean True"},
        {Op::LessEqual, Value(maxInt), Value(maxInt - 1), "Boolean False"},
        {Op::GreaterEqual, Value(), Value(0), "Boolean True"},
        {Op::Equal, Value(), Value(""), "Boolean True"},
        {Op::NotEqual, Value(true), Value(false), "Boolean True"},
        {Op::Equal, Value::null(), Value::null(), "Boolean True"},
        {Op::Equal, Value::null(), Value(1), "Boolean False"},
        {Op::NotEqual, Value::null(), Value(1), "Boolean True"},
        {Op::Less, Value::null(), Value(1), "error: Invalid use of Null"},
        {Op::Equal, anArray(), anArray(), "error: Type mismatch"},
        {Op::Less, Value("abc"), Value(1), "error: 'abc' is not a valid number"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(attempt([&] { return described(scripting::binaryOp(r.op, r.a, r.b, '.')); }), r.result)
            << described(r.a) << " " << scripting::opText(r.op) << " " << described(r.b);

    // Objects are equal only when they are the same object; two Things with the same class name
    // differ.
    const auto object = std::make_shared<Thing>();
    EXPECT_EQ(described(scripting::binaryOp(Op::Equal, Value(object), Value(object), '.')), "Boolean True");
    EXPECT_EQ(described(scripting::binaryOp(Op::Equal, Value(object), Value(std::make_shared<Thing>()), '.')),
              "Boolean False");
    EXPECT_EQ(described(scripting::binaryOp(Op::Add, Value("1,5"), Value(1), ',')), "Real 2.5");

    // Not flips a Boolean logically and an integer bit by bit, so not 0 is -1. Plus reads text as
    // a number, turning "4" into Real 4. Negating minInt overflows because its positive
    // counterpart doesn't fit.
    const std::pair<Op, Value> unary[] = {
        {Op::Negate, Value(3)},      {Op::Negate, Value(2.5)},    {Op::Negate, Value()},
        {Op::Negate, Value(minInt)}, {Op::Negate, Value::null()}, {Op::Not, Value(true)},
        {Op::Not, Value(0)},         {Op::Plus, Value("4")},      {Op::Not, Value("x")}};
    // Paired with unary by position, and the loop takes its length from unary, so an added operand
    // needs its result at the same place here.
    const char* expected[] = {
        "Integer -3",    "Real -2.5",  "Integer 0", "error: Integer overflow",         "error: Invalid use of Null",
        "Boolean False", "Integer -1", "Real 4",    "error: 'x' is not a valid number"};
    for (std::size_t i = 0; i < std::size(unary); ++i)
        EXPECT_EQ(attempt([&] { return described(scripting::unaryOp(unary[i].first, unary[i].second, '.')); }),
                  expected[i]);
}

TEST(ScriptValue, StringsAreIndexedByCharacterFromOne)
{
    // The accented letter takes two bytes in UTF-8, so the string has six bytes but five
    // characters.
    std::string s = "h\xc3\xa9llo"; // héllo
    EXPECT_EQ(scripting::characterCount(s), 5u);
    EXPECT_EQ(scripting::characterAt(s, 2), "\xc3\xa9");
    EXPECT_EQ(scripting::characterAt(s, 5), "o");
    // A replacement may differ in byte length: two bytes become one here, and below one byte
    // becomes three, so the text after it has to move.
    scripting::setCharacterAt(s, 2, "e");
    EXPECT_EQ(s, "hello");
    scripting::setCharacterAt(s, 1, "\xe2\x82\xac");
    // The literal is split because the 'e' of "ello" is a hex digit and would be read as part of
    // the \xac escape.
    EXPECT_EQ(s, "\xe2\x82\xac"
                 "ello");
    // The string now has seven bytes but still five characters, so 6 is out of bounds although a
    // byte exists there.
    for (std::int64_t bad : {0, 6, -1})
        EXPECT_EQ(attempt([&] { return scripting::characterAt(s, bad); }), "error: Index out of bounds") << bad;
}

} // namespace
