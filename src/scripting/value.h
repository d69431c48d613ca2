#pragma once
// The value that scripts compute with and that crosses between scripts and
// the program: Unassigned, Null, a 64-bit integer, a real, a Boolean, a UTF-8
// string, an array of 1 to 8 dimensions or a reference to a host object.
// Strings and arrays share their storage between copies: a string's text is
// never changed in place, and an array is copied when one of its sharers is
// written (copy on write), so assigning one copies it as far as the script
// can tell. Every failure is a RuntimeError with its message; no operation ever
// yields a NaN or an infinity.

#include <atomic>
#include <bit>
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
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDiv,
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Not,
    Negate,
    Plus
};

// The text of an operator as a script writes it ("+", "div", "<>", "not").
const char* opText(Op op);

// One dimension of an array: the first and last index, last >= first - 1.
struct Bound {
    std::int64_t low = 1;
    std::int64_t high = 0;
};

class Value;

// Memory of a script's values charged to the budget of the run on this thread
// (none outside a run), given back when the charge ends: "Out of memory" when
// the run's values would hold more than its budget.
class MemoryCharge {
public:
    MemoryCharge() = default;
    explicit MemoryCharge(std::size_t bytes);
    ~MemoryCharge();
    MemoryCharge(MemoryCharge&& o) noexcept;
    MemoryCharge& operator=(MemoryCharge&& o) noexcept;
    MemoryCharge(const MemoryCharge&) = delete;
    MemoryCharge& operator=(const MemoryCharge&) = delete;

    // Charges more bytes to this charge ("Out of memory" past the budget of
    // the run on this thread; nothing outside a run). A charge left from an
    // earlier run is given back first.
    void add(std::size_t bytes);
    // Makes the charge `bytes` in all: more is charged as add charges it (and
    // refused the same way, the charge unchanged), less is given back.
    void resize(std::size_t bytes);

    // The budget a run charges: bytes in use and the limit.
    struct Budget {
        std::atomic<std::size_t> used{0};
        std::size_t limit = 0;
    };

private:
    std::shared_ptr<Budget> m_budget;
    std::size_t m_bytes = 0;
};

// The storage of a string value: its text, never changed once made, so
// copies share it; its charge is the length and this record.
struct StringData {
    static std::size_t bytesFor(std::size_t length) { return sizeof(StringData) + length; }
    explicit StringData(std::string t) : charge(bytesFor(t.size())), text(std::move(t)) {}
    StringData(std::string t, MemoryCharge c) : charge(std::move(c)), text(std::move(t)) {}
    std::atomic<long> refs{1};
    MemoryCharge charge;
    const std::string text;
};

// The storage of an array: its bounds and the elements in row-major order.
struct ArrayData {
    std::vector<Bound> bounds;
    std::vector<Value> elements;
};

// A tagged union: numbers and Booleans are copied and dropped without
// touching the owned kinds' machinery.
class Value {
public:
    Value() noexcept : bits_(0) {} // Unassigned
    Value(const Value& o) { copyFrom(o); }
    Value(Value&& o) noexcept { moveFrom(std::move(o)); }
    Value& operator=(const Value& o)
    {
        if (isTrivial() && o.isTrivial()) {
            kind_ = o.kind_;
            bits_ = o.bits_;
            return *this;
        }
        return copyAssignOwned(o);
    }
    Value& operator=(Value&& o) noexcept
    {
        if (isTrivial() && o.isTrivial()) {
            kind_ = o.kind_;
            bits_ = o.bits_;
            return *this;
        }
        return moveAssignOwned(std::move(o));
    }
    ~Value() { destroy(); }
    Value(std::int64_t v) noexcept : kind_(ValueKind::Integer), bits_(std::bit_cast<std::uint64_t>(v)) {}
    Value(int v) noexcept : Value(static_cast<std::int64_t>(v)) {}
    Value(double v) noexcept : kind_(ValueKind::Real), bits_(std::bit_cast<std::uint64_t>(v)) {}
    Value(bool v) noexcept : kind_(ValueKind::Boolean), bits_(v ? 1u : 0u) {}
    // A string is charged to the run's budget ("Out of memory").
    Value(std::string v) : kind_(ValueKind::String), string_(new StringData(std::move(v))) {}
    Value(const char* v) : kind_(ValueKind::String), string_(new StringData(v)) {}
    // A string whose length was charged before it was built.
    Value(std::string v, MemoryCharge charge)
        : kind_(ValueKind::String), string_(new StringData(std::move(v), std::move(charge)))
    {
    }
    Value(std::shared_ptr<HostObject> object)
        : kind_(ValueKind::Object), object_(new std::shared_ptr<HostObject>(std::move(object)))
    {
    }

