/*
 * Runs a script by walking a tree: exec on a statement node evaluates its expressions, takes
 * effect on the run state and frame, and returns a Flow. Normal lets the enclosing block go on;
 * another flow ends the block and travels up to the nearest loop or beyond. Errors take a separate
 * path, as RuntimeError exceptions that the two try statements catch. The run state is shared by
 * the whole tree, so a try statement must put back its call depth and its stack of handled
 * messages before more script code runs.
 */
#pragma once
// The evaluator's statement nodes: assignments, blocks, branches, loops,
// exception handling and the flow statements; and the compiled script they
// make up.

#include "scripting/callnodes.h"

#include <optional>

namespace scripting {
namespace evaluator {

struct ExprStmt final : SNode {
    ENodePtr expr;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        (void)expr->eval(s, f);
        return Flow::Normal;
    }
};

struct AssignVarStmt final : SNode {
    VarLoc loc;
    ENodePtr value;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        // The value is computed and converted before the variable is located, so no reference to
        // the slot is held meanwhile and a failure leaves the variable as it was.
        Value v = value->eval(s, f);
        if (needsCoercion(loc.type, v))
            v = coerce(std::move(v), loc.type, s.separator());
        locate(loc, s, f).assign(std::move(v));
        return Flow::Normal;
    }
};

struct AssignPlaceStmt final : SNode {
    Place place;
    ENodePtr value;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        // The indices are taken before the value.
        const auto assign = [&](std::span<const IndexBuffer> idx) {
            Value v = value->eval(s, f);
            // Evaluating the value can move the position, so it is set back to this statement
            // before a write that may fail.
            s.pos = pos;
            place.write(s, f, idx, std::move(v));
            return Flow::Normal;
        };
        if (place.groups.size() == 1) {
            IndexBuffer idx;
            evalIndices(place.groups[0], s, f, idx);
            return assign(std::span<const IndexBuffer>(&idx, 1));
        }
        std::vector<IndexBuffer> idx;
        place.evalAll(s, f, idx);
        return assign(idx);
    }
};

struct AssignMemberStmt final : SNode {
    MemberGetNode member;
    ENodePtr value;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        // A pair, not structured bindings: the lambda below captures o.
        const std::pair<HostObject*, const ClassDef*> t = member.target(s, f);
        HostObject* const o = t.first;
        const ClassDef* const c = t.second;
        // The value runs before the property is looked up, so its side effects take place even
        // when the assignment is then refused.
        Value v = value->eval(s, f);
        const auto* p = member.property(*c);
        if (!p)
            runFail("Unknown member: " + member.written);
        if (!p->set)
            runFail("Cannot assign to " + member.written);
        callHost(s, pos, [&] { p->set(*o, v); });
        return Flow::Normal;
    }
};

struct BlockStmt final : SNode {
    std::vector<SNodePtr> body;
    Flow exec(RunState& s, Frame& f) const override
    {
        for (const auto& st : body) {
            const Flow fl = st->exec(s, f);
            // A flow other than Normal skips the remaining statements and is handed up unchanged;
            // an empty body gives Normal.
            if (fl != Flow::Normal)
                return fl;
        }
        return Flow::Normal;
    }
};

// A Boolean is read directly; other kinds go through toBoolean, so the text "false" and the number
// 0 are both false and Null is an error.
inline bool truth(const Value& v, char separator)
{
    return v.kind() == ValueKind::Boolean ? v.boolean() : v.toBoolean(separator);
}

// Where a pass of a loop's body that gave `fl` takes the loop: on (nothing),
// or out of it with the flow the loop gives.
inline std::optional<Flow> loopExit(Flow fl)
{
    // Break is used up here and becomes Normal, so it ends the innermost loop only; Exit goes on
    // through the enclosing loops.
    if (fl == Flow::Break)
        return Flow::Normal;
    if (fl == Flow::Exit)
        return fl;
    return std::nullopt;
}

struct IfStmt final : SNode {
    ENodePtr condition;
    SNodePtr then, otherwise; // either may be null
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        const SNode* branch = truth(condition->eval(s, f), s.separator()) ? then.get() : otherwise.get();
        return branch ? branch->exec(s, f) : Flow::Normal;
    }
};

struct WhileStmt final : SNode {
    ENodePtr condition;
    SNodePtr body;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        for (;;) {
            tick(s);
            if (!truth(condition->eval(s, f), s.separator()))
                return Flow::Normal;
            if (!body)
                continue;
            if (const auto out = loopExit(body->exec(s, f)))
                return *out;
            s.pos = pos;
        }
    }
};

struct RepeatStmt final : SNode {
    BlockStmt body;
    ENodePtr condition;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        for (;;) {
            tick(s);
            // The body comes before the first test, so it is entered at least once; a Break leaves
            // without evaluating the condition.
            if (const auto out = loopExit(body.exec(s, f)))
                return *out;
            if (truth(condition->eval(s, f), s.separator()))
                return Flow::Normal;
        }
    }
};

