// The compiler from the syntax tree to evaluable nodes and the nodes
// themselves. Names are resolved once, at compile time, to a global slot, a
// slot of the routine's frame, a reference (var parameter), a constant or a
// routine; nothing is looked up by name while a script runs, except members
// of host objects, whose class is known only then.
#include "scripting/interpreter.h"

#include "scripting/builtins.h"
#include "scripting/lexer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <limits>
#include <optional>
#include <unordered_set>

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace scripting {

std::string lowerName(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void RunState::checkPoll()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll < std::chrono::milliseconds(10) && steps - stepsAtPoll < 8192)
        return;
    lastPoll = now;
    stepsAtPoll = steps;
    if (poll && *poll && (*poll)())
        throw ScriptAbort{"Script stopped"};
}

namespace evaluator {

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

[[noreturn]] void runFail(const std::string& message)
{
    throw RuntimeError(message);
}

// Converts a value to the declared simple type of the variable it goes to.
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

// Whether a value must be converted to go into a variable of that type.
inline bool needsCoercion(BaseType type, const Value& v)
{
    switch (type) {
    case BaseType::Integer: return v.kind() != ValueKind::Integer;
    case BaseType::Real: return v.kind() != ValueKind::Real;
    case BaseType::String: return v.kind() != ValueKind::String;
    case BaseType::Boolean: return v.kind() != ValueKind::Boolean;
    case BaseType::Variant:
    case BaseType::Other: break;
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
    case Where::Global: return s.globals[static_cast<std::size_t>(v.index)];
    case Where::Local: return f.slots[v.index];
    case Where::Ref: break;
    }
    return *f.refs[v.index];
}

std::string boundsText(std::int64_t index, std::int64_t low, std::int64_t high)
{
    return "Index out of bounds: " + std::to_string(index) + " is outside " + std::to_string(low) + ".."
        + std::to_string(high);
}

// Checks an index list against an array's dimensions and bounds.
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

struct LiteralNode final : ENode {
    Value value;
    Value eval(RunState&, Frame&) const override { return value; }
    const Value* peek(RunState&, Frame&) const override { return &value; }
    bool plainRead() const override { return true; }
};

struct VarNode final : ENode {
    VarLoc loc;
    Value eval(RunState& s, Frame& f) const override { return locate(loc, s, f); }
    const Value* peek(RunState& s, Frame& f) const override { return &locate(loc, s, f); }
    bool plainRead() const override { return true; }
};

struct UnaryNode final : ENode {
    Op op = Op::Negate;
    ENodePtr operand;
    Value eval(RunState& s, Frame& f) const override
    {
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
        if (__builtin_add_overflow(p, q, &r))
            return std::nullopt;
        return Value(r);
    case Op::Subtract:
        if (__builtin_sub_overflow(p, q, &r))
            return std::nullopt;
        return Value(r);
    default: return std::nullopt;
    }
}

struct BinaryNode final : ENode {
    Op op = Op::Add;
    ENodePtr left, right;
    Value eval(RunState& s, Frame& f) const override
    {
        Value leftCopy;
        const Value* a = left->peek(s, f);
        if (!a) {
            leftCopy = left->eval(s, f);
            a = &leftCopy;
        }
        Value rightCopy;
        const Value* b = right->peekLast(s, f);
        if (!b) {
            rightCopy = right->eval(s, f);
            b = &rightCopy;
        }
        if (a->kind() == ValueKind::Integer && b->kind() == ValueKind::Integer) {
            const std::int64_t p = a->integer();
            const std::int64_t q = b->integer();
            std::int64_t r = 0;
            switch (op) {
            case Op::Add:
                if (!__builtin_add_overflow(p, q, &r))
                    return Value(r);
                break;
            case Op::Subtract:
                if (!__builtin_sub_overflow(p, q, &r))
                    return Value(r);
                break;
            case Op::Multiply:
                if (!__builtin_mul_overflow(p, q, &r))
                    return Value(r);
                break;
            case Op::Equal: return Value(p == q);
            case Op::NotEqual: return Value(p != q);
            case Op::Less: return Value(p < q);
            case Op::Greater: return Value(p > q);
            case Op::LessEqual: return Value(p <= q);
            case Op::GreaterEqual: return Value(p >= q);
            default: break;
            }
        } else if (a->isNumber() && b->isNumber()) {
            // Real with real, or a real beside an integer: the integer widens.
            const double p = a->kind() == ValueKind::Real ? a->real() : static_cast<double>(a->integer());
            const double q = b->kind() == ValueKind::Real ? b->real() : static_cast<double>(b->integer());
            double r = std::numeric_limits<double>::quiet_NaN();
            switch (op) {
            case Op::Add: r = p + q; break;
            case Op::Subtract: r = p - q; break;
            case Op::Multiply: r = p * q; break;
            case Op::Less: return Value(p < q);
            case Op::Greater: return Value(p > q);
            case Op::LessEqual: return Value(p <= q);
            case Op::GreaterEqual: return Value(p >= q);
            default: break;
            }
            if (std::isfinite(r))
                return Value(r);
        }
        try {
            if (op == Op::Add && a->kind() == ValueKind::String && b->kind() == ValueKind::String
                && a->string().size() + b->string().size() > s.options.maxStringBytes)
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
        if (a.kind() == ValueKind::Boolean && a.boolean() != isAnd)
            return a;
        const Value b = right->eval(s, f);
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
        if (!plainParts)
            return nullptr;
        const Value* v = base->peek(s, f);
        if (v->kind() != ValueKind::Array)
            return nullptr;
        IndexBuffer idx;
        evalIndices(indices, s, f, idx);
        try {
            try {
                return &v->element(idx.span());
            } catch (const RuntimeError&) {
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
        const Value* v = base->peek(s, f);
        if (!v) {
            copy = base->eval(s, f);
            v = &copy;
        }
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
        for (const auto& i : items)
            values.push_back(i->eval(s, f));
        return Value::fromList(std::move(values));
    }
};

// An assignable place: a variable, or an element of an array (or a character
// of a string) reached from one through bracket groups.
struct Place {
    VarLoc root;
    std::vector<std::vector<ENodePtr>> groups;

    void evalAll(RunState& s, Frame& f, std::vector<IndexBuffer>& out) const
    {
        out.resize(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g)
            evalIndices(groups[g], s, f, out[g]);
    }

    Value read(RunState& s, Frame& f, std::span<const IndexBuffer> idx) const
    {
        const Value* v = &locate(root, s, f);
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

    void write(RunState& s, Frame& f, std::span<const IndexBuffer> idx, Value value) const
    {
        Value* v = &locate(root, s, f);
        if (idx.empty()) {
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
                std::string text = v->string();
                setCharacterAt(text, b.values[0], value.toText(s.separator()));
                *v = Value(std::move(text));
                return;
            } else {
                runFail("Type mismatch");
            }
        }
        v->assign(std::move(value));
    }
};

// ---------------------------------------------------------------------------
// Routines and calls

struct RoutineCode {
    std::string name;
    std::vector<Value> initial;     // the frame's slots as a call starts
    std::vector<ParamMode> modes;
    std::vector<int> paramIndex;    // slot (value, const) or reference (var)
    std::vector<BaseType> paramTypes;
    int refCount = 0;
    int resultSlot = -1;            // -1 for a procedure
    SNodePtr body;
};

struct Argument {
    ParamMode mode = ParamMode::Value;
    ENodePtr value;  // value and const parameters
    Place place;     // var parameters
    bool plain = true;
};

[[noreturn]] void stackOverflow()
{
    throw ScriptAbort{"Stack overflow"};
}

// The slots of one call, built in order: on the native stack when few,
// else on the heap.
constexpr int kSmallFrame = 6;

class FrameSlots {
public:
    explicit FrameSlots(std::size_t count)
    {
        data_ = count <= static_cast<std::size_t>(kSmallFrame) ? reinterpret_cast<Value*>(small_)
                                                             : static_cast<Value*>(::operator new(count * sizeof(Value)));
    }
    ~FrameSlots()
    {
        std::destroy_n(data_, built_);
        if (data_ != reinterpret_cast<Value*>(small_))
            ::operator delete(data_);
    }
    FrameSlots(const FrameSlots&) = delete;
    FrameSlots& operator=(const FrameSlots&) = delete;

    // Builds the next slot from what make() returns (no copy of it).
    template <typename F>
    Value& add(F&& make)
    {
        ::new (static_cast<void*>(data_ + built_)) Value(make());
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
        s.pos = pos;
        return r.resultSlot >= 0 ? std::move(slots[static_cast<std::size_t>(r.resultSlot)]) : Value();
    }

private:
    static void addArgument(FrameSlots& slots, const Argument& a, BaseType type, RunState& s, Frame& f)
    {
        Value& v = slots.add([&] { return a.value->eval(s, f); });
        if (needsCoercion(type, v))
            v = coerce(std::move(v), type, s.separator());
    }

    // Fills the slots after the arguments, checks the call depth and the
    // native stack, and runs the routine's body.
    void runBody(FrameSlots& slots, Value** refs, RunState& s) const
    {
        const RoutineCode& r = *routine;
        for (std::size_t i = slots.built(); i < r.initial.size(); ++i)
            slots.add([&] { return r.initial[i]; });
        s.pos = pos;
        if (s.depth >= kMaxCallDepth)
            stackOverflow();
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
                    temps.reserve(args.size());
                    tempIndex.reserve(args.size());
                }
                tempIndex.emplace_back();
                a.place.evalAll(s, f, tempIndex.back());
                temps.push_back(a.place.read(s, f, tempIndex.back()));
                refs[at] = &temps.back();
            }
        }
        runBody(slots, refs, s);
        if (!temps.empty()) {
            std::size_t t = 0;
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

// Runs a host function with the call's position for its errors.
template <typename F>
void callHost(RunState& s, Position pos, F&& f)
{
    s.pos = pos;
    try {
        f();
    } catch (const ScriptAbort&) {
        throw;
    } catch (const RuntimeError&) {
        s.pos = pos;
        throw;
    } catch (const std::bad_alloc&) {
        s.pos = pos;
        runFail("Out of memory");
    } catch (const std::exception& e) {
        s.pos = pos;
        runFail(e.what());
    }
}

Value hostResult(CallContext& ctx, ResultKind kind, char separator)
{
    if (!ctx.resultAssigned())
        return Value();
    Value& v = ctx.result();
    switch (kind) {
    case ResultKind::None: return Value();
    case ResultKind::Integer: return coerce(std::move(v), BaseType::Integer, separator);
    case ResultKind::Real: return coerce(std::move(v), BaseType::Real, separator);
    case ResultKind::String: return coerce(std::move(v), BaseType::String, separator);
    case ResultKind::Variant: break;
    }
    return std::move(v);
}

std::vector<Value> evalAll(const std::vector<ENodePtr>& nodes, RunState& s, Frame& f)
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
        place.evalAll(s, f, idx);
        const Value n = amount ? amount->eval(s, f) : Value(1);
        s.pos = pos;
        Value v = place.read(s, f, idx);
        const Op op = decrement ? Op::Subtract : Op::Add;
        std::optional<Value> out;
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
        return Value(std::shared_ptr<HostObject>(
            std::make_shared<ExceptionObject>(message->eval(s, f).toText(s.separator()))));
    }
};

// Members of host objects.
struct MemberBase : ENode {
    ENodePtr object;
    std::string name; // lower-case
    std::string written;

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
        const auto [o, c] = target(s, f);
        if (const auto* p = property(*c)) {
            if (!p->get)
                runFail("Cannot read " + written);
            Value v;
            callHost(s, pos, [&] { v = p->get(*o); });
            return v;
        }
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
        const std::vector<Value> values = evalAll(args, s, f);
        if (const auto* m = method(*c))
            return callMethod(s, *o, *m, values);
        runFail("Unknown member: " + written);
    }
};

// ---------------------------------------------------------------------------
// Statement nodes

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
        if (place.groups.size() == 1) {
            IndexBuffer idx;
            evalIndices(place.groups[0], s, f, idx);
            Value v = value->eval(s, f);
            s.pos = pos;
            place.write(s, f, std::span<const IndexBuffer>(&idx, 1), std::move(v));
            return Flow::Normal;
        }
        std::vector<IndexBuffer> idx;
        place.evalAll(s, f, idx);
        Value v = value->eval(s, f);
        s.pos = pos;
        place.write(s, f, idx, std::move(v));
        return Flow::Normal;
    }
};

