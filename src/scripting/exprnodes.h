/*
 * Expressions are trees of nodes whose eval() computes a Value from the run state and the current
 * frame. Parents ask their operands through read(), which takes a pointer to a stored value where
 * peek() or peekLast() offers one and otherwise evaluates into a copy. Operators and indexing set
 * s.pos to their own position when their operation fails and then rethrow, so the error is
 * reported there. Assignment targets work in two phases: Place::evalAll() computes all the indices
 * first, then read() and write() walk from the root variable using those results.
 */
#pragma once
// The evaluator's expression nodes: literals, variables, operators, indexing,
// array constructors, and the assignable places reached through indices.

#include "scripting/evalcore.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace scripting::evaluator {

struct LiteralNode final : ENode {
    Value value;
    Value eval(RunState&, Frame&) const override { return value; }
    // The pointer is to the node's own member, so it holds as long as the node does.
    const Value* peek(RunState&, Frame&) const override { return &value; }
    bool plainRead() const override { return true; }
};

struct VarNode final : ENode {
    VarLoc loc;
    Value eval(RunState& s, Frame& f) const override { return locate(loc, s, f); }
    // Points at the variable's storage, so the reader sees what it holds at the moment of use,
    // where eval() gives a copy.
    const Value* peek(RunState& s, Frame& f) const override { return &locate(loc, s, f); }
    bool plainRead() const override { return true; }
};

struct UnaryNode final : ENode {
    Op op = Op::Negate;
    ENodePtr operand;
    Value eval(RunState& s, Frame& f) const override
    {
        // Evaluated outside the try, so an error inside the operand keeps the position set there;
        // only a failure of the operator itself is placed at pos.
        const Value a = operand->eval(s, f);
        try {
            return unaryOp(op, a, s.separator());
        } catch (const RuntimeError&) {
            s.pos = pos;
            throw;
        }
    }
};

// Integer operations that stay integers; nothing when the general operator
// must decide (overflow, division).
inline std::optional<Value> integerFastPath(Op op, std::int64_t p, std::int64_t q)
{
    std::int64_t r = 0;
    switch (op) {
    case Op::Add:
        // The builtin reports overflow instead of performing an undefined signed addition:
        // 9223372036854775807 + 1 gives nothing here.
        if (__builtin_add_overflow(p, q, &r))
            return std::nullopt;
        return Value(r);
    case Op::Subtract:
        if (__builtin_sub_overflow(p, q, &r))
            return std::nullopt;
        return Value(r);
    default:
        return std::nullopt;
    }
}

// The order comparisons of two numbers of one type; nothing for any other
// operator.
template <typename T>
std::optional<Value> orderCompare(Op op, T p, T q)
{
    switch (op) {
    case Op::Less:
        return Value(p < q);
    case Op::Greater:
        return Value(p > q);
    case Op::LessEqual:
        return Value(p <= q);
    case Op::GreaterEqual:
        return Value(p >= q);
    // Equal and NotEqual end here as well, so BinaryNode handles them itself for integers and
    // leaves them to binaryOp for reals.
    default:
        return std::nullopt;
    }
}

