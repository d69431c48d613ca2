// The built-in routines of scripts: arithmetic, text, conversions, variant
// arrays, the platform generator and the dialog routines through the host.
#include "scripting/builtins.h"

#include "scripting/interpreter.h"

#include "base/platformrandom.h"
#include "base/textcodec.h"

#include <cmath>
#include <limits>

namespace scripting {

namespace {

using Args = std::span<const Value>;

// The error carries only its text. callHost in callnodes.h sets the position of the call when the
// error passes through it. Being noreturn, it can end a branch that has no value to return.
[[noreturn]] void raise(const std::string& message)
{
    throw RuntimeError(message);
}

// Keeps NaN and infinity out of script values by raising instead: the square root of -1 is NaN and
// reports an invalid operation, Exp(1000) is infinite and reports an overflow.
Value realResult(double x)
{
    if (std::isnan(x))
        raise("Invalid floating point operation");
    if (std::isinf(x))
        raise("Floating point overflow");
    return Value(x);
}

// Reads a[i] without checking the count, as the other argument helpers do, so callers must keep
// within the minimum given in kBuiltins or test the size first. The run's separator is used when a
// value that is not a real is converted.
double realArg(Args a, std::size_t i, RunState& s)
{
    return a[i].kind() == ValueKind::Real ? a[i].real() : a[i].toReal(s.separator());
}

std::int64_t integerArg(Args a, std::size_t i, RunState& s)
{
    return a[i].kind() == ValueKind::Integer ? a[i].integer() : a[i].toInteger(s.separator());
}

std::string textArg(Args a, std::size_t i, RunState& s)
{
    return a[i].toText(s.separator());
}

// The byte offset of the character with the 0-based index (the text's size
// past the end).
std::size_t byteOffset(std::string_view text, std::size_t character)
{
    // Counts the bytes that start a character and skips UTF-8 continuation bytes, whose top bits
    // are 10. With a two-byte é followed by a, character 1 is at offset 2.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (seen++ == character)
            return i;
    }
    return text.size();
}

std::int64_t truncated(double x)
{
    // Casting a double outside the 64-bit range is undefined, so it is refused first. The test is
    // negated because NaN fails both comparisons and must be refused too.
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0))
        raise("Integer overflow");
    return static_cast<std::int64_t>(x);
}

Value fnAbs(Args a, RunState& s)
{
    if (a[0].kind() == ValueKind::Integer) {
        // The lowest integer has no positive counterpart in 64 bits, so negating it would
        // overflow.
        if (a[0].integer() == std::numeric_limits<std::int64_t>::min())
            raise("Integer overflow");
        return Value(a[0].integer() < 0 ? -a[0].integer() : a[0].integer());
    }
    return Value(std::fabs(realArg(a, 0, s)));
}

Value fnSqr(Args a, RunState& s)
{
    if (a[0].kind() == ValueKind::Integer) {
        std::int64_t r = 0;
        // The product is checked as it is formed. An integer square that does not fit raises an
        // error and does not turn into a real.
        if (__builtin_mul_overflow(a[0].integer(), a[0].integer(), &r))
            raise("Integer overflow");
        return Value(r);
    }
    const double x = realArg(a, 0, s);
    return realResult(x * x);
}

Value fnSqrt(Args a, RunState& s)
{
    return realResult(std::sqrt(realArg(a, 0, s)));
}
Value fnSin(Args a, RunState& s)
{
    return realResult(std::sin(realArg(a, 0, s)));
}
Value fnCos(Args a, RunState& s)
{
    return realResult(std::cos(realArg(a, 0, s)));
}
Value fnArcTan(Args a, RunState& s)
{
    return realResult(std::atan(realArg(a, 0, s)));
}
Value fnExp(Args a, RunState& s)
{
    return realResult(std::exp(realArg(a, 0, s)));
}
Value fnLn(Args a, RunState& s)
{
    const double x = realArg(a, 0, s);
    // Zero has to be stopped here: its logarithm is minus infinity, which realResult would report
    // as an overflow. The negated test catches NaN as well.
    if (!(x > 0))
        raise("Invalid floating point operation");
    return realResult(std::log(x));
}

