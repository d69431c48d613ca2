// The compiler from the syntax tree to evaluable nodes. Names are resolved
// once, at compile time, to a global slot, a slot of the routine's frame, a
// reference (var parameter), a constant or a routine; nothing is looked up by
// name while a script runs, except members of host objects, whose class is
// known only then.
#include "scripting/stmtnodes.h"

#include "scripting/builtins.h"
#include "scripting/lexer.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace scripting {
namespace evaluator {

// What a global name stands for. The kind decides how index is read: a slot of out_.globals for
// Var, a position in out_.routines, registry_.routines or the builtinRoutines() table for the
// three routine kinds, and an unused 0 for the rest. Only Const fills value; the starting value of
// a variable goes to out_.globals instead.
struct GlobalSym {
    enum class Kind { Var, Const, UserRoutine, HostRoutine, Builtin, Class, ExceptionClass };
    Kind kind = Kind::Var;
    int index = 0;
    BaseType type = BaseType::Variant;
    Value value;
};

// A name of the routine being compiled. Var and Ref number their slots separately, Var by position
// in RoutineCode::initial and Ref by refCount, so a Var 0 and a Ref 0 can exist side by side and
// an index means nothing without its kind.
struct LocalSym {
    enum class Kind { Var, Ref, Const };
    Kind kind = Kind::Var;
    int index = 0;
    BaseType type = BaseType::Variant;
    Value value;
};

// Being noreturn lets functions such as name() and constant() end in a call to it without a return
// statement.
[[noreturn]] void compileError(const std::string& message, Position pos)
{
    throw CompileError(message, pos.line, pos.column);
}

// Names given a value by assignment or by a for loop, in order.
void collectAssigned(const Stmt* st, std::vector<std::pair<std::string, Position>>& out)
{
    // Null stands for an absent statement, such as the body of a routine that has none.
    if (!st)
        return;
    // Only a plain name counts. An assignment to a[1] does not bring a into being, so an
    // undeclared a is still reported by place().
    if (st->kind == StmtKind::Assign && st->target->kind == ExprKind::Name)
        out.emplace_back(st->target->name, st->target->pos);
    // The loop variable is recorded ahead of the names in the loop body. Repeated names are kept
    // in the list; declareVariables drops them.
    if (st->kind == StmtKind::For)
        out.emplace_back(st->name, st->pos);
    // All three lists are walked whatever the kind of the statement, so an assignment inside a
    // handler, an else part or a case branch is found as well.
    for (const auto& b : st->body)
        collectAssigned(b.get(), out);
    for (const auto& b : st->elseBody)
        collectAssigned(b.get(), out);
    for (const auto& b : st->branches)
        collectAssigned(b.body.get(), out);
}

// Compiles one program into the CompiledScript given to the constructor. globals_ grows over the
// whole run, while routine_, code_ and locals_ describe the routine in hand and are null or empty
// during the main part. The registry, the options and the output are held by reference and must
// outlive the compiler.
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
    // The starting value of a variable of this type and the type to record for it. Arrays, like
    // variables without a type, are recorded as Variant.
    std::pair<Value, BaseType> initialOf(const TypeRefPtr& type);
    Value constant(const Expr& e);
    // Declares through add(name, initial value, type, position) the variables
    // of `vars`, then, without explicit variables, each name that `collect`
    // finds assigned and `known` (given the lower-case name) does not know, as
    // a Variant.
    template <class Collect, class Known, class Add>
    void declareVariables(const std::vector<VarDecl>& vars, Collect collect, Known known, Add add);
    void compileRoutine(const Routine& r, RoutineCode& code);

    // Names
    const LocalSym* findLocal(const std::string& key) const;
    const GlobalSym* findGlobal(const std::string& key) const;
    // Inside a function its own name means the result, both when read and when assigned, because
    // variable() asks here. call() does not ask, so the name followed by arguments is a recursive
    // call.
    bool isOwnFunction(const std::string& key) const
    {
        return routine_ && routine_->isFunction && lowerName(routine_->name) == key;
    }
    // Gives nothing for constants, routines and classes as well as for unknown names; callers look
    // the name up again to choose between the two error messages.
    std::optional<VarLoc> variable(const std::string& name) const;

