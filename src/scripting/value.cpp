/*
 * Gives script values their storage, conversions and operators. A Value is a kind tag and one
 * word: texts and arrays are reference-counted blocks shared between copies, and an object is held
 * through a shared pointer. Operators enter through binaryOp or unaryOp, which settle the special
 * cases of text, Null and objects and pass the rest to arithmetic, logical or compare; these turn
 * operands into numbers through numeric. Array storage stays shared until elementForWrite
 * separates it. Failures are thrown as RuntimeError, and long copies report to workDone in chunks.
 */
#include "scripting/value.h"

#include "base/format.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

namespace scripting {

namespace {

// Never returns, nor do nullUse, typeMismatch and integerOverflow, which is why switch cases that
// call them need no break or return.
[[noreturn]] void fail(const std::string& message)
{
    throw RuntimeError(message);
}

[[noreturn]] void nullUse()
{
    fail("Invalid use of Null");
}

[[noreturn]] void typeMismatch()
{
    fail("Type mismatch");
}

std::string lower(std::string_view s)
{
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes above 127 can be.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

double parseNumber(const std::string& text, char separator)
{
    const auto v = base::tryParseReal(text, separator);
    if (!v)
        fail("'" + text + "' is not a valid number");
    return *v;
}

// A real result of finite operands: an infinity is an overflow, a NaN an
// invalid operation.
double checked(double r)
{
    if (std::isnan(r))
        fail("Invalid floating point operation");
    if (std::isinf(r))
        fail("Floating point overflow");
    return r;
}

[[noreturn]] void integerOverflow()
{
    fail("Integer overflow");
}

// A number operand: Unassigned is 0, a Boolean 1 or 0, text is parsed.
Value numeric(const Value& v, char separator)
{
    switch (v.kind()) {
    case ValueKind::Unassigned:
        return Value(0);
    case ValueKind::Null:
        nullUse();
    case ValueKind::Integer:
    case ValueKind::Real:
        return v;
    case ValueKind::Boolean:
        return Value(v.boolean() ? 1 : 0);
    case ValueKind::String:
        return Value(parseNumber(v.string(), separator));
    default:
        typeMismatch();
    }
}

// Byte offset of the character at a 1-based index, or npos.
std::size_t characterOffset(std::string_view text, std::int64_t index)
{
    if (index < 1)
        return std::string_view::npos;
    std::int64_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counts the bytes that do not continue a UTF-8 character. In "aéb", bytes 61 C3 A9 62,
        // index 3 is found at offset 3 because A9 is not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++n == index)
            return i;
    }
    return std::string_view::npos;
}

std::size_t characterLength(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

Value arithmetic(Op op, const Value& a, const Value& b, char separator)
{
    const Value x = numeric(a, separator);
    const Value y = numeric(b, separator);
    // Only two integers give an integer result. Text parses to a Real, so "2" + 3 is the Real 5,
    // not the Integer.
    const bool integers = x.kind() == ValueKind::Integer && y.kind() == ValueKind::Integer;
    switch (op) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
        if (integers) {
            std::int64_t r = 0;
            const bool over = op == Op::Add        ? __builtin_add_overflow(x.integer(), y.integer(), &r)
                              : op == Op::Subtract ? __builtin_sub_overflow(x.integer(), y.integer(), &r)
                                                   : __builtin_mul_overflow(x.integer(), y.integer(), &r);
            if (over)
                integerOverflow();
            return Value(r);
        } else {
            const double p = x.toReal(), q = y.toReal();
            return Value(checked(op == Op::Add ? p + q : op == Op::Subtract ? p - q : p * q));
        }
    case Op::Divide: {
        const double p = x.toReal(), q = y.toReal();
        // The quotient is a Real even for two integers. Zero is tested first, so that 0 / 0 and 1
        // / 0 get separate messages.
        if (q == 0.0)
            fail(p == 0.0 ? "Invalid floating point operation" : "Division by zero");
        return Value(checked(p / q));
    }
    case Op::IntDiv:
    case Op::Mod: {
        // Real operands are rounded first, so 7.5 div 2 is 8 div 2 = 4. The quotient is cut toward
        // zero and the remainder takes the sign of p: -7 div 2 is -3 and -7 mod 2 is -1.
        const std::int64_t p = x.toInteger(), q = y.toInteger();
        if (q == 0)
            fail("Division by zero");
        // The one quotient that does not fit in 64 bits. C++ leaves both / and % undefined for
        // this pair, although the remainder is plainly 0.
        if (p == std::numeric_limits<std::int64_t>::min() && q == -1) {
            if (op == Op::Mod)
                return Value(0);
            integerOverflow();
        }
        return Value(op == Op::IntDiv ? p / q : p % q);
    }
    default:
        typeMismatch();
    }
}

// Bitwise on integers, logical on Booleans.
Value logical(Op op, const Value& a, const Value& b, char separator)
{
    if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean) {
        const bool p = a.boolean(), q = b.boolean();
        return Value(op == Op::And ? (p && q) : op == Op::Or ? (p || q) : (p != q));
    }
    // With other operands a Boolean counts as 1 or 0, text is parsed and a Real is rounded to an
    // integer.
    const std::int64_t p = numeric(a, separator).toInteger(), q = numeric(b, separator).toInteger();
    switch (op) {
    case Op::And:
        return Value(p & q);
    case Op::Or:
        return Value(p | q);
    case Op::Xor:
        return Value(p ^ q);
    case Op::Shl:
        // The count is taken modulo 64, so 1 shl 65 gives 2; a C++ shift by 64 or more would be
        // undefined.
        return Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(p) << (q & 63)));
    default: // Shr: logical shift
        // Zeros come in from the left even for a negative number: -1 shr 1 is the largest 64-bit
        // integer.
        return Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(p) >> (q & 63)));
    }
}