Value fnTrunc(Args a, RunState& s)
{
    // Integers are returned untouched, because a trip through double would lose digits above 2^53.
    if (a[0].kind() == ValueKind::Integer)
        return a[0];
    return Value(truncated(realArg(a, 0, s)));
}

Value fnRound(Args a, RunState& s)
{
    if (a[0].kind() == ValueKind::Integer)
        return a[0];
    return Value(roundToInteger(realArg(a, 0, s)));
}

Value fnInt(Args a, RunState& s)
{
    // Drops the fraction towards zero but keeps the result a real, unlike Trunc: -2.7 gives -2.0.
    return Value(std::trunc(realArg(a, 0, s)));
}

Value fnFrac(Args a, RunState& s)
{
    const double x = realArg(a, 0, s);
    // The fraction keeps the sign of the argument: -2.75 gives -0.75.
    return Value(x - std::trunc(x));
}

// A draw holds the lease on the platform generator for its length; the
// script never waits for a worker that holds it.
template <typename F>
Value withGenerator(F&& draw)
{
    base::PlatformRandom& g = base::platformRandom();
    // tryAcquire reports at once whether the lease was obtained, and a busy generator becomes a
    // script error.
    if (!g.lock().tryAcquire())
        raise(base::kGeneratorBusyText);
    // Gives the lease back when draw returns or throws. It is built after the lease is obtained,
    // so a failed attempt does not release a lease held by someone else.
    struct Release {
        base::PlatformRandom& g;
        ~Release() { g.lock().release(); }
    } release{g};
    return draw(g);
}

Value fnRandom(Args a, RunState& s)
{
    if (a.empty())
        return withGenerator([](base::PlatformRandom& g) { return Value(g.randomReal()); });
    // The argument is converted before the lease is taken, so a conversion error does not touch
    // the generator.
    const std::int64_t n = integerArg(a, 0, s);
    // The generator takes a 32-bit limit, so a larger one is refused instead of being cut by the
    // cast below. Negative limits are raised to 0 there.
    if (n > std::numeric_limits<std::int32_t>::max())
        raise("Range check error");
    return withGenerator([n](base::PlatformRandom& g) {
        return Value(static_cast<std::int64_t>(g.random(static_cast<std::int32_t>(std::max<std::int64_t>(n, 0)))));
    });
}

Value fnRandomize(Args, RunState&)
{
    return withGenerator([](base::PlatformRandom& g) {
        g.randomize();
        return Value();
    });
}

Value fnLength(Args a, RunState& s)
{
    // For an array this is the size of the first dimension, so bounds 2..5 give 4 and an empty
    // 0..-1 gives 0. Text is measured in characters, not bytes, and the kinds not listed are
    // converted to text first.
    switch (a[0].kind()) {
    case ValueKind::Unassigned:
        return Value(0);
    case ValueKind::Array: {
        const Bound b = a[0].bound(1);
        return Value(b.high - b.low + 1);
    }
    case ValueKind::String:
        return Value(static_cast<std::int64_t>(characterCount(a[0].string())));
    default:
        return Value(static_cast<std::int64_t>(characterCount(textArg(a, 0, s))));
    }
}

Value fnCopy(Args a, RunState& s)
{
    const std::string text = textArg(a, 0, s);
    const auto n = static_cast<std::int64_t>(characterCount(text));
    std::int64_t index = integerArg(a, 1, s);
    std::int64_t count = integerArg(a, 2, s);
    // A start before the text moves to 1 without shortening the count: Copy('hello', -1, 2) gives
    // 'he'.
    if (index < 1)
        index = 1;
    if (index > n || count <= 0)
        return Value(std::string());
    // Cuts the count to what is left, which also keeps the sum below from overflowing for a huge
    // count. For Copy('hello', 4, 10) the count becomes 2 and the result is 'lo'.
    count = std::min(count, n - index + 1);
    const std::size_t from = byteOffset(text, static_cast<std::size_t>(index - 1));
    const std::size_t to = byteOffset(text, static_cast<std::size_t>(index - 1 + count));
    return Value(text.substr(from, to - from));
}

