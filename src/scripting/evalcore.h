#pragma once
// The evaluator's basic pieces shared by its nodes and its compiler: the flow
// of statements, a routine's frame, the step count that polls the host,
// conversions to declared types, variable locations and index checks.

#include "scripting/interpreter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace scripting::evaluator {

enum class Flow : std::uint8_t { Normal, Break, Continue, Exit };

struct Frame {
    Value* slots = nullptr;
    Value** refs = nullptr;
};

inline void tick(RunState& s)
{
    if ((++s.steps & 1023u) == 0)
        s.checkPoll();
}

inline void step(RunState& s, Position pos)
{
    s.pos = pos;
    tick(s);
}

[[noreturn]] void runFail(const std::string& message);

// Converts a value to the declared simple type of the variable it goes to.
Value coerce(Value v, BaseType type, char separator);

// Whether a value must be converted to go into a variable of that type.
inline bool needsCoercion(BaseType type, const Value& v)
{
    switch (type) {
    case BaseType::Integer:
        return v.kind() != ValueKind::Integer;
    case BaseType::Real:
        return v.kind() != ValueKind::Real;
    case BaseType::String:
        return v.kind() != ValueKind::String;
    case BaseType::Boolean:
        return v.kind() != ValueKind::Boolean;
    case BaseType::Variant:
    case BaseType::Other:
        break;
    }
    return false;
}

enum class Where : std::uint8_t { Global, Local, Ref };

struct VarLoc {
    Where where = Where::Global;
    int index = 0;
    BaseType type = BaseType::Variant;
};

inline Value& locate(const VarLoc& v, RunState& s, Frame& f)
{
    switch (v.where) {
    case Where::Global:
        return s.globals[static_cast<std::size_t>(v.index)];
    case Where::Local:
        return f.slots[v.index];
    case Where::Ref:
        break;
    }
    return *f.refs[v.index];
}

std::string boundsText(std::int64_t index, std::int64_t low, std::int64_t high);

// Checks an index list against an array's dimensions and bounds.
void checkArrayIndex(const Value& array, std::span<const std::int64_t> index);

void checkStringIndex(const std::string& text, std::span<const std::int64_t> index);

// ---------------------------------------------------------------------------
// Expression nodes

struct ENode {
    Position pos;
    virtual ~ENode() = default;
    virtual Value eval(RunState& s, Frame& f) const = 0;
    // The stored value itself, for nodes that name one (no copy).
    virtual const Value* peek(RunState&, Frame&) const { return nullptr; }
    // The same for an operand read last, when no code runs after it before
    // the value is used: an array element may be given too.
    virtual const Value* peekLast(RunState& s, Frame& f) const { return peek(s, f); }
    // The value itself where peek (or, read last, peekLast) gives it, else
    // evaluated into `copy`.
    const Value* read(RunState& s, Frame& f, Value& copy, bool last = false) const
    {
        if (const Value* v = last ? peekLast(s, f) : peek(s, f))
            return v;
        copy = eval(s, f);
        return &copy;
    }
    // Whether peek() always gives the value, without running anything.
    virtual bool plainRead() const { return false; }
};
using ENodePtr = std::unique_ptr<ENode>;

struct SNode {
    Position pos;
    virtual ~SNode() = default;
    virtual Flow exec(RunState& s, Frame& f) const = 0;
};
using SNodePtr = std::unique_ptr<SNode>;

// The indices of one bracket group, evaluated into a fixed buffer.
struct IndexBuffer {
    std::int64_t values[kMaxDimensions] = {};
    std::size_t count = 0;
    std::span<const std::int64_t> span() const { return {values, count}; }
};

void evalIndices(const std::vector<ENodePtr>& nodes, RunState& s, Frame& f, IndexBuffer& out);

} // namespace scripting::evaluator