// -1, 0 or 1; text against text by bytes, otherwise as numbers.
int compare(const Value& a, const Value& b, char separator)
{
    const ValueKind ka = a.kind(), kb = b.kind();
    if (ka == ValueKind::Null || kb == ValueKind::Null)
        nullUse();
    if (ka == ValueKind::Array || kb == ValueKind::Array || ka == ValueKind::Object || kb == ValueKind::Object)
        typeMismatch();
    // Unassigned counts as empty text beside a text and as 0 beside a number. Two texts compare as
    // text, so "10" is below "9", while "10" against the number 9 is above it.
    const bool textA = ka == ValueKind::String || ka == ValueKind::Unassigned;
    const bool textB = kb == ValueKind::String || kb == ValueKind::Unassigned;
    if (textA && textB) {
        const int c = a.toText().compare(b.toText());
        return (c > 0) - (c < 0);
    }
    const Value x = numeric(a, separator), y = numeric(b, separator);
    if (x.kind() == ValueKind::Integer && y.kind() == ValueKind::Integer)
        return (x.integer() > y.integer()) - (x.integer() < y.integer());
    const double p = x.toReal(), q = y.toReal();
    return (p > q) - (p < q);
}

} // namespace

// The name is matched without regard to case. The integer widths share one type, so the narrower
// range of a byte or word is not recorded; an unknown name gives Other.
BaseType baseTypeFromName(std::string_view name)
{
    const std::string n = lower(name);
    if (n == "integer" || n == "int64" || n == "cardinal" || n == "byte" || n == "word")
        return BaseType::Integer;
    if (n == "real" || n == "double" || n == "single" || n == "extended")
        return BaseType::Real;
    if (n == "string" || n == "char")
        return BaseType::String;
    if (n == "boolean")
        return BaseType::Boolean;
    if (n == "variant")
        return BaseType::Variant;
    return BaseType::Other;
}

const char* opText(Op op)
{
    // Indexed by the numeric value of op, so the entries must stay in the order of Op's
    // enumerators; "-" and "+" come twice, for the binary and the unary forms.
    static const char* const texts[] = {"+",   "-", "*",  "/", "div", "mod", "and", "or",  "xor", "shl",
                                        "shr", "=", "<>", "<", ">",   "<=",  ">=",  "not", "-",   "+"};
    return texts[static_cast<int>(op)];
}