Value fnPos(Args a, RunState& s)
{
    const std::string sub = textArg(a, 0, s);
    const std::string text = textArg(a, 1, s);
    // find would report an empty text at offset 0, which would come out as position 1, so it is
    // answered with 0 for not found.
    if (sub.empty())
        return Value(0);
    const std::size_t at = text.find(sub);
    if (at == std::string::npos)
        return Value(0);
    // Turns the byte offset into a 1-based character position by counting the characters before
    // the match. For b in éb the offset is 2, one character precedes it, and the result is 2.
    return Value(static_cast<std::int64_t>(characterCount(std::string_view(text).substr(0, at))) + 1);
}

// ASCII letters from one case to the other; other characters kept.
Value caseMapped(Args a, RunState& s, char from, char to)
{
    // Going byte by byte cannot damage a multi-byte character, since its bytes all lie at 0x80 or
    // above, outside both letter ranges.
    std::string t = textArg(a, 0, s);
    for (char& c : t)
        if (c >= from && c < from + 26)
            c = static_cast<char>(c - from + to);
    return Value(std::move(t));
}

Value fnUpperCase(Args a, RunState& s)
{
    return caseMapped(a, s, 'a', 'A');
}

Value fnLowerCase(Args a, RunState& s)
{
    return caseMapped(a, s, 'A', 'a');
}

Value fnTrim(Args a, RunState& s)
{
    const std::string t = textArg(a, 0, s);
    std::size_t from = 0;
    std::size_t to = t.size();
    // Control characters are removed along with spaces. The casts keep the bytes of multi-byte
    // characters from comparing as negative, and the second loop stops at from, so blank text ends
    // up empty.
    while (from < to && static_cast<unsigned char>(t[from]) <= ' ')
        ++from;
    while (to > from && static_cast<unsigned char>(t[to - 1]) <= ' ')
        --to;
    return Value(t.substr(from, to - from));
}

Value fnChr(Args a, RunState& s)
{
    const std::int64_t c = integerArg(a, 0, s);
    // Code points end at 0x10FFFF, and the range from 0xD800 to 0xDFFF is reserved for surrogates,
    // which UTF-8 does not encode.
    if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        raise("Invalid character code");
    std::string out;
    base::appendUtf8(out, static_cast<char32_t>(c));
    return Value(std::move(out));
}

Value fnOrd(Args a, RunState&)
{
    switch (a[0].kind()) {
    case ValueKind::Integer:
        return a[0];
    case ValueKind::Boolean:
        return Value(a[0].boolean() ? 1 : 0);
    case ValueKind::String: {
        const std::string& t = a[0].string();
        // The count is in characters, so one character of several bytes is accepted and decoded
        // whole: é gives 233, not its first byte.
        if (characterCount(t) != 1)
            raise("Type mismatch");
        std::size_t at = 0;
        const char32_t u = base::decodeUtf8At(t, at);
        return Value(static_cast<std::int64_t>(u));
    }
    default:
        raise("Type mismatch");
    }
}

Value fnIntToStr(Args a, RunState& s)
{
    return Value(std::to_string(integerArg(a, 0, s)));
}

Value fnFloatToStr(Args a, RunState& s)
{
    // The inner Value makes the number a real before it becomes text, so an integer argument is
    // formatted by the rule for reals.
    return Value(Value(realArg(a, 0, s)).toText(s.separator()));
}

