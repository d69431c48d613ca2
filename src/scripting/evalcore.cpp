// The evaluator's basic routines: run-time errors, conversions to declared
// types and the checks of array and string indices.
#include "scripting/evalcore.h"

namespace scripting::evaluator {

[[noreturn]] void runFail(const std::string& message)
{
    throw RuntimeError(message);
}

Value coerce(Value v, BaseType type, char separator)
{
    switch (type) {
    case BaseType::Integer:
        if (v.kind() != ValueKind::Integer)
            return Value(v.toInteger(separator));
        break;
    case BaseType::Real:
        if (v.kind() != ValueKind::Real)
            return Value(v.toReal(separator));
        break;
    case BaseType::String:
        if (v.kind() != ValueKind::String)
            return Value(v.toText(separator));
        break;
    case BaseType::Boolean:
        if (v.kind() != ValueKind::Boolean)
            return Value(v.toBoolean(separator));
        break;
    case BaseType::Variant:
    case BaseType::Other: break;
    }
    return v;
}

std::string boundsText(std::int64_t index, std::int64_t low, std::int64_t high)
{
    return "Index out of bounds: " + std::to_string(index) + " is outside " + std::to_string(low) + ".."
        + std::to_string(high);
}

void checkArrayIndex(const Value& array, std::span<const std::int64_t> index)
{
    const int dims = array.dimensions();
    if (static_cast<int>(index.size()) != dims)
        runFail("Wrong number of array indices");
    for (int d = 0; d < dims; ++d) {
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
    const auto n = static_cast<std::int64_t>(characterCount(text));
    if (index[0] < 1 || index[0] > n)
        runFail(boundsText(index[0], 1, n));
}

void evalIndices(const std::vector<ENodePtr>& nodes, RunState& s, Frame& f, IndexBuffer& out)
{
    if (nodes.size() > static_cast<std::size_t>(kMaxDimensions))
        runFail("Wrong number of array indices");
    out.count = nodes.size();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (const Value* p = nodes[i]->peek(s, f); p && p->kind() == ValueKind::Integer) {
            out.values[i] = p->integer();
            continue;
        }
        const Value v = nodes[i]->eval(s, f);
        out.values[i] = v.kind() == ValueKind::Integer ? v.integer() : v.toInteger(s.separator());
    }
}

} // namespace scripting::evaluator
