// The evaluator's basic routines: run-time errors, conversions to declared
// types and the checks of array and string indices.
#include "scripting/evalcore.h"

namespace scripting::evaluator {

[[noreturn]] void runFail(const std::string& message)
{
    throw RuntimeError(message);
}

// A value already of the declared kind is moved through unchanged. Otherwise it is converted: Real
// 2.5 bound for an Integer variable becomes 2, as halves go to even.
Value coerce(Value v, BaseType type, char separator)
{
    // v itself when it is of the kind already, else what convert makes of it.
    const auto as = [&v](ValueKind kind, auto convert) { return v.kind() == kind ? std::move(v) : Value(convert()); };
    switch (type) {
    case BaseType::Integer:
        return as(ValueKind::Integer, [&] { return v.toInteger(separator); });
    case BaseType::Real:
        return as(ValueKind::Real, [&] { return v.toReal(separator); });
    case BaseType::String:
        return as(ValueKind::String, [&] { return v.toText(separator); });
    case BaseType::Boolean:
        return as(ValueKind::Boolean, [&] { return v.toBoolean(separator); });
    case BaseType::Variant:
    case BaseType::Other:
        // These types accept any kind of value, so nothing is converted.
        break;
    }
    return v;
}

std::string boundsText(std::int64_t index, std::int64_t low, std::int64_t high)
{
    return "Index out of bounds: " + std::to_string(index) + " is outside " + std::to_string(low) + ".." +
           std::to_string(high);
}

// Returns quietly when every index fits. Callers also use it after a failed element access, to
// replace the error with one that names the index and bounds.
void checkArrayIndex(const Value& array, std::span<const std::int64_t> index)
{
    const int dims = array.dimensions();
    // Must precede the loop, which reads index[d] for every dimension of the array.
    if (static_cast<int>(index.size()) != dims)
        runFail("Wrong number of array indices");
    for (int d = 0; d < dims; ++d) {
        // bound() counts dimensions from 1, the index list from 0.
        const Bound b = array.bound(d + 1);
        const std::int64_t i = index[static_cast<std::size_t>(d)];
        if (i < b.low || i > b.high)
            runFail(boundsText(i, b.low, b.high));
    }
}

void checkStringIndex(const std::string& text, std::span<const std::int64_t> index)
{
    if (index.size() != 1)
        runFail("Wrong number of array indices");
    // The limit is in characters as characterCount gives them. Index 4 in "abc" fails with "4 is
    // outside 1..3", and an empty text has no valid index.
    const auto n = static_cast<std::int64_t>(characterCount(text));
    if (index[0] < 1 || index[0] > n)
        runFail(boundsText(index[0], 1, n));
}

void evalIndices(const std::vector<ENodePtr>& nodes, RunState& s, Frame& f, IndexBuffer& out)
{
    // The buffer has room for kMaxDimensions values, so a longer list must be refused before the
    // loop writes to it.
    if (nodes.size() > static_cast<std::size_t>(kMaxDimensions))
        runFail("Wrong number of array indices");
    out.count = nodes.size();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // An Integer that can be peeked is taken without copying a Value; anything else is
        // evaluated and converted.
        if (const Value* p = nodes[i]->peek(s, f); p && p->kind() == ValueKind::Integer) {
            out.values[i] = p->integer();
            continue;
        }
        const Value v = nodes[i]->eval(s, f);
        out.values[i] = v.kind() == ValueKind::Integer ? v.integer() : v.toInteger(s.separator());
    }
}

} // namespace scripting::evaluator
