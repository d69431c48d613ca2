/*
 * Runs calls by evaluating the arguments from left to right in the caller's frame and then handing
 * them over. For a script routine, UserCallNode builds the new frame's slots and references and
 * executes the body on them. Host routines, built-ins and methods receive a list of values inside
 * callHost, which ties errors to the call, and hostResult fits host results to their declared
 * kind. Evaluating arguments or a body can move RunState's position, so nodes set it back to their
 * own before steps that may fail.
 */
#pragma once
// The evaluator's calls: of the script's own routines (frames, value and var
// parameters), of host and built-in routines, Inc and Dec, and the members of
// host objects.

#include "scripting/builtins.h"
#include "scripting/exprnodes.h"

#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace scripting::evaluator {

// What the calls of one routine share; call nodes only point to it, so it must outlive them.
// modes, paramIndex and paramTypes run parallel, one entry per parameter, while the size of
// initial is the size of the frame.
struct RoutineCode {
    std::string name;
    std::vector<Value> initial; // the frame's slots as a call starts
    std::vector<ParamMode> modes;
    std::vector<int> paramIndex; // slot (value, const) or reference (var)
    std::vector<BaseType> paramTypes;
    // The number of references a call needs. Above kSmallFrame the call goes through evalGeneral.
    int refCount = 0;
    int resultSlot = -1; // -1 for a procedure
    SNodePtr body;
};

// The mode selects which member counts: place for var parameters, value for the others.
struct Argument {
    ParamMode mode = ParamMode::Value;
    ENodePtr value; // value and const parameters
    Place place;    // var parameters
    // For a var argument, true means a whole variable, which can be referenced directly. False
    // means the call works on a copy that is written back.
    bool plain = true;
};

[[noreturn]] inline void stackOverflow()
{
    throw ScriptAbort{"Stack overflow"};
}

// The slots of one call, built in order: on the native stack when few,
// else on the heap.
constexpr int kSmallFrame = 6;

// Holds raw storage for a fixed number of slots, of which only the first built_ contain live
// values. add does not check the capacity, so it must be called no more often than the count given
// to the constructor.
class FrameSlots {
public:
    explicit FrameSlots(std::size_t count)
    {
        data_ = count <= static_cast<std::size_t>(kSmallFrame)
                    ? reinterpret_cast<Value*>(small_)
                    : static_cast<Value*>(::operator new(count * sizeof(Value)));
    }
    ~FrameSlots()
    {
        // Destroys only what was built, so an argument that throws halfway through leaves the
        // unused storage alone.
        std::destroy_n(data_, built_);
        if (data_ != reinterpret_cast<Value*>(small_))
            ::operator delete(data_);
    }
    // A copy would share data_ with the source and destroy the same slots twice.
    FrameSlots(const FrameSlots&) = delete;
    FrameSlots& operator=(const FrameSlots&) = delete;

    // Builds the next slot from what make() returns (no copy of it).
    template <typename F>
    Value& add(F&& make)
    {
        ::new (static_cast<void*>(data_ + built_)) Value(make());
        // The count rises only after the value is constructed. If make throws, the slot is not
        // counted and will not be destroyed.
        return data_[built_++];
    }
    std::size_t built() const { return built_; }
    Value* data() { return data_; }
    Value& operator[](std::size_t i) { return data_[i]; }

private:
    Value* data_ = nullptr;
    std::size_t built_ = 0;
    alignas(Value) unsigned char small_[kSmallFrame * sizeof(Value)];
};

struct UserCallNode final : ENode {
    const RoutineCode* routine = nullptr;
    std::vector<Argument> args;
    bool elementVars = false; // some var argument is an array element or a character