// Handles common number cases inline and passes the rest to binaryOp, which also decides the
// result or error when an inline calculation does not fit.
struct BinaryNode final : ENode {
    Op op = Op::Add;
    ENodePtr left, right;
    Value eval(RunState& s, Frame& f) const override
    {
        // Declared beside the pointers because a or b may point at these copies until the
        // operation is done.
        Value leftCopy;
        const Value* a = left->read(s, f, leftCopy);
        Value rightCopy;
        // Read as the last operand: no script code runs between this and the use of b, so it may
        // point straight at an array element.
        const Value* b = right->read(s, f, rightCopy, true);
        if (a->kind() == ValueKind::Integer && b->kind() == ValueKind::Integer) {
            const std::int64_t p = a->integer();
            const std::int64_t q = b->integer();
            std::int64_t r = 0;
            switch (op) {
            case Op::Add:
                if (!__builtin_add_overflow(p, q, &r))
                    return Value(r);
                // On overflow control leaves the switch and reaches binaryOp below with the same
                // operands.
                break;
            case Op::Subtract:
                if (!__builtin_sub_overflow(p, q, &r))
                    return Value(r);
                break;
            case Op::Multiply:
                if (!__builtin_mul_overflow(p, q, &r))
                    return Value(r);
                break;
            case Op::Equal:
                return Value(p == q);
            case Op::NotEqual:
                return Value(p != q);
            default:
                if (std::optional<Value> c = orderCompare(op, p, q))
                    return std::move(*c);
                break;
            }
        } else if (a->isNumber() && b->isNumber()) {
            // Real with real, or a real beside an integer: the integer widens.
            const double p = a->kind() == ValueKind::Real ? a->real() : static_cast<double>(a->integer());
            const double q = b->kind() == ValueKind::Real ? b->real() : static_cast<double>(b->integer());
            // NaN stands for "not computed here". Operators without a case leave it in place, so
            // the isfinite test sends them to binaryOp, together with sums or products that became
            // infinite or NaN.
            double r = std::numeric_limits<double>::quiet_NaN();
            switch (op) {
            case Op::Add:
                r = p + q;
                break;
            case Op::Subtract:
                r = p - q;
                break;
            case Op::Multiply:
                r = p * q;
                break;
            default:
                if (std::optional<Value> c = orderCompare(op, p, q))
                    return std::move(*c);
                break;
            }
            if (std::isfinite(r))
                return Value(r);
        }
        try {
            // The combined size in bytes is known before joining, so a result over the limit is
            // refused without building it. The check sits inside the try so that its error also
            // gets this node's position.
            if (op == Op::Add && a->kind() == ValueKind::String && b->kind() == ValueKind::String &&
                a->string().size() + b->string().size() > s.options.maxStringBytes)
                runFail("Out of memory");
            return binaryOp(op, *a, *b, s.separator());
        } catch (const RuntimeError&) {
            s.pos = pos;
            throw;
        }
    }
};

// `and` and `or` on Booleans look at the right side only when they must;
// on integers they are bitwise and take both.
struct ShortCircuitNode final : ENode {
    bool isAnd = true;
    ENodePtr left, right;
    Value eval(RunState& s, Frame& f) const override
    {
        const Value a = left->eval(s, f);
        // The left side settles the result when it differs from isAnd: false for `and`, true for
        // `or`. The right side is then not evaluated at all.
        if (a.kind() == ValueKind::Boolean && a.boolean() != isAnd)
            return a;
        const Value b = right->eval(s, f);
        // The left side equals isAnd here, so the result is just the right side: true and b is b,
        // false or b is b.
        if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean)
            return b;
        try {
            return binaryOp(isAnd ? Op::And : Op::Or, a, b, s.separator());
        } catch (const RuntimeError&) {
            s.pos = pos;
            throw;
        }
    }
};

struct IndexNode final : ENode {
    ENodePtr base;
    std::vector<ENodePtr> indices;
    bool plainParts = false; // the base and every index are plain reads

    // An element of an array named by plain reads, without copying it.
    const Value* peekLast(RunState& s, Frame& f) const override
    {
        // Without plain parts, reading them could run code, and base->peek() could give null,
        // which is not tested below. Null makes read() fall back to eval().
        if (!plainParts)
            return nullptr;
        const Value* v = base->peek(s, f);
        // A character of a string is not a stored Value that could be pointed at, so eval() has to
        // build it.
        if (v->kind() != ValueKind::Array)
            return nullptr;
        IndexBuffer idx;
        evalIndices(indices, s, f, idx);
        try {
            try {
                return &v->element(idx.span());
            } catch (const RuntimeError&) {
                // Normally throws the more detailed error, which the outer handler then places at
                // pos. If it finds nothing wrong, the first error goes on.
                checkArrayIndex(*v, idx.span());
                throw;
            }
        } catch (const RuntimeError&) {
            s.pos = pos;
            throw;
        }
    }
    Value eval(RunState& s, Frame& f) const override
    {
        Value copy;
        // Peeking at the base avoids copying a whole array to fetch one element; copy is filled
        // only when the base has to be computed.
        const Value* v = base->read(s, f, copy);
        IndexBuffer idx;
        evalIndices(indices, s, f, idx);
        try {
            if (v->kind() == ValueKind::Array) {
                try {
                    return v->element(idx.span());
                } catch (const RuntimeError&) {
                    checkArrayIndex(*v, idx.span()); // the message with the index and bounds
                    throw;
                }
            }
            if (v->kind() == ValueKind::String) {
                // Also ensures there is exactly one index, so values[0] below is the whole list.
                checkStringIndex(v->string(), idx.span());
                return Value(characterAt(v->string(), idx.values[0]));
            }
            runFail("Type mismatch");
        } catch (const RuntimeError&) {
            s.pos = pos;
            throw;
        }
    }
};

