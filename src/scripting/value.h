#pragma once
// The value that scripts compute with and that crosses between scripts and
// the program: Unassigned, Null, a 64-bit integer, a real, a Boolean, a UTF-8
// string, an array of 1 to 8 dimensions or a reference to a host object.
// Arrays share their storage between copies until one of them is written
// (copy on write), so assigning an array copies it as far as the script can
// tell. Every failure is a RuntimeError with its message; no operation ever
// yields a NaN or an infinity.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scripting {

// The most dimensions an array may have.
inline constexpr int kMaxDimensions = 8;

// A run-time error of a script: the message as the user reads it.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& message) : std::runtime_error(message) {}
};

// An object of the program that a script holds (a window, a control).
class HostObject {
public:
    virtual ~HostObject() = default;
    virtual std::string className() const = 0;
};

enum class ValueKind { Unassigned, Null, Integer, Real, Boolean, String, Array, Object };

// The simple types a declaration can name; Other is any other identifier
// (a registered class), whose variables start Unassigned.
enum class BaseType { Integer, Real, String, Boolean, Variant, Other };

// Maps a type name (integer, int64, cardinal, byte, word, real, double,
// single, extended, string, char, boolean, variant; any case) to its type.
BaseType baseTypeFromName(std::string_view name);

// The operators of expressions.
enum class Op {
    Add, Subtract, Multiply, Divide, IntDiv, Mod, And, Or, Xor, Shl, Shr,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Not, Negate, Plus
};

// The text of an operator as a script writes it ("+", "div", "<>", "not").
const char* opText(Op op);

// One dimension of an array: the first and last index, last >= first - 1.
struct Bound {
    std::int64_t low = 1;
    std::int64_t high = 0;
};

class Value;

// The storage of an array: its bounds and the elements in row-major order.
struct ArrayData {
    std::vector<Bound> bounds;
    std::vector<Value> elements;
};

class Value {
public:
    struct NullTag {};

    Value() = default; // Unassigned
    // Copies numbers without the general machinery (the common case).
    Value(const Value& o)
        : data_(o.data_.index() == 2 ? Data(std::in_place_index<2>, *std::get_if<std::int64_t>(&o.data_))
                  : o.data_.index() == 3 ? Data(std::in_place_index<3>, *std::get_if<double>(&o.data_))
                                         : o.data_)
    {
    }
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;
    Value(std::int64_t v) : data_(v) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(double v);
    Value(bool v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::shared_ptr<HostObject> object) : data_(std::move(object)) {}

    static Value null() { Value v; v.data_ = NullTag{}; return v; }
    // A new array of those bounds (1 to 8 dimensions), every element `fill`.
    static Value makeArray(const std::vector<Bound>& bounds, const Value& fill = Value());
    // A one-dimensional array of the items, first index 1 (the array
    // constructor [a, b, c]).
    static Value fromList(std::vector<Value> items);

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    bool isNumber() const { return kind() == ValueKind::Integer || kind() == ValueKind::Real; }

    // The stored payloads; only for a value of that kind.
    std::int64_t integer() const { return std::get<std::int64_t>(data_); }
    double real() const { return std::get<double>(data_); }
    bool boolean() const { return std::get<bool>(data_); }
    const std::string& string() const { return std::get<std::string>(data_); }
    const std::shared_ptr<HostObject>& object() const { return std::get<std::shared_ptr<HostObject>>(data_); }

    // Conversions. Text: an integer as its digits, a real in general format
    // with 15 digits and the separator, "True"/"False", Unassigned as ''.
    // Numbers from text by the shared number syntax with the separator; a
    // real becomes an integer by rounding half to even. Unassigned is 0,
    // False or ''; Null converts to nothing ("Invalid use of Null").
    std::string toText(char separator) const;
    std::string toText() const;
    double toReal(char separator) const;
    double toReal() const;
    std::int64_t toInteger(char separator) const;
    std::int64_t toInteger() const;
    bool toBoolean(char separator) const;
    bool toBoolean() const;

    // Assignment that skips the general machinery when both hold a number
    // or a Boolean (the common case in loops).
    void assign(Value&& other)
    {
        if (data_.index() == other.data_.index()) {
            if (auto* i = std::get_if<std::int64_t>(&data_)) {
                *i = *std::get_if<std::int64_t>(&other.data_);
                return;
            }
            if (auto* r = std::get_if<double>(&data_)) {
                *r = *std::get_if<double>(&other.data_);
                return;
            }
        }
        data_ = std::move(other.data_);
    }
    void setInteger(std::int64_t v)
    {
        if (auto* i = std::get_if<std::int64_t>(&data_))
            *i = v;
        else
            data_ = v;
    }

    // Arrays. Dimensions are numbered from 1; an index list must give one
    // index per dimension, each within its bounds.
    int dimensions() const;
    Bound bound(int dimension) const;
    std::size_t elementCount() const;
    const Value& element(std::span<const std::int64_t> index) const;
    // The element for writing: the storage is first copied if another value
    // shares it.
    Value& elementForWrite(std::span<const std::int64_t> index);
    // True when both are arrays on the same storage (nothing was copied).
    bool sharesStorageWith(const Value& other) const;

private:
    using Data = std::variant<std::monostate, NullTag, std::int64_t, double, bool, std::string,
        std::shared_ptr<ArrayData>, std::shared_ptr<HostObject>>;
    const ArrayData& arrayData() const;
    std::size_t offsetOf(std::span<const std::int64_t> index) const;

    Data data_;
};

// The zero value of a declared simple type: 0, 0.0, '', False or Unassigned.
Value zeroValue(BaseType type);

// Rounds half to even to a 64-bit integer ("Integer overflow" out of range).
std::int64_t roundToInteger(double x);

// The characters of a UTF-8 string, indexed from 1: the count, the character
// at an index and the string with that character replaced ("Index out of
// bounds" beyond the ends).
std::size_t characterCount(std::string_view text);
std::string characterAt(std::string_view text, std::int64_t index);
void setCharacterAt(std::string& text, std::int64_t index, std::string_view character);

// The operators on values with the shared separator for text read as
// numbers: `+` joins two strings (Unassigned counts as ''), arithmetic on
// integers stays integer where it can, `/` is always real, `and or xor not`
// are logical on Booleans and bitwise on integers, comparisons give a
// Boolean. Errors: "Division by zero", "Invalid floating point operation",
// "Floating point overflow", "Integer overflow", "Invalid use of Null",
// "Type mismatch" and the failed conversions.
Value binaryOp(Op op, const Value& a, const Value& b, char separator);
Value binaryOp(Op op, const Value& a, const Value& b);
Value unaryOp(Op op, const Value& a, char separator);
Value unaryOp(Op op, const Value& a);

} // namespace scripting