    Value eval(RunState& s, Frame& f) const override
    {
        const RoutineCode& r = *routine;
        // The short path has room for kSmallFrame references and can only point at whole
        // variables, so the other cases are sent on.
        if (elementVars || r.refCount > kSmallFrame)
            return evalGeneral(s, f);
        // Value parameters take the first slots, in order.
        FrameSlots slots(r.initial.size());
        Value* refs[kSmallFrame];
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Argument& a = args[i];
            if (a.mode != ParamMode::Var)
                addArgument(slots, a, r.paramTypes[i], s, f);
            else
                refs[r.paramIndex[i]] = &locate(a.place.root, s, f);
        }
        runBody(slots, refs, s);
        // The body has moved the position. Setting it back makes a later error in the calling
        // expression point at this call.
        s.pos = pos;
        // The frame ends here, so the result is moved out of its slot. A procedure has no such
        // slot and yields an empty Value.
        return r.resultSlot >= 0 ? std::move(slots[static_cast<std::size_t>(r.resultSlot)]) : Value();
    }

private:
    static void addArgument(FrameSlots& slots, const Argument& a, BaseType type, RunState& s, Frame& f)
    {
        // The argument is evaluated straight into its slot, with the caller's frame f, and coerced
        // in place only when the parameter's type requires it.
        Value& v = slots.add([&] { return a.value->eval(s, f); });
        if (needsCoercion(type, v))
            v = coerce(std::move(v), type, s.separator());
    }

    // Fills the slots after the arguments, checks the call depth and the
    // native stack, and runs the routine's body.
    void runBody(FrameSlots& slots, Value** refs, RunState& s) const
    {
        const RoutineCode& r = *routine;
        // The arguments already occupy the first slots, so copying starts after them and gives the
        // remaining slots their starting values.
        for (std::size_t i = slots.built(); i < r.initial.size(); ++i)
            slots.add([&] { return r.initial[i]; });
        // Set before the checks so that a stack overflow is reported at the call, not at its last
        // argument.
        s.pos = pos;
        if (s.depth >= kMaxCallDepth)
            stackOverflow();
        // The native stack grows downwards, so the distance from stackBase to this frame is the
        // amount used. The depth limit alone would not do, as calls nested in deep expressions use
        // more stack each. A null stackBase turns this check off.
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (s.stackBase && static_cast<std::size_t>(s.stackBase - here) > s.stackBudget)
            stackOverflow();
        ++s.depth;
        Frame frame{slots.data(), refs};
        r.body->exec(s, frame);
        --s.depth;
    }

    // Any call: elements passed to var parameters are copied in and written
    // back; many references live on the heap.
    [[gnu::noinline]] Value evalGeneral(RunState& s, Frame& f) const
    {
        const RoutineCode& r = *routine;
        FrameSlots slots(r.initial.size());
        Value* refsSmall[kSmallFrame];
        std::vector<Value*> refsLarge;
        Value** refs = refsSmall;
        if (r.refCount > kSmallFrame) {
            refsLarge.resize(static_cast<std::size_t>(r.refCount));
            refs = refsLarge.data();
        }
        std::vector<Value> temps;
        std::vector<std::vector<IndexBuffer>> tempIndex;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Argument& a = args[i];
            const auto at = static_cast<std::size_t>(r.paramIndex[i]);
            if (a.mode != ParamMode::Var) {
                addArgument(slots, a, r.paramTypes[i], s, f);
            } else if (a.plain) {
                refs[at] = &locate(a.place.root, s, f);
            } else {
                if (temps.empty()) {
                    // refs keeps pointers into temps, so temps must not reallocate while arguments
                    // are added. The argument count is an upper bound for both vectors.
                    temps.reserve(args.size());
                    tempIndex.reserve(args.size());
                }
                tempIndex.emplace_back();
                // Indices are evaluated once and kept for the write after the call. If a[i] is
                // passed and the body changes i, the value still goes back to the element chosen
                // at the start.
                a.place.evalAll(s, f, tempIndex.back());
                temps.push_back(a.place.read(s, f, tempIndex.back()));
                refs[at] = &temps.back();
            }
        }
        runBody(slots, refs, s);
        if (!temps.empty()) {
            std::size_t t = 0;
            // t advances only for copied arguments, which keeps it in step with temps. Writing
            // follows argument order, so if one element was passed twice, the later copy stays.
            for (const Argument& a : args)
                if (a.mode == ParamMode::Var && !a.plain) {
                    s.pos = pos;
                    a.place.write(s, f, tempIndex[t], std::move(temps[t]));
                    ++t;
                }
        }
        s.pos = pos;
        return r.resultSlot >= 0 ? std::move(slots[static_cast<std::size_t>(r.resultSlot)]) : Value();
    }
};