// Accepts leading spaces, one sign and an optional $ for hexadecimal, so ' -$1F' gives -31. Digits
// must run to the end, which means trailing spaces are refused, as is a sign or $ with nothing
// after it.
Value fnStrToInt(Args a, RunState& s)
{
    const std::string t = textArg(a, 0, s);
    // bad always throws, so the code after each call to it runs only for valid input.
    const auto bad = [&] { raise("'" + t + "' is not a valid integer value"); };
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ')
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    const bool hex = i < t.size() && t[i] == '$';
    if (hex)
        ++i;
    if (i == t.size())
        bad();
    std::uint64_t magnitude = 0;
    const std::uint64_t base = hex ? 16 : 10;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        std::uint64_t d = 0;
        if (c >= '0' && c <= '9')
            d = static_cast<std::uint64_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = static_cast<std::uint64_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = static_cast<std::uint64_t>(c - 'A' + 10);
        else
            bad();
        // Tests before multiplying, because an unsigned overflow would wrap silently. Solving
        // magnitude * base + d <= max for magnitude gives this limit.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / base)
            bad();
        magnitude = magnitude * base + d;
    }
    // The negative side reaches one further than the positive, so -9223372036854775808 is valid
    // while the same digits without the sign are not. Hexadecimal obeys the same limit:
    // $FFFFFFFFFFFFFFFF is refused, not read as -1.
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    if (magnitude > limit)
        bad();
    // The negation is done unsigned, since 2^63 does not fit a signed integer that could then be
    // negated.
    return Value(negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude));
}

Value fnStrToFloat(Args a, RunState& s)
{
    // Takes numbers by way of text too, so each kind of argument goes through the conversion from
    // strings.
    return Value(Value(textArg(a, 0, s)).toReal(s.separator()));
}

Value fnVarToStr(Args a, RunState& s)
{
    // Null is answered here with empty text and does not reach the general conversion.
    if (a[0].kind() == ValueKind::Null)
        return Value(std::string());
    return Value(textArg(a, 0, s));
}

// These codes select the fill value in fnVarArrayCreate, and builtinConstants hands the same
// constants to scripts by name.
constexpr std::int64_t kVarInteger = 3;
constexpr std::int64_t kVarDouble = 5;
constexpr std::int64_t kVarVariant = 12;
constexpr std::int64_t kVarString = 256;

// The first argument is a flat list of low and high bounds, one pair per dimension: [1, 3, 0, 2]
// makes an array of 1..3 by 0..2. The list must therefore have one dimension and an even count, up
// to two entries for each permitted dimension.
Value fnVarArrayCreate(Args a, RunState& s)
{
    if (a[0].kind() != ValueKind::Array || a[0].dimensions() != 1)
        raise("Invalid array bounds");
    const Bound list = a[0].bound(1);
    const std::int64_t count = list.high - list.low + 1;
    if (count < 2 || count % 2 != 0 || count > 2 * kMaxDimensions)
        raise("Invalid array bounds");
    std::vector<Bound> bounds;
    for (std::int64_t i = 0; i < count; i += 2) {
        // Elements are addressed by the list's own indices, so the offset is added to its low
        // bound and a list need not start at 0.
        const std::int64_t lo[] = {list.low + i};
        const std::int64_t hi[] = {list.low + i + 1};
        bounds.push_back({a[0].element(lo).toInteger(s.separator()), a[0].element(hi).toInteger(s.separator())});
    }
    // Stays unassigned for varVariant. The other types replace it with a zero or an empty text of
    // their kind.
    Value fill;
    switch (integerArg(a, 1, s)) {
    case kVarInteger:
        fill = Value(0);
        break;
    case kVarDouble:
        fill = Value(0.0);
        break;
    case kVarString:
        fill = Value(std::string());
        break;
    case kVarVariant:
        break;
    default:
        raise("Unsupported array element type");
    }
    // Must come before makeArray, so an oversized request is refused before memory is asked for.
    checkArraySize(bounds, s.options.maxArrayElements);
    return Value::makeArray(bounds, fill);
}

// Returns a reference into the caller's arguments, valid only as long as they are.
const Value& arrayArg(Args a)
{
    if (a[0].kind() != ValueKind::Array)
        raise("Variant is not an array");
    return a[0];
}

Value fnVarArrayLowBound(Args a, RunState& s)
{
    // Clamping before the narrowing cast keeps a huge number from wrapping to a real dimension:
    // 2^32 + 1 would become 1, but is passed on as 9.
    return Value(arrayArg(a).bound(static_cast<int>(std::clamp<std::int64_t>(integerArg(a, 1, s), 0, 9))).low);
}