struct AssignMemberStmt final : SNode {
    MemberGetNode member;
    ENodePtr value;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        const auto [o, c] = member.target(s, f);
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
            if (fl != Flow::Normal)
                return fl;
        }
        return Flow::Normal;
    }
};

inline bool truth(const Value& v, char separator)
{
    return v.kind() == ValueKind::Boolean ? v.boolean() : v.toBoolean(separator);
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
            const Flow fl = body->exec(s, f);
            if (fl == Flow::Break)
                return Flow::Normal;
            if (fl == Flow::Exit)
                return fl;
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
            const Flow fl = body.exec(s, f);
            if (fl == Flow::Break)
                return Flow::Normal;
            if (fl == Flow::Exit)
                return fl;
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
        const std::int64_t a = from->eval(s, f).toInteger(s.separator());
        const std::int64_t b = to->eval(s, f).toInteger(s.separator());
        if (down ? a < b : a > b)
            return Flow::Normal;
        for (std::int64_t i = a;; down ? --i : ++i) {
            tick(s);
            Value& slot = locate(var, s, f);
            if (var.type == BaseType::Real)
                slot = Value(static_cast<double>(i));
            else
                slot.setInteger(i);
            if (body) {
                const Flow fl = body->exec(s, f);
                if (fl == Flow::Break)
                    return Flow::Normal;
                if (fl == Flow::Exit)
                    return fl;
            }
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
                const bool hit = l.range
                    ? binaryOp(Op::GreaterEqual, v, l.low, sep).boolean() && binaryOp(Op::LessEqual, v, l.high, sep).boolean()
                    : binaryOp(Op::Equal, v, l.low, sep).boolean();
                if (hit)
                    return b.body ? b.body->exec(s, f) : Flow::Normal;
            }
        return otherwise ? otherwise->exec(s, f) : Flow::Normal;
    }
};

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