    // Code
    ENodePtr expr(const Expr& e);
    ENodePtr name(const Expr& e);
    ENodePtr call(const std::string& name, Position pos, std::span<const ExprPtr> args);
    ENodePtr memberCall(const Expr& member, std::span<const ExprPtr> args, Position pos);
    // The error text is the one to report when the expression is not a variable or an element of
    // one, since that depends on what the caller needs the place for.
    Place place(const Expr& e, const char* error);
    SNodePtr stmt(const Stmt* s);
    std::unique_ptr<BlockStmt> block(const std::vector<StmtPtr>& list);
    void fillBlock(BlockStmt& b, const std::vector<StmtPtr>& list);
    // A try statement: its body, then from the else list its handler or its
    // final part (second).
    template <typename Node, BlockStmt Node::*second>
    SNodePtr tryStmt(const Stmt& st)
    {
        // The member pointer picks the block that receives the else list, so one body serves both
        // kinds of try. loopDepth_ is left alone, so break and continue inside a try still belong
        // to the loop around it.
        auto n = std::make_unique<Node>();
        fillBlock(n->body, st.body);
        fillBlock((*n).*second, st.elseBody);
        return n;
    }

    const Registry& registry_;
    const EngineOptions& options_;
    const Program* program_ = nullptr;
    CompiledScript& out_;
    // Keys of both maps are lower-case, which makes names match whatever their case; look-ups must
    // pass a key that went through lowerName.
    std::unordered_map<std::string, GlobalSym> globals_;
    std::unordered_map<std::string, LocalSym> locals_;
    const Routine* routine_ = nullptr;
    RoutineCode* code_ = nullptr;
    // Number of loops around the statement being compiled; 0 means that break and continue are
    // refused.
    int loopDepth_ = 0;
};

void Compiler::declareGlobal(const std::string& name, GlobalSym sym, Position pos)
{
    // emplace keeps an existing entry, so a clash is an error. The predefined names are already in
    // the map by then, so a script cannot declare a global with the name of a host routine or a
    // builtin.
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
    // Any local hides a global of the same name. A local constant therefore ends the search with
    // nothing instead of going on to the globals.
    if (const LocalSym* l = findLocal(key)) {
        if (l->kind == LocalSym::Kind::Var)
            return VarLoc{Where::Local, l->index, l->type};
        if (l->kind == LocalSym::Kind::Ref)
            return VarLoc{Where::Ref, l->index, l->type};
        return std::nullopt;
    }
    // The result lives in the slot declared as Result, which compileRoutine adds before any code
    // of the function is compiled; at() relies on that entry.
    if (isOwnFunction(key))
        return VarLoc{Where::Local, code_->resultSlot, locals_.at("result").type};
    if (const GlobalSym* g = findGlobal(key); g && g->kind == GlobalSym::Kind::Var)
        return VarLoc{Where::Global, g->index, g->type};
    return std::nullopt;
}

// Folds an expression by recursion over the tree. For 2 + 3 * 4 the outer Binary folds its left
// operand to 2 and its right one, itself a Binary, to 12, and then yields 14. Calls, indexing and
// members are refused.
Value Compiler::constant(const Expr& e)
{
    try {
        switch (e.kind) {
        case ExprKind::Literal:
            return e.value;
        case ExprKind::Name: {
            const std::string key = lowerName(e.name);
            if (const LocalSym* l = findLocal(key); l && l->kind == LocalSym::Kind::Const)
                return l->value;
            if (const GlobalSym* g = findGlobal(key); g && g->kind == GlobalSym::Kind::Const)
                return g->value;
            // An unknown name gets its own message. A known name that is no constant leaves the
            // switch and ends at the general error below.
            if (!findLocal(key) && !findGlobal(key))
                compileError("Unknown identifier: " + e.name, e.pos);
            break;
        }
        case ExprKind::Unary:
            return unaryOp(e.op, constant(*e.operands[0]), options_.decimalSeparator);
        case ExprKind::Binary:
            return binaryOp(e.op, constant(*e.operands[0]), constant(*e.operands[1]), options_.decimalSeparator);
        default:
            break;
        }
    } catch (const RuntimeError& err) {
        // The operators report bad operands as a RuntimeError; here it becomes a compile error
        // with a position in the source.
        compileError(err.what(), e.pos);
    }
    compileError("Constant expression expected", e.pos);
}