// Runs a host function with the call's position for its errors; a call may
// take long, so the host is polled after it when due.
template <typename F>
void callHost(RunState& s, Position pos, F&& f)
{
    // Arguments should be evaluated before callHost is entered, because its handlers set the
    // position to the call and would hide where an argument failed.
    s.pos = pos;
    try {
        f();
        s.checkPoll();
    } catch (const ScriptAbort&) {
        // An abort passes on unchanged, without a new position.
        throw;
    } catch (const RuntimeError&) {
        // f may have moved the position, so it is set again before the error goes on.
        s.pos = pos;
        throw;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it needs its own handler ahead of the general
        // one to get this text.
        s.pos = pos;
        runFail("Out of memory");
    } catch (const std::exception& e) {
        s.pos = pos;
        // Other exceptions from the host become script errors with their own text.
        runFail(e.what());
    }
}

// A handler that assigned no result yields an empty Value whatever the declared kind, and
// ResultKind::None discards a result that was assigned. Variant passes the value on as it is; the
// other kinds coerce it, which moves it out of ctx.
inline Value hostResult(CallContext& ctx, ResultKind kind, char separator)
{
    if (!ctx.resultAssigned())
        return Value();
    Value& v = ctx.result();
    switch (kind) {
    case ResultKind::None:
        return Value();
    case ResultKind::Integer:
        return coerce(std::move(v), BaseType::Integer, separator);
    case ResultKind::Real:
        return coerce(std::move(v), BaseType::Real, separator);
    case ResultKind::String:
        return coerce(std::move(v), BaseType::String, separator);
    case ResultKind::Variant:
        break;
    }
    return std::move(v);
}

inline std::vector<Value> evalAll(const std::vector<ENodePtr>& nodes, RunState& s, Frame& f)
{
    std::vector<Value> values;
    values.reserve(nodes.size());
    for (const auto& n : nodes)
        values.push_back(n->eval(s, f));
    return values;
}

struct HostCallNode final : ENode {
    const Registry::Routine* routine = nullptr;
    std::vector<ENodePtr> args;
    Value eval(RunState& s, Frame& f) const override
    {
        const std::vector<Value> values = evalAll(args, s, f);
        CallContext ctx(values, s.separator());
        callHost(s, pos, [&] { routine->handler(ctx); });
        return hostResult(ctx, routine->result, s.separator());
    }
};

// The function must not be null, so Inc and Dec, whose table entries have none, cannot run through
// this node. The result is taken as returned, without hostResult.
struct BuiltinCallNode final : ENode {
    BuiltinFunction function = nullptr;
    std::vector<ENodePtr> args;
    Value eval(RunState& s, Frame& f) const override
    {
        const std::vector<Value> values = evalAll(args, s, f);
        Value result;
        callHost(s, pos, [&] { result = function(values, s); });
        return result;
    }
};

// Inc(x[, n]) and Dec(x[, n]).
struct IncNode final : ENode {
    Place place;
    ENodePtr amount; // null: 1
    bool decrement = false;
    Value eval(RunState& s, Frame& f) const override
    {
        std::vector<IndexBuffer> idx;
        // The indices are evaluated once and serve both the read and the write, so a function call
        // inside an index runs a single time.
        place.evalAll(s, f, idx);
        // The amount is evaluated before the variable is read, so a change it makes to that
        // variable is included in the sum.
        const Value n = amount ? amount->eval(s, f) : Value(1);
        s.pos = pos;
        Value v = place.read(s, f, idx);
        const Op op = decrement ? Op::Subtract : Op::Add;
        std::optional<Value> out;
        // Two integers try the short path first. When it yields nothing, or for other kinds,
        // binaryOp computes the result.
        if (v.kind() == ValueKind::Integer && n.kind() == ValueKind::Integer)
            out = integerFastPath(op, v.integer(), n.integer());
        place.write(s, f, idx, out ? std::move(*out) : binaryOp(op, v, n, s.separator()));
        return Value();
    }
};