struct ArrayOfNode final : ENode {
    std::vector<ENodePtr> items;
    Value eval(RunState& s, Frame& f) const override
    {
        std::vector<Value> values;
        values.reserve(items.size());
        // Items are evaluated from left to right, which matters when they call routines with side
        // effects.
        for (const auto& i : items)
            values.push_back(i->eval(s, f));
        return Value::fromList(std::move(values));
    }
};

// An assignable place: a variable, or an element of an array (or a character
// of a string) reached from one through bracket groups.
struct Place {
    VarLoc root;
    // Each bracket group is one entry: a[1, 2] has one group of two indices, a[1][2] two groups of
    // one. Empty for a plain variable.
    std::vector<std::vector<ENodePtr>> groups;

    // Kept apart from read() and write() so that both can use the same results without running the
    // index expressions twice.
    void evalAll(RunState& s, Frame& f, std::vector<IndexBuffer>& out) const
    {
        out.resize(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g)
            evalIndices(groups[g], s, f, out[g]);
    }

    Value read(RunState& s, Frame& f, std::span<const IndexBuffer> idx) const
    {
        const Value* v = &locate(root, s, f);
        // Gives v something to point at when a group picks a character out of a string. It is
        // declared outside the loop because v is still used after it.
        Value character;
        for (const IndexBuffer& b : idx) {
            if (v->kind() == ValueKind::Array) {
                checkArrayIndex(*v, b.span());
                v = &v->element(b.span());
            } else if (v->kind() == ValueKind::String) {
                checkStringIndex(v->string(), b.span());
                character = Value(characterAt(v->string(), b.values[0]));
                v = &character;
            } else {
                runFail("Type mismatch");
            }
        }
        return *v;
    }

    // The indices must come from evalAll() on this same place. No position is set on failure, so
    // an error is reported at whatever s.pos holds.
    void write(RunState& s, Frame& f, std::span<const IndexBuffer> idx, Value value) const
    {
        Value* v = &locate(root, s, f);
        if (idx.empty()) {
            // Only a whole variable is converted to its declared type; the element path at the end
            // assigns the value as it comes.
            if (needsCoercion(root.type, value))
                value = coerce(std::move(value), root.type, s.separator());
            v->assign(std::move(value));
            return;
        }
        for (std::size_t g = 0; g < idx.size(); ++g) {
            const IndexBuffer& b = idx[g];
            if (v->kind() == ValueKind::Array) {
                try {
                    v = &v->elementForWrite(b.span());
                } catch (const RuntimeError&) {
                    checkArrayIndex(*v, b.span());
                    throw;
                }
            } else if (v->kind() == ValueKind::String && g + 1 == idx.size()) {
                checkStringIndex(v->string(), b.span());
                // The change is made on a copy that replaces the string only at the end, so a
                // failure in the conversion or in setCharacterAt leaves the variable as it was.
                std::string text = v->string();
                setCharacterAt(text, b.values[0], value.toText(s.separator()));
                *v = Value(std::move(text));
                return;
            } else {
                // A string followed by a further group ends here too, since only the last group
                // may select a character to write.
                runFail("Type mismatch");
            }
        }
        // All groups have been followed, so v is now the element itself inside its array.
        v->assign(std::move(value));
    }
};

} // namespace scripting::evaluator