std::pair<Value, BaseType> Compiler::initialOf(const TypeRefPtr& type)
{
    if (!type)
        return {Value(), BaseType::Variant};
    switch (type->kind) {
    case TypeRef::Kind::Simple:
        return {zeroValue(type->base), type->base};
    case TypeRef::Kind::DynamicArray:
        return {Value(), BaseType::Variant};
    case TypeRef::Kind::StaticArray:
        break;
    }
    std::vector<Bound> bounds;
    // Bounds are folded now, so they may use constants declared earlier: with N = 3, array[1..N]
    // gives the pair 1 and 3.
    for (const auto& [low, high] : type->bounds) {
        try {
            bounds.push_back({constant(*low).toInteger(options_.decimalSeparator),
                              constant(*high).toInteger(options_.decimalSeparator)});
        } catch (const RuntimeError& err) {
            compileError(err.what(), low->pos);
        }
    }
    try {
        // The size is checked before makeArray is asked to build the value, so that a huge
        // declaration is refused instead of being allocated.
        checkArraySize(bounds, options_.maxArrayElements);
        // The element type goes through initialOf again, so an array of arrays starts with inner
        // arrays as its elements. Only the element's value is used, not its type.
        return {Value::makeArray(bounds, initialOf(type->element).first), BaseType::Variant};
    } catch (const RuntimeError& err) {
        compileError(err.what(), type->pos);
    }
}

// The order of the steps matters: predefined names, routine names, constants, global variables,
// routine bodies and last the main part. Each step resolves names against what the earlier ones
// declared.
void Compiler::compile(const Program& p)
{
    program_ = &p;
    // r refers to the element inside the vector, so the pointer difference is its index. These
    // loops store with operator[], so a later entry replaces an earlier one of the same name: a
    // builtin wins over a host constant, and a host constant over a host routine.
    for (const auto& r : registry_.routines)
        globals_[lowerName(r->name)] = {GlobalSym::Kind::HostRoutine, static_cast<int>(&r - registry_.routines.data()),
                                        BaseType::Variant, Value()};
    for (const auto& c : registry_.constants)
        globals_[lowerName(c.name)] = {GlobalSym::Kind::Const, 0, BaseType::Variant, c.value};
    for (const auto& c : registry_.classes)
        globals_[lowerName(c->name)] = {GlobalSym::Kind::Class, 0, BaseType::Variant, Value()};
    const auto builtins = builtinRoutines();
    // Only the index is kept; call() fetches the table again, so its order must not change between
    // calls.
    for (std::size_t i = 0; i < builtins.size(); ++i)
        globals_[lowerName(builtins[i].name)] = {GlobalSym::Kind::Builtin, static_cast<int>(i), BaseType::Variant,
                                                 Value()};
    for (const auto& [name, value] : builtinConstants())
        globals_[lowerName(name)] = {GlobalSym::Kind::Const, 0, BaseType::Variant, value};
    globals_["exception"] = {GlobalSym::Kind::ExceptionClass, 0, BaseType::Variant, Value()};

    // All routine names are declared before any body is compiled, so that routines can call
    // themselves, each other and ones written further down.
    for (const Routine& r : p.routines) {
        if (r.isExternal)
            compileError("External routines are not supported", r.pos);
        // One entry is added for each routine of the program, so the same index fits p.routines
        // and out_.routines. Calls keep raw pointers to RoutineCode, and the unique_ptr keeps
        // those addresses fixed when the vector grows.
        out_.routines.push_back(std::make_unique<RoutineCode>());
        out_.routines.back()->name = r.name;
        declareGlobal(
            r.name,
            {GlobalSym::Kind::UserRoutine, static_cast<int>(out_.routines.size() - 1), BaseType::Variant, Value()},
            r.pos);
    }
    for (const ConstDecl& c : p.consts) {
        // The value is folded before the name is declared, so a constant can use earlier constants
        // but not itself or later ones.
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
        // The slot is the size before the push: with two globals present the third gets index 2.
        // Declaring and pushing must stay paired, or later indices would point at the wrong value.
        declareGlobal(name, {GlobalSym::Kind::Var, static_cast<int>(out_.globals.size()), type, Value()}, pos);
        out_.globals.push_back(std::move(initial));
    };
    // Only the main part is searched for undeclared names here. They become globals before the
    // routines are compiled, so an x assigned in both the main part and a routine is one shared
    // variable, while an x assigned only in the routine becomes local to it.
    declareVariables(
        p.vars,
        [&](std::vector<std::pair<std::string, Position>>& assigned) {
            for (const auto& st : p.main)
                collectAssigned(st.get(), assigned);
        },
        [&](const std::string& key) { return findGlobal(key) != nullptr; }, addGlobal);
    for (std::size_t i = 0; i < p.routines.size(); ++i)
        compileRoutine(p.routines[i], *out_.routines[i]);
    // Without this reset the main part would still see the parameters and variables of the last
    // routine.
    routine_ = nullptr;
    code_ = nullptr;
    locals_.clear();
    fillBlock(out_.main, p.main);
}