struct ExceptionCreateNode final : ENode {
    ENodePtr message;
    Value eval(RunState& s, Frame& f) const override
    {
        return Value(
            std::shared_ptr<HostObject>(std::make_shared<ExceptionObject>(message->eval(s, f).toText(s.separator()))));
    }
};

// Members of host objects.
struct MemberBase : ENode {
    ENodePtr object;
    // Used for comparing, while written keeps the script's spelling for error messages.
    std::string name; // lower-case
    std::string written;

    // Evaluates the object and finds its class in the registry by lower-case class name. A value
    // that is no object, or an empty object, fails with its own message, and an unregistered class
    // is reported as an unknown member.
    std::pair<HostObject*, const ClassDef*> target(RunState& s, Frame& f) const
    {
        const Value o = object->eval(s, f);
        s.pos = pos;
        if (o.kind() != ValueKind::Object || !o.object())
            runFail("Object expected before ." + written);
        const auto it = s.registry->classByName.find(lowerName(o.object()->className()));
        if (it == s.registry->classByName.end())
            runFail("Unknown member: " + written);
        return {o.object().get(), it->second};
    }
    // Compares in lower case, so the registered spelling may differ from the script's. The result
    // points into the class definition and is null when nothing matches.
    const ClassDef::Property* property(const ClassDef& c) const
    {
        for (const auto& p : c.properties)
            if (lowerName(p.name) == name)
                return &p;
        return nullptr;
    }
    const ClassDef::Method* method(const ClassDef& c) const
    {
        for (const auto& m : c.methods)
            if (lowerName(m.name) == name)
                return &m;
        return nullptr;
    }
    Value callMethod(RunState& s, HostObject& o, const ClassDef::Method& m, const std::vector<Value>& values) const
    {
        // The count must match exactly, since methods have no optional parameters here.
        if (static_cast<int>(values.size()) != m.paramCount)
            runFail("Wrong number of parameters for " + written);
        CallContext ctx(values, s.separator());
        callHost(s, pos, [&] { m.handler(o, ctx); });
        return hostResult(ctx, m.result, s.separator());
    }
};

struct MemberGetNode final : MemberBase {
    Value eval(RunState& s, Frame& f) const override
    {
        // A pair, not structured bindings: lambdas below capture o.
        const std::pair<HostObject*, const ClassDef*> t = target(s, f);
        HostObject* const o = t.first;
        const ClassDef* const c = t.second;
        // Properties are searched first, so one that shares its name with a method hides it when
        // no argument list is written.
        if (const auto* p = property(*c)) {
            if (!p->get)
                runFail("Cannot read " + written);
            Value v;
            callHost(s, pos, [&] { v = p->get(*o); });
            return v;
        }
        // Lets a method without parameters be called without parentheses. One that expects
        // parameters fails on the count in callMethod.
        if (const auto* m = method(*c))
            return callMethod(s, *o, *m, {});
        runFail("Unknown member: " + written);
    }
};

struct MethodCallNode final : MemberBase {
    std::vector<ENodePtr> args;
    Value eval(RunState& s, Frame& f) const override
    {
        const auto [o, c] = target(s, f);
        // Arguments are evaluated after the object but before the method is looked up, so their
        // effects take place even if the member turns out to be unknown. Properties are not
        // searched, and naming one with an argument list is an error.
        const std::vector<Value> values = evalAll(args, s, f);
        if (const auto* m = method(*c))
            return callMethod(s, *o, *m, values);
        runFail("Unknown member: " + written);
    }
};

} // namespace scripting::evaluator