    static Value null()
    {
        Value v;
        v.kind_ = ValueKind::Null;
        return v;
    }
    // A new array of those bounds (1 to 8 dimensions), every element `fill`.
    static Value makeArray(const std::vector<Bound>& bounds, const Value& fill = Value());
    // A one-dimensional array of the items, first index 1 (the array
    // constructor [a, b, c]).
    static Value fromList(std::vector<Value> items);

    ValueKind kind() const { return kind_; }
    bool isNumber() const { return kind_ == ValueKind::Integer || kind_ == ValueKind::Real; }

    // The stored payloads; only for a value of that kind
    // (std::bad_variant_access otherwise).
    std::int64_t integer() const { return expect(ValueKind::Integer), std::bit_cast<std::int64_t>(bits_); }
    double real() const { return expect(ValueKind::Real), std::bit_cast<double>(bits_); }
    bool boolean() const { return expect(ValueKind::Boolean), bits_ != 0; }
    const std::string& string() const { return expect(ValueKind::String), string_->text; }
    const std::shared_ptr<HostObject>& object() const { return expect(ValueKind::Object), *object_; }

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
    void assign(Value&& other) { *this = std::move(other); }
    void setInteger(std::int64_t v)
    {
        if (!isTrivial())
            destroy();
        kind_ = ValueKind::Integer;
        bits_ = std::bit_cast<std::uint64_t>(v);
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
    // Unassigned, Null, Integer, Real and Boolean own nothing.
    bool isTrivial() const { return kind_ <= ValueKind::Boolean; }
    void expect(ValueKind k) const
    {
        if (kind_ != k)
            throw std::bad_variant_access();
    }
    // Ends what this holds; the kind is left as it was.
    void destroy() noexcept
    {
        if (!isTrivial())
            destroyOwned();
    }
    void destroyOwned() noexcept;
    struct SharedArray;
    // Deletes an array whose last reference has gone, with every nested
    // array that this leaves unreferenced.
    static void destroyArrays(SharedArray* last) noexcept;
    // Builds this (holding nothing) from o.
    void copyFrom(const Value& o)
    {
        kind_ = o.kind_;
        if (o.isTrivial())
            bits_ = o.bits_;
        else
            copyOwned(o);
    }
    void moveFrom(Value&& o) noexcept
    {
        kind_ = o.kind_;
        if (o.isTrivial())
            bits_ = o.bits_;
        else
            moveOwned(std::move(o));
    }
    Value& copyAssignOwned(const Value& o);
    Value& moveAssignOwned(Value&& o) noexcept;
    void copyOwned(const Value& o);
    void moveOwned(Value&& o) noexcept;
    static Value makeArrayOf(ArrayData data, MemoryCharge charge);
    const ArrayData& arrayData() const;
    std::size_t offsetOf(std::span<const std::int64_t> index) const;

    ValueKind kind_ = ValueKind::Unassigned;
    union {
        std::uint64_t bits_; // an integer, a real or a Boolean (0 or 1); 0 for the others
        // Owned kinds live on the heap, so that a value takes 16 bytes.
        StringData* string_; // shared by copies, counted
        SharedArray* array_; // shared by copies, counted
        std::shared_ptr<HostObject>* object_;
    };
};

// Long work on values reports itself in chunks of kWorkChunk units (elements
// or bytes): building and copying large arrays, joining long strings, the
// matrix routines, sheet reads and writes. While a script runs on this thread
// the run may poll its host there and end the work ("Script stopped");
// otherwise it does nothing.
inline constexpr std::size_t kWorkChunk = std::size_t(1) << 16;
// Work reported as this many units polls the run at once: for steps that are
// each slow, such as laying out a block of text.
inline constexpr std::size_t kPollNow = 8 * kWorkChunk;
void workDone(std::size_t units);

// a + b for two strings, built in chunks that report to workDone.
std::string joinStrings(std::string_view a, std::string_view b);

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