template <class Collect, class Known, class Add>
void Compiler::declareVariables(const std::vector<VarDecl>& vars, Collect collect, Known known, Add add)
{
    for (const VarDecl& v : vars) {
        const auto [initial, type] = initialOf(v.type);
        for (const auto& n : v.names)
            add(n, initial, type, v.pos);
    }
    // Assigned names that were never declared are then left unknown, and compiling the assignment
    // or the loop reports them.
    if (options_.explicitVariables)
        return;
    std::vector<std::pair<std::string, Position>> assigned;
    collect(assigned);
    // known is asked again after each add, so x := 1 followed by X := 2 declares one variable.
    // Names that are constants or routines are known too; they are not redeclared here but refused
    // when the assignment is compiled.
    for (const auto& [n, pos] : assigned)
        if (!known(lowerName(n)))
            add(n, Value(), BaseType::Variant, pos);
}

// Fills a RoutineCode that already exists and may already be the target of calls. Slots are handed
// out in the order parameters, result, then variables.
void Compiler::compileRoutine(const Routine& r, RoutineCode& code)
{
    routine_ = &r;
    code_ = &code;
    locals_.clear();
    const auto addLocal = [&](const std::string& name, LocalSym sym, Position pos) {
        if (!locals_.emplace(lowerName(name), std::move(sym)).second)
            compileError("Identifier redeclared: " + name, pos);
    };
    // Appends a starting value to the frame and names its slot. The slot is returned for
    // parameters and the result, which must be recorded in the code; declareVariables ignores it.
    const auto addSlot = [&](const std::string& name, Value initial, BaseType type, Position pos) {
        const int slot = static_cast<int>(code.initial.size());
        code.initial.push_back(std::move(initial));
        addLocal(name, {LocalSym::Kind::Var, slot, type, Value()}, pos);
        return slot;
    };
    // For a function with parameters a, var b and c, a gets slot 0, b reference 0, c slot 1 and
    // Result slot 2, so paramIndex holds 0, 0, 1. paramIndex must be read together with modes.
    for (const Param& p : r.params) {
        const BaseType type = p.type && p.type->kind == TypeRef::Kind::Simple ? p.type->base : BaseType::Variant;
        code.modes.push_back(p.mode);
        code.paramTypes.push_back(type);
        if (p.mode == ParamMode::Var) {
            code.paramIndex.push_back(code.refCount);
            // The local is recorded as Variant even when the parameter has a simple type; the
            // declared type is kept only in paramTypes.
            addLocal(p.name, {LocalSym::Kind::Ref, code.refCount++, BaseType::Variant, Value()}, p.pos);
        } else {
            code.paramIndex.push_back(addSlot(p.name, Value(), type, p.pos));
        }
    }
    // Result is an ordinary local added after the parameters, so a parameter or a declared
    // variable of that name is reported as redeclared.
    if (r.isFunction) {
        const auto [initial, type] = initialOf(r.resultType);
        code.resultSlot = addSlot("Result", initial, type, r.pos);
    }
    for (const ConstDecl& c : r.consts) {
        Value v = constant(*c.value);
        addLocal(c.name, {LocalSym::Kind::Const, 0, BaseType::Variant, std::move(v)}, c.pos);
    }
    // An assigned name that exists globally is not made local; the routine then writes the global.
    // An explicit declaration does hide the global, because addLocal only looks among the locals.
    declareVariables(
        r.vars,
        [&](std::vector<std::pair<std::string, Position>>& assigned) { collectAssigned(r.body.get(), assigned); },
        [&](const std::string& key) { return findLocal(key) || findGlobal(key) || isOwnFunction(key); }, addSlot);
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

// Tries local constants, then variables, then the other globals. As variable() comes before the
// routines, a function's bare name inside its own body reads the result and does not call it.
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
        case GlobalSym::Kind::Builtin:
            // A routine name without parentheses is a call with no arguments, so a routine that
            // needs some fails on the count.
            return call(e.name, e.pos, {});
        default:
            break;
        }
    }
    compileError("Unknown identifier: " + e.name, e.pos);
}