struct TryExceptStmt final : SNode {
    BlockStmt body, handler;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        const int depth = s.depth;
        const std::size_t handling = s.handling.size();
        std::string message;
        try {
            return body.exec(s, f);
        } catch (const RuntimeError& e) {
            message = e.what();
        }
        s.depth = depth;
        s.handling.resize(handling);
        HandlingScope scope(s, std::move(message));
        return handler.exec(s, f);
    }
};

struct TryFinallyStmt final : SNode {
    BlockStmt body, final;
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        const int depth = s.depth;
        const std::size_t handling = s.handling.size();
        Flow fl = Flow::Normal;
        try {
            fl = body.exec(s, f);
        } catch (const RuntimeError&) {
            const Position at = s.pos;
            s.depth = depth;
            s.handling.resize(handling);
            (void)final.exec(s, f);
            s.pos = at;
            throw;
        }
        const Flow after = final.exec(s, f);
        return fl != Flow::Normal ? fl : after;
    }
};

struct RaiseStmt final : SNode {
    ENodePtr value; // null: raise the exception being handled again
    Flow exec(RunState& s, Frame& f) const override
    {
        step(s, pos);
        if (!value) {
            if (s.handling.empty())
                runFail("Exception");
            runFail(s.handling.back());
        }
        const Value v = value->eval(s, f);
        s.pos = pos;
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

// ---------------------------------------------------------------------------
// The compiler

class CompiledScript {
public:
    std::vector<Value> globals;
    std::vector<std::unique_ptr<evaluator::RoutineCode>> routines;
    evaluator::BlockStmt main;
};

namespace evaluator {

struct GlobalSym {
    enum class Kind { Var, Const, UserRoutine, HostRoutine, Builtin, Class, ExceptionClass };
    Kind kind = Kind::Var;
    int index = 0;
    BaseType type = BaseType::Variant;
    Value value;
};

struct LocalSym {
    enum class Kind { Var, Ref, Const };
    Kind kind = Kind::Var;
    int index = 0;
    BaseType type = BaseType::Variant;
    Value value;
};

[[noreturn]] void compileError(const std::string& message, Position pos)
{
    throw CompileError(message, pos.line, pos.column);
}

// Names given a value by assignment or by a for loop, in order.
void collectAssigned(const Stmt* st, std::vector<std::pair<std::string, Position>>& out)
{
    if (!st)
        return;
    if (st->kind == StmtKind::Assign && st->target->kind == ExprKind::Name)
        out.emplace_back(st->target->name, st->target->pos);
    if (st->kind == StmtKind::For)
        out.emplace_back(st->name, st->pos);
    for (const auto& b : st->body)
        collectAssigned(b.get(), out);
    for (const auto& b : st->elseBody)
        collectAssigned(b.get(), out);
    for (const auto& b : st->branches)
        collectAssigned(b.body.get(), out);
}

class Compiler {
public:
    Compiler(const Registry& registry, const EngineOptions& options, CompiledScript& out)
        : registry_(registry), options_(options), out_(out)
    {
    }

    void compile(const Program& p);

private:
    // Declarations
    void declareGlobal(const std::string& name, GlobalSym sym, Position pos);
    std::pair<Value, BaseType> initialOf(const TypeRefPtr& type);
    Value constant(const Expr& e);
    void compileRoutine(const Routine& r, RoutineCode& code);

    // Names
    const LocalSym* findLocal(const std::string& key) const;
    const GlobalSym* findGlobal(const std::string& key) const;
    bool isOwnFunction(const std::string& key) const
    {
        return routine_ && routine_->isFunction && lowerName(routine_->name) == key;
    }
    std::optional<VarLoc> variable(const std::string& name) const;

    // Code
    ENodePtr expr(const Expr& e);
    ENodePtr name(const Expr& e);
    ENodePtr call(const std::string& name, Position pos, std::span<const ExprPtr> args);
    ENodePtr memberCall(const Expr& member, std::span<const ExprPtr> args, Position pos);
    Place place(const Expr& e, const char* error);
    SNodePtr stmt(const Stmt* s);
    std::unique_ptr<BlockStmt> block(const std::vector<StmtPtr>& list);
    void fillBlock(BlockStmt& b, const std::vector<StmtPtr>& list);

    const Registry& registry_;
    const EngineOptions& options_;
    const Program* program_ = nullptr;
    CompiledScript& out_;
    std::unordered_map<std::string, GlobalSym> globals_;
    std::unordered_map<std::string, LocalSym> locals_;
    const Routine* routine_ = nullptr;
    RoutineCode* code_ = nullptr;
    int loopDepth_ = 0;
};

void Compiler::declareGlobal(const std::string& name, GlobalSym sym, Position pos)
{
    if (!globals_.emplace(lowerName(name), std::move(sym)).second)
        compileError("Identifier redeclared: " + name, pos);
}

const LocalSym* Compiler::findLocal(const std::string& key) const
{
    if (!routine_)
        return nullptr;
    const auto it = locals_.find(key);
    return it == locals_.end() ? nullptr : &it->second;
}

const GlobalSym* Compiler::findGlobal(const std::string& key) const
{
    const auto it = globals_.find(key);
    return it == globals_.end() ? nullptr : &it->second;
}

std::optional<VarLoc> Compiler::variable(const std::string& name) const
{
    const std::string key = lowerName(name);
    if (const LocalSym* l = findLocal(key)) {
        if (l->kind == LocalSym::Kind::Var)
            return VarLoc{Where::Local, l->index, l->type};
        if (l->kind == LocalSym::Kind::Ref)
            return VarLoc{Where::Ref, l->index, l->type};
        return std::nullopt;
    }
    if (isOwnFunction(key))
        return VarLoc{Where::Local, code_->resultSlot, locals_.at("result").type};
    if (const GlobalSym* g = findGlobal(key); g && g->kind == GlobalSym::Kind::Var)
        return VarLoc{Where::Global, g->index, g->type};
    return std::nullopt;
}

Value Compiler::constant(const Expr& e)
{
    try {
        switch (e.kind) {
        case ExprKind::Literal: return e.value;
        case ExprKind::Name: {
            const std::string key = lowerName(e.name);
            if (const LocalSym* l = findLocal(key); l && l->kind == LocalSym::Kind::Const)
                return l->value;
            if (const GlobalSym* g = findGlobal(key); g && g->kind == GlobalSym::Kind::Const)
                return g->value;
            if (!findLocal(key) && !findGlobal(key))
                compileError("Unknown identifier: " + e.name, e.pos);
            break;
        }
        case ExprKind::Unary: return unaryOp(e.op, constant(*e.operands[0]), options_.decimalSeparator);
        case ExprKind::Binary:
            return binaryOp(e.op, constant(*e.operands[0]), constant(*e.operands[1]), options_.decimalSeparator);
        default: break;
        }
    } catch (const RuntimeError& err) {
        compileError(err.what(), e.pos);
    }
    compileError("Constant expression expected", e.pos);
}

std::pair<Value, BaseType> Compiler::initialOf(const TypeRefPtr& type)
{
    if (!type)
        return {Value(), BaseType::Variant};
    switch (type->kind) {
    case TypeRef::Kind::Simple: return {zeroValue(type->base), type->base};
    case TypeRef::Kind::DynamicArray: return {Value(), BaseType::Variant};
    case TypeRef::Kind::StaticArray: break;
    }
    std::vector<Bound> bounds;
    for (const auto& [low, high] : type->bounds) {
        try {
            bounds.push_back({constant(*low).toInteger(options_.decimalSeparator),
                constant(*high).toInteger(options_.decimalSeparator)});
        } catch (const RuntimeError& err) {
            compileError(err.what(), low->pos);
        }
    }
    try {
        checkArraySize(bounds, options_.maxArrayElements);
        return {Value::makeArray(bounds, initialOf(type->element).first), BaseType::Variant};
    } catch (const RuntimeError& err) {
        compileError(err.what(), type->pos);
    }
}

void Compiler::compile(const Program& p)
{
    program_ = &p;
    for (const auto& r : registry_.routines)
        globals_[lowerName(r->name)] = {GlobalSym::Kind::HostRoutine,
            static_cast<int>(&r - registry_.routines.data()), BaseType::Variant, Value()};
    for (const auto& c : registry_.constants)
        globals_[lowerName(c.name)] = {GlobalSym::Kind::Const, 0, BaseType::Variant, c.value};
    for (const auto& c : registry_.classes)
        globals_[lowerName(c->name)] = {GlobalSym::Kind::Class, 0, BaseType::Variant, Value()};
    const auto builtins = builtinRoutines();
    for (std::size_t i = 0; i < builtins.size(); ++i)
        globals_[lowerName(builtins[i].name)] = {GlobalSym::Kind::Builtin, static_cast<int>(i), BaseType::Variant, Value()};
    for (const auto& [name, value] : builtinConstants())
        globals_[lowerName(name)] = {GlobalSym::Kind::Const, 0, BaseType::Variant, value};
    globals_["exception"] = {GlobalSym::Kind::ExceptionClass, 0, BaseType::Variant, Value()};

    for (const Routine& r : p.routines) {
        if (r.isExternal)
            compileError("External routines are not supported", r.pos);
        out_.routines.push_back(std::make_unique<RoutineCode>());
        out_.routines.back()->name = r.name;
        declareGlobal(r.name, {GlobalSym::Kind::UserRoutine, static_cast<int>(out_.routines.size() - 1),
                                  BaseType::Variant, Value()},
            r.pos);
    }
    for (const ConstDecl& c : p.consts) {
        Value v = constant(*c.value);
        if (c.type && c.type->kind == TypeRef::Kind::Simple)
            try {
                v = coerce(std::move(v), c.type->base, options_.decimalSeparator);
            } catch (const RuntimeError& err) {
                compileError(err.what(), c.pos);
            }
        declareGlobal(c.name, {GlobalSym::Kind::Const, 0, BaseType::Variant, std::move(v)}, c.pos);
    }
    const auto addGlobal = [&](const std::string& name, Value initial, BaseType type, Position pos) {
        declareGlobal(name, {GlobalSym::Kind::Var, static_cast<int>(out_.globals.size()), type, Value()}, pos);
        out_.globals.push_back(std::move(initial));
    };
    for (const VarDecl& v : p.vars) {
        const auto [initial, type] = initialOf(v.type);
        for (const auto& n : v.names)
            addGlobal(n, initial, type, v.pos);
    }
    if (!options_.explicitVariables) {
        std::vector<std::pair<std::string, Position>> assigned;
        for (const auto& st : p.main)
            collectAssigned(st.get(), assigned);
        for (const auto& [n, pos] : assigned)
            if (!findGlobal(lowerName(n)))
                addGlobal(n, Value(), BaseType::Variant, pos);
    }
    for (std::size_t i = 0; i < p.routines.size(); ++i)
        compileRoutine(p.routines[i], *out_.routines[i]);
    routine_ = nullptr;
    code_ = nullptr;
    locals_.clear();
    fillBlock(out_.main, p.main);
}

void Compiler::compileRoutine(const Routine& r, RoutineCode& code)
{
    routine_ = &r;
    code_ = &code;
    locals_.clear();
    const auto addLocal = [&](const std::string& name, LocalSym sym, Position pos) {
        if (!locals_.emplace(lowerName(name), std::move(sym)).second)
            compileError("Identifier redeclared: " + name, pos);
    };
    const auto addSlot = [&](const std::string& name, Value initial, BaseType type, Position pos) {
        const int slot = static_cast<int>(code.initial.size());
        code.initial.push_back(std::move(initial));
        addLocal(name, {LocalSym::Kind::Var, slot, type, Value()}, pos);
        return slot;
    };
    for (const Param& p : r.params) {
        const BaseType type = p.type && p.type->kind == TypeRef::Kind::Simple ? p.type->base : BaseType::Variant;
        code.modes.push_back(p.mode);
        code.paramTypes.push_back(type);
        if (p.mode == ParamMode::Var) {
            code.paramIndex.push_back(code.refCount);
            addLocal(p.name, {LocalSym::Kind::Ref, code.refCount++, BaseType::Variant, Value()}, p.pos);
        } else {
            code.paramIndex.push_back(addSlot(p.name, Value(), type, p.pos));
        }
    }
    if (r.isFunction) {
        const auto [initial, type] = initialOf(r.resultType);
        code.resultSlot = addSlot("Result", initial, type, r.pos);
    }
    for (const ConstDecl& c : r.consts) {
        Value v = constant(*c.value);
        addLocal(c.name, {LocalSym::Kind::Const, 0, BaseType::Variant, std::move(v)}, c.pos);
    }
    for (const VarDecl& v : r.vars) {
        const auto [initial, type] = initialOf(v.type);
        for (const auto& n : v.names)
            addSlot(n, initial, type, v.pos);
    }
    if (!options_.explicitVariables) {
        std::vector<std::pair<std::string, Position>> assigned;
        collectAssigned(r.body.get(), assigned);
        for (const auto& [n, pos] : assigned) {
            const std::string key = lowerName(n);
            if (!findLocal(key) && !findGlobal(key) && !isOwnFunction(key))
                addSlot(n, Value(), BaseType::Variant, pos);
        }
    }
    auto body = std::make_unique<BlockStmt>();
    body->pos = r.pos;
    if (r.body)
        fillBlock(*body, r.body->body);
    // One statement needs no block around it.
    if (body->body.size() == 1)
        code.body = std::move(body->body.front());
    else
        code.body = std::move(body);
}

ENodePtr Compiler::name(const Expr& e)
{
    const std::string key = lowerName(e.name);
    if (const LocalSym* l = findLocal(key)) {
        if (l->kind == LocalSym::Kind::Const) {
            auto n = std::make_unique<LiteralNode>();
            n->pos = e.pos;
            n->value = l->value;
            return n;
        }
    }
    if (const auto v = variable(e.name)) {
        auto n = std::make_unique<VarNode>();
        n->pos = e.pos;
        n->loc = *v;
        return n;
    }
    if (const GlobalSym* g = findGlobal(key)) {
        switch (g->kind) {
        case GlobalSym::Kind::Const: {
            auto n = std::make_unique<LiteralNode>();
            n->pos = e.pos;
            n->value = g->value;
            return n;
        }
        case GlobalSym::Kind::UserRoutine:
        case GlobalSym::Kind::HostRoutine:
        case GlobalSym::Kind::Builtin: return call(e.name, e.pos, {});
        default: break;
        }
    }
    compileError("Unknown identifier: " + e.name, e.pos);
}

Place Compiler::place(const Expr& e, const char* error)
{
    Place p;
    std::vector<const Expr*> chain;
    const Expr* root = &e;
    while (root->kind == ExprKind::Index) {
        chain.push_back(root);
        root = root->operands[0].get();
    }
    if (root->kind != ExprKind::Name)
        compileError(error, e.pos);
    const auto v = variable(root->name);
    if (!v) {
        const std::string key = lowerName(root->name);
        if (!findLocal(key) && !findGlobal(key))
            compileError("Unknown identifier: " + root->name, root->pos);
        compileError(error, root->pos);
    }
    p.root = *v;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        std::vector<ENodePtr> group;
        for (std::size_t i = 1; i < (*it)->operands.size(); ++i)
            group.push_back(expr(*(*it)->operands[i]));
        p.groups.push_back(std::move(group));
    }
    return p;
}

ENodePtr Compiler::call(const std::string& routineName, Position pos, std::span<const ExprPtr> args)
{
    const std::string key = lowerName(routineName);
    if (findLocal(key))
        compileError("'" + routineName + "' is not a routine", pos);
    const GlobalSym* g = findGlobal(key);
    if (!g)
        compileError("Unknown identifier: " + routineName, pos);
    const auto wrongCount = [&] { compileError("Wrong number of parameters for " + routineName, pos); };
    const auto argCount = static_cast<int>(args.size());
    switch (g->kind) {
    case GlobalSym::Kind::UserRoutine: {
        const RoutineCode* code = out_.routines[static_cast<std::size_t>(g->index)].get();
        auto n = std::make_unique<UserCallNode>();
        n->pos = pos;
        n->routine = code;
        const auto& params = program_->routines[static_cast<std::size_t>(g->index)].params;
        if (argCount != static_cast<int>(params.size()))
            wrongCount();
        for (std::size_t i = 0; i < args.size(); ++i) {
            Argument a;
            a.mode = params[i].mode;
            if (a.mode == ParamMode::Var) {
                a.place = place(*args[i], "Variable required");
                a.plain = a.place.groups.empty();
                n->elementVars = n->elementVars || !a.plain;
            } else {
                a.value = expr(*args[i]);
            }
            n->args.push_back(std::move(a));
        }
        return n;
    }
    case GlobalSym::Kind::HostRoutine: {
        const Registry::Routine* r = registry_.routines[static_cast<std::size_t>(g->index)].get();
        if (argCount != r->paramCount)
            wrongCount();
        auto n = std::make_unique<HostCallNode>();
        n->pos = pos;
        n->routine = r;
        for (const auto& a : args)
            n->args.push_back(expr(*a));
        return n;
    }
    case GlobalSym::Kind::Builtin: {
        const Builtin& b = builtinRoutines()[static_cast<std::size_t>(g->index)];
        if (argCount < b.minArgs || argCount > b.maxArgs)
            wrongCount();
        if (!b.function) {
            auto n = std::make_unique<IncNode>();
            n->pos = pos;
            n->decrement = key == "dec";
            n->place = place(*args[0], "Variable required");
            if (args.size() > 1)
                n->amount = expr(*args[1]);
            return n;
        }
        auto n = std::make_unique<BuiltinCallNode>();
        n->pos = pos;
        n->function = b.function;
        for (const auto& a : args)
            n->args.push_back(expr(*a));
        return n;
    }
    default: compileError("'" + routineName + "' is not a routine", pos);
    }
}


ENodePtr Compiler::memberCall(const Expr& member, std::span<const ExprPtr> args, Position pos)
{
    const Expr& base = *member.operands[0];
    if (base.kind == ExprKind::Name && !findLocal(lowerName(base.name))) {
        const GlobalSym* g = findGlobal(lowerName(base.name));
        if (g && g->kind == GlobalSym::Kind::ExceptionClass) {
            if (lowerName(member.name) != "create")
                compileError("Unknown identifier: " + member.name, member.pos);
            if (args.size() != 1)
                compileError("Wrong number of parameters for " + base.name + "." + member.name, pos);
            auto n = std::make_unique<ExceptionCreateNode>();
            n->pos = pos;
            n->message = expr(*args[0]);
            return n;
        }
    }
    auto n = std::make_unique<MethodCallNode>();
    n->pos = pos;
    n->object = expr(base);
    n->name = lowerName(member.name);
    n->written = member.name;
    for (const auto& a : args)
        n->args.push_back(expr(*a));
    return n;
}

ENodePtr Compiler::expr(const Expr& e)
{
    switch (e.kind) {
    case ExprKind::Literal: {
        auto n = std::make_unique<LiteralNode>();
        n->pos = e.pos;
        n->value = e.value;
        return n;
    }
    case ExprKind::Name: return name(e);
    case ExprKind::Unary: {
        auto n = std::make_unique<UnaryNode>();
        n->pos = e.pos;
        n->op = e.op;
        n->operand = expr(*e.operands[0]);
        return n;
    }
    case ExprKind::Binary: {
        if (e.op == Op::And || e.op == Op::Or) {
            auto n = std::make_unique<ShortCircuitNode>();
            n->pos = e.pos;
            n->isAnd = e.op == Op::And;
            n->left = expr(*e.operands[0]);
            n->right = expr(*e.operands[1]);
            return n;
        }
        auto n = std::make_unique<BinaryNode>();
        n->pos = e.pos;
        n->op = e.op;
        n->left = expr(*e.operands[0]);
        n->right = expr(*e.operands[1]);
        return n;
    }
    case ExprKind::Call: {
        const Expr& callee = *e.operands[0];
        const std::span<const ExprPtr> args(e.operands.data() + 1, e.operands.size() - 1);
        if (callee.kind == ExprKind::Name)
            return call(callee.name, callee.pos, args);
        if (callee.kind == ExprKind::Member)
            return memberCall(callee, args, callee.pos);
        compileError("Routine expected", e.pos);
    }
    case ExprKind::Index: {
        auto n = std::make_unique<IndexNode>();
        n->pos = e.pos;
        n->base = expr(*e.operands[0]);
        for (std::size_t i = 1; i < e.operands.size(); ++i)
            n->indices.push_back(expr(*e.operands[i]));
        n->plainParts = n->base->plainRead()
            && std::all_of(n->indices.begin(), n->indices.end(), [](const ENodePtr& i) { return i->plainRead(); });
        return n;
    }
    case ExprKind::Member: {
        const Expr& base = *e.operands[0];
        if (base.kind == ExprKind::Name && !findLocal(lowerName(base.name))) {
            const GlobalSym* g = findGlobal(lowerName(base.name));
            if (g && g->kind == GlobalSym::Kind::ExceptionClass)
                return memberCall(e, {}, e.pos);
        }
        auto n = std::make_unique<MemberGetNode>();
        n->pos = e.pos;
        n->object = expr(base);
        n->name = lowerName(e.name);
        n->written = e.name;
        return n;
    }
    case ExprKind::ArrayOf: {
        auto n = std::make_unique<ArrayOfNode>();
        n->pos = e.pos;
        for (const auto& o : e.operands)
            n->items.push_back(expr(*o));
        return n;
    }
    }
    compileError("Expression expected", e.pos);
}

void Compiler::fillBlock(BlockStmt& b, const std::vector<StmtPtr>& list)
{
    for (const auto& st : list)
        if (SNodePtr n = stmt(st.get()))
            b.body.push_back(std::move(n));
}

std::unique_ptr<BlockStmt> Compiler::block(const std::vector<StmtPtr>& list)
{
    auto b = std::make_unique<BlockStmt>();
    fillBlock(*b, list);
    return b;
}

SNodePtr Compiler::stmt(const Stmt* st)
{
    if (!st)
        return nullptr;
    const auto loopBody = [&](const Stmt* body) {
        ++loopDepth_;
        SNodePtr n = stmt(body);
        --loopDepth_;
        return n;
    };
    const auto first = [](const std::vector<StmtPtr>& v) { return v.empty() ? nullptr : v.front().get(); };
    SNodePtr out;
    switch (st->kind) {
    case StmtKind::Assign: {
        const Expr& t = *st->target;
        if (t.kind == ExprKind::Name) {
            const auto v = variable(t.name);
            if (!v) {
                const std::string key = lowerName(t.name);
                if (!findLocal(key) && !findGlobal(key))
                    compileError("Unknown identifier: " + t.name, t.pos);
                compileError("Cannot assign to " + t.name, t.pos);
            }
            auto n = std::make_unique<AssignVarStmt>();
            n->loc = *v;
            n->value = expr(*st->expr);
            out = std::move(n);
        } else if (t.kind == ExprKind::Index) {
            auto n = std::make_unique<AssignPlaceStmt>();
            n->place = place(t, "Cannot assign to this expression");
            n->value = expr(*st->expr);
            out = std::move(n);
        } else {
            auto n = std::make_unique<AssignMemberStmt>();
            n->member.pos = t.pos;
            n->member.object = expr(*t.operands[0]);
            n->member.name = lowerName(t.name);
            n->member.written = t.name;
            n->value = expr(*st->expr);
            out = std::move(n);
        }
        break;
    }
    case StmtKind::Call: {
        auto n = std::make_unique<ExprStmt>();
        n->expr = expr(*st->expr);
        out = std::move(n);
        break;
    }
    case StmtKind::Compound: out = block(st->body); break;
    case StmtKind::If: {
        auto n = std::make_unique<IfStmt>();
        n->condition = expr(*st->expr);
        n->then = stmt(first(st->body));
        n->otherwise = stmt(first(st->elseBody));
        out = std::move(n);
        break;
    }
    case StmtKind::Case: {
        auto n = std::make_unique<CaseStmt>();
        n->selector = expr(*st->expr);
        for (const CaseBranch& b : st->branches) {
            CaseStmt::Branch branch;
            for (const CaseLabel& l : b.labels) {
                CaseStmt::Label label;
                label.low = constant(*l.low);
                if (l.high) {
                    label.high = constant(*l.high);
                    label.range = true;
                }
                branch.labels.push_back(std::move(label));
            }
            branch.body = stmt(b.body.get());
            n->branches.push_back(std::move(branch));
        }
        if (st->hasElse)
            n->otherwise = block(st->elseBody);
        out = std::move(n);
        break;
    }
    case StmtKind::For: {
        auto n = std::make_unique<ForStmt>();
        const auto v = variable(st->name);
        if (!v) {
            const std::string key = lowerName(st->name);
            if (!findLocal(key) && !findGlobal(key))
                compileError("Unknown identifier: " + st->name, st->pos);
            compileError("Cannot assign to " + st->name, st->pos);
        }
        n->var = *v;
        n->from = expr(*st->from);
        n->to = expr(*st->to);
        n->down = st->downto;
        n->body = loopBody(first(st->body));
        out = std::move(n);
        break;
    }
    case StmtKind::While: {
        auto n = std::make_unique<WhileStmt>();
        n->condition = expr(*st->expr);
        n->body = loopBody(first(st->body));
        out = std::move(n);
        break;
    }
    case StmtKind::Repeat: {
        auto n = std::make_unique<RepeatStmt>();
        ++loopDepth_;
        fillBlock(n->body, st->body);
        --loopDepth_;
        n->condition = expr(*st->expr);
        out = std::move(n);
        break;
    }
    case StmtKind::TryExcept: {
        auto n = std::make_unique<TryExceptStmt>();
        fillBlock(n->body, st->body);
        fillBlock(n->handler, st->elseBody);
        out = std::move(n);
        break;
    }
    case StmtKind::TryFinally: {
        auto n = std::make_unique<TryFinallyStmt>();
        fillBlock(n->body, st->body);
        fillBlock(n->final, st->elseBody);
        out = std::move(n);
        break;
    }
    case StmtKind::Raise: {
        auto n = std::make_unique<RaiseStmt>();
        if (st->expr)
            n->value = expr(*st->expr);
        out = std::move(n);
        break;
    }
    case StmtKind::Exit:
    case StmtKind::Break:
    case StmtKind::Continue: {
        auto n = std::make_unique<FlowStmt>();
        if (st->kind == StmtKind::Exit) {
            n->flow = Flow::Exit;
        } else {
            if (loopDepth_ == 0)
                compileError(st->kind == StmtKind::Break ? "'break' outside a loop" : "'continue' outside a loop",
                    st->pos);
            n->flow = st->kind == StmtKind::Break ? Flow::Break : Flow::Continue;
        }
        out = std::move(n);
        break;
    }
    }
    out->pos = st->pos;
    return out;
}

// How much of the current thread's stack a run may take for its calls: three
// quarters of what is left below the start of the run, read from the system
// where it tells (512 KB assumed where it does not).
std::size_t stackBudget(const char* base)
{
    std::size_t remaining = 512 * 1024;
#if defined(__linux__)
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &low, &size) == 0 && base > static_cast<const char*>(low))
            remaining = static_cast<std::size_t>(base - static_cast<const char*>(low));
        pthread_attr_destroy(&attr);
    }