Value fnVarArrayHighBound(Args a, RunState& s)
{
    return Value(arrayArg(a).bound(static_cast<int>(std::clamp<std::int64_t>(integerArg(a, 1, s), 0, 9))).high);
}

Value fnVarArrayDimCount(Args a, RunState&)
{
    // A value that is not an array has 0 dimensions; unlike the bound functions, this raises no
    // error.
    return Value(a[0].kind() == ValueKind::Array ? a[0].dimensions() : 0);
}

Value fnVarIsArray(Args a, RunState&)
{
    return Value(a[0].kind() == ValueKind::Array);
}

Value fnVarIsEmpty(Args a, RunState&)
{
    return Value(a[0].kind() == ValueKind::Unassigned);
}

Value fnVarIsNull(Args a, RunState&)
{
    return Value(a[0].kind() == ValueKind::Null);
}

// Reads the last entry of s.handling without removing it, and gives empty text when there is none.
Value fnExceptionMessage(Args, RunState& s)
{
    return Value(s.handling.empty() ? std::string() : s.handling.back());
}

Value fnShowMessage(Args a, RunState& s)
{
    const std::string text = textArg(a, 0, s);
    // Both the dialogs and the single callback may be absent, in which case nothing is shown. The
    // text is converted before this test, so a bad argument fails with or without a host.
    if (s.dialogs && s.dialogs->showMessage)
        s.dialogs->showMessage(text);
    return Value();
}

Value fnMessageDlg(Args a, RunState& s)
{
    const std::string text = textArg(a, 0, s);
    const std::int64_t type = integerArg(a, 1, s);
    std::vector<std::int64_t> buttons;
    // Buttons come either as a list, as in mbYesNo, or as one number, as in mbOK. Both end up in
    // the same vector for the host.
    if (a[2].kind() == ValueKind::Array) {
        if (a[2].dimensions() != 1)
            raise("Type mismatch");
        const Bound b = a[2].bound(1);
        for (std::int64_t i = b.low; i <= b.high; ++i) {
            const std::int64_t at[] = {i};
            buttons.push_back(a[2].element(at).toInteger(s.separator()));
        }
    } else {
        buttons.push_back(integerArg(a, 2, s));
    }
    (void)integerArg(a, 3, s);
    // The fourth argument is converted only so that an unsuitable value raises an error; the host
    // does not receive it. Without a dialog the answer is 0.
    if (s.dialogs && s.dialogs->messageDlg)
        return Value(s.dialogs->messageDlg(text, type, buttons));
    return Value(0);
}

// The two numbers are the least and the most arguments. Functions index their arguments on the
// strength of the minimum: fnCopy reads a[2], so its entry must demand 3. Change both together.
constexpr Builtin kBuiltins[] = {
    {"Abs", 1, 1, fnAbs},
    {"Sqr", 1, 1, fnSqr},
    {"Sqrt", 1, 1, fnSqrt},
    {"Sin", 1, 1, fnSin},
    {"Cos", 1, 1, fnCos},
    {"ArcTan", 1, 1, fnArcTan},
    {"Exp", 1, 1, fnExp},
    {"Ln", 1, 1, fnLn},
    {"Trunc", 1, 1, fnTrunc},
    {"Round", 1, 1, fnRound},
    {"Int", 1, 1, fnInt},
    {"Frac", 1, 1, fnFrac},
    {"Random", 0, 1, fnRandom},
    {"Randomize", 0, 0, fnRandomize},
    {"Inc", 1, 2, nullptr},
    {"Dec", 1, 2, nullptr},
    {"Length", 1, 1, fnLength},
    {"Copy", 3, 3, fnCopy},
    {"Pos", 2, 2, fnPos},
    {"UpperCase", 1, 1, fnUpperCase},
    {"LowerCase", 1, 1, fnLowerCase},
    {"Trim", 1, 1, fnTrim},
    {"Chr", 1, 1, fnChr},
    {"Ord", 1, 1, fnOrd},
    {"IntToStr", 1, 1, fnIntToStr},
    {"FloatToStr", 1, 1, fnFloatToStr},
    {"StrToInt", 1, 1, fnStrToInt},
    {"StrToFloat", 1, 1, fnStrToFloat},
    {"VarToStr", 1, 1, fnVarToStr},
    {"VarArrayCreate", 2, 2, fnVarArrayCreate},
    {"VarArrayLowBound", 2, 2, fnVarArrayLowBound},
    {"VarArrayHighBound", 2, 2, fnVarArrayHighBound},
    {"VarArrayDimCount", 1, 1, fnVarArrayDimCount},
    {"VarIsArray", 1, 1, fnVarIsArray},
    {"VarIsEmpty", 1, 1, fnVarIsEmpty},
    {"VarIsNull", 1, 1, fnVarIsNull},
    {"ExceptionMessage", 0, 0, fnExceptionMessage},
    {"ShowMessage", 1, 1, fnShowMessage},
    {"MessageDlg", 4, 4, fnMessageDlg},
};

} // namespace