// Splits an indexed variable into its root and its groups of indices. For a[i, j][k] the tree has
// [k] outermost, so the chain is collected as [k], [i, j] with root a; walking it backwards gives
// the groups in source order, first i, j and then k.
Place Compiler::place(const Expr& e, const char* error)
{
    Place p;
    std::vector<const Expr*> chain;
    const Expr* root = &e;
    while (root->kind == ExprKind::Index) {
        chain.push_back(root);
        root = root->operands[0].get();
    }
    // Anything else at the root, such as a member of an object or a call result, has no variable
    // behind it.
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
        // Operand 0 is the expression being indexed; the indices start at 1.
        for (std::size_t i = 1; i < (*it)->operands.size(); ++i)
            group.push_back(expr(*(*it)->operands[i]));
        p.groups.push_back(std::move(group));
    }
    return p;
}

ENodePtr Compiler::call(const std::string& routineName, Position pos, std::span<const ExprPtr> args)
{
    const std::string key = lowerName(routineName);
    // A local hides a routine of the same name, so the call is refused even if a global routine
    // would fit.
    if (findLocal(key))
        compileError("'" + routineName + "' is not a routine", pos);
    const GlobalSym* g = findGlobal(key);
    if (!g)
        compileError("Unknown identifier: " + routineName, pos);
    const auto wrongCount = [&] { compileError("Wrong number of parameters for " + routineName, pos); };
    const auto argCount = static_cast<int>(args.size());
    switch (g->kind) {
    case GlobalSym::Kind::UserRoutine: {
        // The body may not be compiled yet; only the address is stored.
        const RoutineCode* code = out_.routines[static_cast<std::size_t>(g->index)].get();
        auto n = std::make_unique<UserCallNode>();
        n->pos = pos;
        n->routine = code;
        // The parameters come from the syntax tree, because the modes in RoutineCode are still
        // empty for a routine whose turn in compileRoutine has not come.
        const auto& params = program_->routines[static_cast<std::size_t>(g->index)].params;
        if (argCount != static_cast<int>(params.size()))
            wrongCount();
        for (std::size_t i = 0; i < args.size(); ++i) {
            Argument a;
            a.mode = params[i].mode;
            // A var parameter needs a place to write to, so a literal or a sum is refused. With v
            // the argument is plain; with a[i] it has an index group, and elementVars is set for
            // the whole call.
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
        // An entry without a function stands for an operation that changes its first argument,
        // which therefore is compiled as a place and not as a value. It must demand at least one
        // argument, as args[0] is read next.
        if (!b.function) {
            auto n = std::make_unique<IncNode>();
            n->pos = pos;
            n->decrement = key == "dec";
            n->place = place(*args[0], "Variable required");
            // Without a second argument amount stays null.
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
    default:
        compileError("'" + routineName + "' is not a routine", pos);
    }
}

// Handles creating an exception through the class name, and otherwise a method call on whatever
// the base expression yields.
ENodePtr Compiler::memberCall(const Expr& member, std::span<const ExprPtr> args, Position pos)
{
    const Expr& base = *member.operands[0];
    // A local variable named like the exception class hides it, and the call is then an ordinary
    // method call.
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
    // The lower-case name fits the way names are compared elsewhere; written keeps the spelling of
    // the script.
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
    case ExprKind::Name:
        return name(e);
    case ExprKind::Unary: {
        auto n = std::make_unique<UnaryNode>();
        n->pos = e.pos;
        n->op = e.op;
        n->operand = expr(*e.operands[0]);
        return n;
    }
    case ExprKind::Binary: {
        // These get a node of their own because the right operand must stay unevaluated when the
        // left one already settles the result.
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
        // Operand 0 is the callee. The span views the rest without copying and is empty for a call
        // with no arguments.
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
        // True only if the base and every index are plain reads; a single other part, such as an
        // index that is not one, makes it false.
        n->plainParts = n->base->plainRead() && std::all_of(n->indices.begin(), n->indices.end(),
                                                            [](const ENodePtr& i) { return i->plainRead(); });
        return n;
    }
    case ExprKind::Member: {
        const Expr& base = *e.operands[0];
        // The class itself has no value to read a member from. Passing on an empty argument list
        // makes Exception.Create without a message fail with the error for a wrong count.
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
    // stmt() gives null for an empty statement, which is dropped, so a block can be shorter than
    // its list or empty.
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

// Compiles one statement, or returns null for an absent one. Callers such as the If case store
// that null as a missing branch.
SNodePtr Compiler::stmt(const Stmt* st)
{
    if (!st)
        return nullptr;
    // A counter is needed because loops nest: after an inner loop the depth falls from 2 to 1, and
    // a break that follows it is still accepted for the outer loop.
    const auto loopBody = [&](const Stmt* body) {
        ++loopDepth_;
        SNodePtr n = stmt(body);
        --loopDepth_;
        return n;
    };
    // The bodies of if, for and while are lists of which only the first statement is used; an
    // empty list gives null.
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
                // The name exists but is a constant, a routine or a class.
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
            // The target is taken to be a member here, with its object in operand 0; the tree must
            // hold no other kind of target.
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
    case StmtKind::Compound:
        out = block(st->body);
        break;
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
                // Labels are folded to values at compile time. For 1, 5..7 the first label has low
                // 1 and range false, the second low 5, high 7 and range true; high is meaningful
                // only with range set.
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
        // hasElse tells an empty else part, which gives an empty block, from no else part, which
        // leaves otherwise null.
        if (st->hasElse)
            n->otherwise = block(st->elseBody);
        out = std::move(n);
        break;
    }
    case StmtKind::For: {
        auto n = std::make_unique<ForStmt>();
        // The loop variable is resolved like the target of an assignment, so it may be a global, a
        // local, a var parameter or the function's result, but not a constant.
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
        // The body is a list compiled straight into the node, so loopBody, which takes one
        // statement, does not fit and the depth is counted by hand.
        ++loopDepth_;
        fillBlock(n->body, st->body);
        --loopDepth_;
        n->condition = expr(*st->expr);
        out = std::move(n);
        break;
    }
    case StmtKind::TryExcept:
        out = tryStmt<TryExceptStmt, &TryExceptStmt::handler>(*st);
        break;
    case StmtKind::TryFinally:
        out = tryStmt<TryFinallyStmt, &TryFinallyStmt::final>(*st);
        break;
    case StmtKind::Raise: {
        auto n = std::make_unique<RaiseStmt>();
        // A raise without an expression leaves value null.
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
            // Exit is accepted anywhere, also in the main part; the other two need a loop around
            // them in the same routine or main part.
            if (loopDepth_ == 0)
                compileError(st->kind == StmtKind::Break ? "'break' outside a loop" : "'continue' outside a loop",
                             st->pos);
            n->flow = st->kind == StmtKind::Break ? Flow::Break : Flow::Continue;
        }
        out = std::move(n);
        break;
    }
    }
    // Every case above must have set out, since it is dereferenced here for all kinds; a new
    // statement kind needs its own case.
    out->pos = st->pos;
    return out;
}

} // namespace evaluator

// If compiling throws, the partly filled script is dropped with the shared pointer. Host call
// nodes keep raw pointers to routines owned by the registry, so the registry must outlive the
// returned script.
std::shared_ptr<CompiledScript> compileScript(const Program& program, const Registry& registry,
                                              const EngineOptions& options)
{
    auto out = std::make_shared<CompiledScript>();
    evaluator::Compiler compiler(registry, options, *out);
    compiler.compile(program);
    return out;
}

} // namespace scripting