static_assert(sizeof(void*) != 8 || sizeof(Value) == 16, "a value is a tag and one word");

// Array storage shared by the Values that point to it. refs starts at 1 for the Value that first
// takes it, and the charge lives as long as the elements.
struct Value::SharedArray {
    std::atomic<long> refs{1};
    ArrayData data;
    MemoryCharge charge; // the element storage, against the run's budget
};

namespace {

// Copies `count` values from `from` to the end of `to` in chunks that report
// to workDone.
void appendInChunks(std::vector<Value>& to, const Value* from, std::size_t count)
{
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kWorkChunk, count - done);
        to.insert(to.end(), from + done, from + done + n);
        done += n;
        workDone(n);
    }
}

} // namespace

std::string joinStrings(std::string_view a, std::string_view b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    for (const std::string_view part : {a, b})
        for (std::size_t done = 0; done < part.size();) {
            const std::size_t n = std::min(kWorkChunk, part.size() - done);
            out.append(part.substr(done, n));
            done += n;
            workDone(n);
        }
    return out;
}

void Value::destroyOwned() noexcept
{
    switch (kind_) {
    case ValueKind::String:
        // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
        // The acquire-release order makes the other holders' writes visible before the delete.
        if (string_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete string_;
        break;
    case ValueKind::Array:
        if (array_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            destroyArrays(array_);
        break;
    case ValueKind::Object:
        delete object_;
        break;
    default:
        break;
    }
}

void Value::destroyArrays(SharedArray* last) noexcept
{
    // Arrays nested to any depth (a list built as [item, list]) go through a
    // work list, never one native stack frame per level: each array's last
    // nested arrays are taken out before it is deleted.
    std::vector<SharedArray*> pending{last};
    while (!pending.empty()) {
        SharedArray* array = pending.back();
        pending.pop_back();
        for (Value& element : array->data.elements) {
            if (element.kind_ != ValueKind::Array)
                continue;
            // The element is cleared before its array is released; otherwise deleting the outer
            // array below would release the inner one a second time.
            SharedArray* inner = element.array_;
            element.kind_ = ValueKind::Unassigned;
            element.bits_ = 0;
            if (inner->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                pending.push_back(inner);
        }
        delete array;
    }
}

Value& Value::copyAssignOwned(const Value& o)
{
    if (this != &o) {
        // The copy is made first, because o may be an element of the array this value is about to
        // release.
        Value copy(o);
        destroy();
        moveFrom(std::move(copy));
    }
    return *this;
}

Value& Value::moveAssignOwned(Value&& o) noexcept
{
    if (this != &o) {
        // o may live inside what this holds (an element of its array).
        Value moved(std::move(o));
        destroy();
        moveFrom(std::move(moved));
    }
    return *this;
}

// Copies only the payload, and leaves the kind alone. Raising a count can be relaxed because o
// already holds a reference; an object gets a new shared_ptr to the same HostObject.
void Value::copyOwned(const Value& o)
{
    switch (o.kind_) {
    case ValueKind::String:
        string_ = o.string_;
        string_->refs.fetch_add(1, std::memory_order_relaxed);
        break;
    case ValueKind::Array:
        array_ = o.array_;
        array_->refs.fetch_add(1, std::memory_order_relaxed);
        break;
    case ValueKind::Object:
        object_ = new std::shared_ptr<HostObject>(*o.object_);
        break;
    default:
        break;
    }
}

void Value::moveOwned(Value&& o) noexcept
{
    // Takes the pointer; o is left Unassigned.
    switch (o.kind_) {
    case ValueKind::String:
        string_ = o.string_;
        break;
    case ValueKind::Array:
        array_ = o.array_;
        break;
    case ValueKind::Object:
        object_ = o.object_;
        break;
    default:
        break;
    }
    // With the kind cleared, o no longer owns anything to release, so the reference counts stay
    // right without being touched.
    o.kind_ = ValueKind::Unassigned;
    o.bits_ = 0;
}

Value Value::makeArrayOf(ArrayData data, MemoryCharge charge)
{
    auto* shared = new SharedArray;
    shared->data = std::move(data);
    shared->charge = std::move(charge);
    Value v;
    v.kind_ = ValueKind::Array;
    v.array_ = shared;
    return v;
}

Value Value::makeArray(const std::vector<Bound>& bounds, const Value& fill)
{
    if (bounds.empty() || bounds.size() > kMaxDimensions)
        fail("An array has 1 to 8 dimensions");
    std::size_t count = 1;
    for (const Bound& b : bounds) {
        if (b.high < b.low - 1 || b.low < -(std::int64_t(1) << 62) || b.high > (std::int64_t(1) << 62))
            fail("Invalid array bounds");
        // high = low - 1 gives extent 0, an empty dimension, and with it an array of no elements.
        const auto extent = static_cast<std::size_t>(b.high - b.low + 1);
        // Dividing tests count * extent * sizeof(Value) without overflowing it; an extent of 0 is
        // skipped because it cannot be a divisor.
        if (extent != 0 && count > std::numeric_limits<std::size_t>::max() / sizeof(Value) / extent)
            fail("Out of memory");
        count *= extent;
    }
    ArrayData data;
    data.bounds = bounds;
    MemoryCharge charge(count * sizeof(Value));
    try {
        data.elements.reserve(count);
        for (std::size_t done = 0; done < count;) {
            const std::size_t n = std::min(kWorkChunk, count - done);
            // The elements are copies of fill; if fill is an array, they share its storage until
            // one is written.
            data.elements.insert(data.elements.end(), n, fill);
            done += n;
            workDone(n);
        }
    } catch (const std::bad_alloc&) {
        fail("Out of memory");
    } catch (const std::length_error&) {
        fail("Out of memory");
    }
    return makeArrayOf(std::move(data), std::move(charge));
}

Value Value::fromList(std::vector<Value> items)
{
    MemoryCharge charge(items.size() * sizeof(Value));
    ArrayData data;
    // A list is numbered from 1; an empty one has bounds 1 to 0, the empty dimension that
    // makeArray also accepts.
    data.bounds = {Bound{1, static_cast<std::int64_t>(items.size())}};
    data.elements = std::move(items);
    return makeArrayOf(std::move(data), std::move(charge));
}

std::string Value::toText(char separator) const
{
    switch (kind()) {
    case ValueKind::Unassigned:
        return {};
    case ValueKind::Null:
        nullUse();
    case ValueKind::Integer:
        return std::to_string(integer());
    case ValueKind::Real:
        return base::formatGeneral(real(), 15, 0, separator);
    case ValueKind::Boolean:
        return boolean() ? "True" : "False";
    case ValueKind::String:
        return string();
    default:
        typeMismatch();
    }
}

std::string Value::toText() const
{
    return toText(base::decimalSeparator());
}

double Value::toReal(char separator) const
{
    const Value v = numeric(*this, separator);
    return v.kind() == ValueKind::Integer ? static_cast<double>(v.integer()) : v.real();
}

double Value::toReal() const
{
    return toReal(base::decimalSeparator());
}

std::int64_t Value::toInteger(char separator) const
{
    const Value v = numeric(*this, separator);
    return v.kind() == ValueKind::Integer ? v.integer() : roundToInteger(v.real());
}

std::int64_t Value::toInteger() const
{
    return toInteger(base::decimalSeparator());
}

bool Value::toBoolean(char separator) const
{
    switch (kind()) {
    case ValueKind::Boolean:
        return boolean();
    case ValueKind::String: {
        // The two words are matched in any case; other text must be a number, so "0" is false, "2"
        // is true and "yes" fails.
        const std::string n = lower(string());
        if (n == "true")
            return true;
        if (n == "false")
            return false;
        break;
    }
    default:
        break;
    }
    return toReal(separator) != 0.0;
}

bool Value::toBoolean() const
{
    return toBoolean(base::decimalSeparator());
}

const ArrayData& Value::arrayData() const
{
    if (kind() != ValueKind::Array)
        fail("Array expected");
    return array_->data;
}

int Value::dimensions() const
{
    return static_cast<int>(arrayData().bounds.size());
}

Bound Value::bound(int dimension) const
{
    const ArrayData& a = arrayData();
    if (dimension < 1 || dimension > static_cast<int>(a.bounds.size()))
        fail("Invalid array dimension");
    return a.bounds[static_cast<std::size_t>(dimension - 1)];
}

std::size_t Value::elementCount() const
{
    return arrayData().elements.size();
}

std::size_t Value::offsetOf(std::span<const std::int64_t> index) const
{
    const ArrayData& a = arrayData();
    if (index.size() != a.bounds.size())
        fail("Wrong number of array indices");
    std::size_t offset = 0;
    for (std::size_t d = 0; d < index.size(); ++d) {
        const Bound& b = a.bounds[d];
        if (index[d] < b.low || index[d] > b.high)
            fail("Array index out of bounds");
        // Row-major, the last index moving fastest: with bounds 1..2 and 1..3, index (2, 3) gives
        // 0 * 2 + 1 = 1, then 1 * 3 + 2 = 5, the last of six.
        offset = offset * static_cast<std::size_t>(b.high - b.low + 1) + static_cast<std::size_t>(index[d] - b.low);
    }
    return offset;
}

const Value& Value::element(std::span<const std::int64_t> index) const
{
    return arrayData().elements[offsetOf(index)];
}

Value& Value::elementForWrite(std::span<const std::int64_t> index)
{
    // Checked before any copying, so a bad index leaves the storage shared. The offset holds for
    // the copy too, as its bounds are the same.
    const std::size_t offset = offsetOf(index);
    if (kind_ != ValueKind::Array)
        fail("Array expected");
    if (array_->refs.load(std::memory_order_acquire) > 1) {
        // Another value shares the storage: this one takes a copy of its own.
        const std::vector<Value>& from = array_->data.elements;
        // Held by unique_ptr until it is complete, so an error on the way frees it and leaves this
        // value unchanged. Nested arrays are copied as references and separate on their own first
        // write.
        auto copy = std::make_unique<SharedArray>();
        copy->charge = MemoryCharge(from.size() * sizeof(Value));
        copy->data.bounds = array_->data.bounds;
        try {
            copy->data.elements.reserve(from.size());
        } catch (const std::bad_alloc&) {
            fail("Out of memory");
        }
        appendInChunks(copy->data.elements, from.data(), from.size());
        // The other holders may have let go since the count was read, which makes this the last
        // reference.
        if (array_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            destroyArrays(array_);
        array_ = copy.release();
    }
    // Use the reference before this value is copied again: the copy would share the storage and
    // see the write.
    return array_->data.elements[offset];
}

bool Value::sharesStorageWith(const Value& other) const
{
    return kind() == ValueKind::Array && other.kind() == ValueKind::Array && array_ == other.array_;
}

Value zeroValue(BaseType type)
{
    switch (type) {
    case BaseType::Integer:
        return Value(0);
    case BaseType::Real:
        return Value(0.0);
    case BaseType::String:
        return Value(std::string());
    case BaseType::Boolean:
        return Value(false);
    default:
        return Value();
    }
}

std::int64_t roundToInteger(double x)
{
    if (!std::isfinite(x))
        fail("Invalid floating point operation");
    double r = std::round(x); // half away from zero
    // Exact halves are redone toward the even neighbour: 2.5 halves to 1.25, rounds to 1 and
    // doubles to 2, while 3.5 goes by 1.75 and 2 to 4.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        r = 2.0 * std::round(x / 2.0);
    // The upper bound is excluded because 2^63 is a double but one more than the largest 64-bit
    // integer; the lower bound itself fits.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        integerOverflow();
    return static_cast<std::int64_t>(r);
}

std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string characterAt(std::string_view text, std::int64_t index)
{
    const std::size_t at = characterOffset(text, index);
    if (at == std::string_view::npos)
        fail("Index out of bounds");
    return std::string(text.substr(at, characterLength(text, at)));
}

void setCharacterAt(std::string& text, std::int64_t index, std::string_view character)
{
    const std::size_t at = characterOffset(text, index);
    if (at == std::string_view::npos)
        fail("Index out of bounds");
    // The new character may take more or fewer bytes than the old one, so the text can change its
    // length.
    text.replace(at, characterLength(text, at), character);
}

Value binaryOp(Op op, const Value& a, const Value& b, char separator)
{
    // Only = and <> accept Null; another operator fails on it here, before text or number rules
    // are tried.
    const bool equality = op == Op::Equal || op == Op::NotEqual;
    if (!equality && (a.kind() == ValueKind::Null || b.kind() == ValueKind::Null))
        nullUse();
    switch (op) {
    case Op::Add: {
        const bool textA = a.kind() == ValueKind::String, textB = b.kind() == ValueKind::String;
        if (textA && textB) {
            // charged before it is built; no copies of the operands first
            MemoryCharge charge(StringData::bytesFor(a.string().size() + b.string().size()));
            return Value(joinStrings(a.string(), b.string()), std::move(charge));
        }
        // Unassigned joins as empty text. Text beside a number falls through to arithmetic
        // instead, so "a" + 1 is an error, not a join.
        if ((textA && b.kind() == ValueKind::Unassigned) || (textB && a.kind() == ValueKind::Unassigned))
            return Value(joinStrings(a.toText(separator), b.toText(separator)));
        return arithmetic(op, a, b, separator);
    }
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::IntDiv:
    case Op::Mod:
        return arithmetic(op, a, b, separator);
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Shl:
    case Op::Shr:
        return logical(op, a, b, separator);
    case Op::Equal:
    case Op::NotEqual:
        // Null equals only Null: Null = 1 is False and Null <> 1 is True. Without this branch
        // compare would refuse it.
        if (a.kind() == ValueKind::Null || b.kind() == ValueKind::Null)
            return Value((a.kind() == b.kind()) == (op == Op::Equal));
        // Two objects are equal when they are the same instance; an object beside a number or text
        // reaches compare and is a type mismatch.
        if (a.kind() == ValueKind::Object && b.kind() == ValueKind::Object)
            return Value((a.object() == b.object()) == (op == Op::Equal));
        return Value((compare(a, b, separator) == 0) == (op == Op::Equal));
    case Op::Less:
        return Value(compare(a, b, separator) < 0);
    case Op::Greater:
        return Value(compare(a, b, separator) > 0);
    case Op::LessEqual:
        return Value(compare(a, b, separator) <= 0);
    case Op::GreaterEqual:
        return Value(compare(a, b, separator) >= 0);
    default:
        typeMismatch();
    }
}

Value binaryOp(Op op, const Value& a, const Value& b)
{
    return binaryOp(op, a, b, base::decimalSeparator());
}

Value unaryOp(Op op, const Value& a, char separator)
{
    switch (op) {
    case Op::Not:
        if (a.kind() == ValueKind::Boolean)
            return Value(!a.boolean());
        // Bitwise complement for operands other than a Boolean: not 0 is -1.
        return Value(~numeric(a, separator).toInteger());
    case Op::Negate: {
        const Value x = numeric(a, separator);
        if (x.kind() == ValueKind::Real)
            return Value(-x.real());
        // The smallest 64-bit integer has no positive counterpart, so negating it would overflow.
        if (x.integer() == std::numeric_limits<std::int64_t>::min())
            integerOverflow();
        return Value(-x.integer());
    }
    case Op::Plus:
        return numeric(a, separator);
    default:
        typeMismatch();
    }
}

Value unaryOp(Op op, const Value& a)
{
    return unaryOp(op, a, base::decimalSeparator());
}

} // namespace scripting