std::span<const Builtin> builtinRoutines()
{
    return kBuiltins;
}

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::vector<std::pair<std::string, Value>>& builtinConstants()
{
    static const std::vector<std::pair<std::string, Value>> constants = [] {
        std::vector<std::pair<std::string, Value>> c = {{"True", Value(true)},
                                                        {"False", Value(false)},
                                                        {"Null", Value::null()},
                                                        {"varInteger", Value(kVarInteger)},
                                                        {"varDouble", Value(kVarDouble)},
                                                        {"varString", Value(kVarString)},
                                                        {"varVariant", Value(kVarVariant)},
                                                        {"mtWarning", Value(0)},
                                                        {"mtError", Value(1)},
                                                        {"mtInformation", Value(2)},
                                                        {"mtConfirmation", Value(3)},
                                                        {"mtCustom", Value(4)}};
        const char* buttons[] = {"mbYes",    "mbNo",  "mbOK",      "mbCancel",   "mbAbort", "mbRetry",
                                 "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp",  "mbClose"};
        // A button's number is its place in the list above, so mbYes is 0 and mbCancel is 3. The
        // sets below repeat these numbers and must follow a change of order.
        for (int i = 0; i < 12; ++i)
            c.emplace_back(buttons[i], Value(i));
        const auto set = [](std::initializer_list<int> items) {
            std::vector<Value> v;
            for (int i : items)
                v.emplace_back(i);
            return Value::fromList(std::move(v));
        };
        c.emplace_back("mbYesNo", set({0, 1}));
        c.emplace_back("mbYesNoCancel", set({0, 1, 3}));
        c.emplace_back("mbOKCancel", set({2, 3}));
        c.emplace_back("mbAbortRetryIgnore", set({4, 5, 6}));
        return c;
    }();
    return constants;
}

void checkArraySize(const std::vector<Bound>& bounds, std::size_t maxElements)
{
    std::size_t total = 1;
    for (const Bound& b : bounds) {
        // A high bound just one below the low marks an empty dimension, which leaves the array
        // without elements. Larger gaps are errors. low - 1 cannot overflow, since low is greater
        // than high here.
        if (b.high < b.low) {
            if (b.high != b.low - 1)
                raise("Invalid array bounds");
            return;
        }
        std::int64_t span = 0;
        // The subtraction itself can overflow for bounds far apart. Comparing the span, which is
        // one less than the element count, lets the limit be tested before 1 is added.
        if (__builtin_sub_overflow(b.high, b.low, &span) || static_cast<std::uint64_t>(span) >= maxElements)
            raise("Out of memory");
        const auto n = static_cast<std::size_t>(span) + 1;
        // Dividing the limit avoids an overflow in the product. With a limit of 100 and sizes 20
        // and 6, 100 / 6 is 16 and 20 exceeds it, so the 120 elements are refused.
        if (total > maxElements / n)
            raise("Out of memory");
        total *= n;
    }
    // The loop already holds total within the limit, so this decides only for an empty list of
    // bounds, where total is still 1.
    if (total > maxElements)
        raise("Out of memory");
}

} // namespace scripting