struct ForStmt final : SNode {
    VarLoc var;
    ENodePtr from, to;
    bool down = false;
    SNodePtr body;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        // Both limits are evaluated once and rounded to integers, halves to even. When the range
        // is empty, as in 3 to 1, the variable is not touched.
        const std::int64_t a = from->eval(s, f).toInteger(s.separator());
        const std::int64_t b = to->eval(s, f).toInteger(s.separator());
        if (down ? a < b : a > b)
            return Flow::Normal;
        // The passes are counted by i, not by the script's variable, so an assignment to that
        // variable in the body does not change their number.
        for (std::int64_t i = a;; down ? --i : ++i) {
            tick(s);
            Value& slot = locate(var, s, f);
            if (var.type == BaseType::Real)
                slot = Value(static_cast<double>(i));
            else
                slot.setInteger(i);
            if (body)
                if (const auto out = loopExit(body->exec(s, f)))
                    return *out;
            // Tested for equality before stepping: with b at the largest 64-bit integer, a step
            // beyond it would overflow.
            if (i == b)
                return Flow::Normal;
        }
    }
};

struct CaseStmt final : SNode {
    struct Label {
        Value low, high;
        bool range = false;
    };
    struct Branch {
        std::vector<Label> labels;
        SNodePtr body;
    };
    ENodePtr selector;
    std::vector<Branch> branches;
    SNodePtr otherwise;

    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        const Value v = selector->eval(s, f);
        const char sep = s.separator();
        for (const Branch& b : branches)
            for (const Label& l : b.labels) {
                // A text never matches a number label, nor a number a text one.
                if ((v.kind() == ValueKind::String) != (l.low.kind() == ValueKind::String))
                    continue;
                // Both ends of a range are included. A Null selector merely misses a single number
                // label, but on a range it fails with "Invalid use of Null".
                const bool hit = l.range ? binaryOp(Op::GreaterEqual, v, l.low, sep).boolean() &&
                                               binaryOp(Op::LessEqual, v, l.high, sep).boolean()
                                         : binaryOp(Op::Equal, v, l.low, sep).boolean();
                if (hit)
                    return b.body ? b.body->exec(s, f) : Flow::Normal;
            }
        return otherwise ? otherwise->exec(s, f) : Flow::Normal;
    }
};

// Keeps a message on the stack while its handler runs, so that a bare raise finds it. The
// destructor cuts the stack back however the handler ends, by error or flow too.
struct HandlingScope {
    RunState& state;
    std::size_t size;
    HandlingScope(RunState& s, std::string message) : state(s), size(s.handling.size())
    {
        s.handling.push_back(std::move(message));
    }
    ~HandlingScope() { state.handling.resize(size); }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;
};

// What a try statement restores when it catches an error: the call depth
// and the exceptions being handled, as they were on entry.
struct CatchPoint {
    int depth;
    std::size_t handling;
    explicit CatchPoint(const RunState& s) : depth(s.depth), handling(s.handling.size()) {}
    void restore(RunState& s) const
    {
        s.depth = depth;
        s.handling.resize(handling);
    }
};

struct TryExceptStmt final : SNode {
    BlockStmt body, handler;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        const CatchPoint entry(s);
        std::string message;
        try {
            return body.exec(s, f);
        } catch (const RuntimeError& e) {
            // Only the text is kept, so the handler runs after the C++ catch block has ended and
            // an error it raises goes to an outer try.
            message = e.what();
        }
        // Restored before the scope is made, since the scope records the stack size it returns to.
        entry.restore(s);
        HandlingScope scope(s, std::move(message));
        return handler.exec(s, f);
    }
};

struct TryFinallyStmt final : SNode {
    BlockStmt body, final;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        const CatchPoint entry(s);
        Flow fl = Flow::Normal;
        try {
            fl = body.exec(s, f);
        } catch (const RuntimeError&) {
            const Position at = s.pos;
            entry.restore(s);
            (void) final.exec(s, f);
            // The final block moved the position. Its flow is dropped on this path, so an Exit in
            // it does not swallow the error; an error of its own replaces this one.
            s.pos = at;
            throw;
        }
        const Flow after = final.exec(s, f);
        // The body's flow wins: with Exit from the body and Break from the final block, the result
        // is Exit.
        return fl != Flow::Normal ? fl : after;
    }
};

struct RaiseStmt final : SNode {
    ENodePtr value; // null: raise the exception being handled again
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        if (!value) {
            // Outside a handler there is no message to repeat, so a general one is used; the
            // innermost handler's message is last.
            if (s.handling.empty())
                runFail("Exception");
            runFail(s.handling.back());
        }
        const Value v = value->eval(s, f);
        s.pos = pos;
        // An exception object gives its own message; another object has no text form and ends as
        // "Type mismatch".
        if (v.kind() == ValueKind::Object)
            if (const auto* e = dynamic_cast<const ExceptionObject*>(v.object().get()))
                runFail(e->message);
        runFail(v.toText(s.separator()));
    }
};

struct FlowStmt final : SNode {
    Flow flow = Flow::Exit;
    Flow exec(RunState& s, Frame&) const override
    {
        step(s, pos);
        return flow;
    }
};

} // namespace evaluator

class CompiledScript {
public:
    std::vector<Value> globals;
    std::vector<std::unique_ptr<evaluator::RoutineCode>> routines;
    evaluator::BlockStmt main;
};

} // namespace scripting