#elif defined(__APPLE__)
    const auto* top = static_cast<const char*>(pthread_get_stackaddr_np(pthread_self()));
    const std::size_t size = pthread_get_stacksize_np(pthread_self());
    if (top && size > 0 && base <= top && static_cast<std::size_t>(top - base) < size)
        remaining = size - static_cast<std::size_t>(top - base);
#elif defined(_WIN32)
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    const auto at = reinterpret_cast<ULONG_PTR>(base);
    if (low < at && at <= high)
        remaining = static_cast<std::size_t>(at - low);
#endif
    remaining = std::min<std::size_t>(remaining, std::size_t(256) << 20);
    return remaining - remaining / 4;
}

} // namespace evaluator

std::shared_ptr<CompiledScript> compileScript(const Program& program, const Registry& registry,
    const EngineOptions& options)
{
    auto out = std::make_shared<CompiledScript>();
    evaluator::Compiler compiler(registry, options, *out);
    compiler.compile(program);
    return out;
}

void runScript(const CompiledScript& script, RunState& state)
{
    state.globals = script.globals;
    state.lastPoll = std::chrono::steady_clock::now();
    state.stackBase = static_cast<const char*>(__builtin_frame_address(0));
    state.stackBudget = evaluator::stackBudget(state.stackBase);
    evaluator::Frame frame;
    (void)script.main.exec(state, frame);
}

} // namespace scripting
