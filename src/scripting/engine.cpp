// The host's side of the engine: registration, one run and its error report.
#include "scripting/engine.h"

#include "scripting/builtins.h"
#include "scripting/interpreter.h"
#include "scripting/lexer.h"
#include "scripting/parser.h"

namespace scripting {

const Value& CallContext::value(std::size_t i) const
{
    // Static because value() hands back a reference, which must stay valid after the call returns.
    // With two arguments, value(2) gives this object.
    static const Value unassigned;
    return i < args_.size() ? args_[i] : unassigned;
}

namespace {

// Takes a name for registration: false when a registration or a built-in
// has it already.
bool claim(Registry& r, const std::string& name)
{
    const std::string key = lowerName(name);
    // key is already lower case, so "Exception" is refused in any spelling, as is an empty name.
    if (key.empty() || r.taken.count(key) || key == "exception")
        return false;
    for (const Builtin& b : builtinRoutines())
        if (lowerName(b.name) == key)
            return false;
    for (const auto& c : builtinConstants())
        if (lowerName(c.first) == key)
            return false;
    // Recorded only after all checks have passed, so a refused name stays free. taken holds the
    // lower-case key, while order keeps the spelling given.
    r.taken[key] = true;
    r.order.push_back(name);
    return true;
}

} // namespace

Engine::Engine() : registry_(std::make_unique<Registry>())
{
}

Engine::~Engine() = default;

bool Engine::registerClass(ClassDef definition)
{
    if (!claim(*registry_, definition.name))
        return false;
    // claim() has to read definition.name before this move. Each definition gets its own
    // allocation, so the pointers in classByName stay valid when the vector grows.
    registry_->classes.push_back(std::make_unique<ClassDef>(std::move(definition)));
    const ClassDef* c = registry_->classes.back().get();
    registry_->classByName[lowerName(c->name)] = c;
    return true;
}

bool Engine::registerConstant(const std::string& name, Value value)
{
    if (!claim(*registry_, name))
        return false;
    registry_->constants.push_back({name, std::move(value)});
    return true;
}

bool Engine::registerRoutine(const std::string& name, int paramCount, ResultKind result, RoutineHandler handler)
{
    // The count is tested first because claim() records the name: a call with -1 must not use it
    // up.
    if (paramCount < 0 || !claim(*registry_, name))
        return false;
    registry_->routines.push_back(
        std::make_unique<Registry::Routine>(Registry::Routine{name, paramCount, result, std::move(handler)}));
    return true;
}

std::vector<std::string> Engine::registeredNames() const
{
    return registry_->order;
}

void stopScript()
{
    throw ScriptAbort{"Script stopped"};
}

bool Engine::run()
{
    lastError_.reset();
    // Returns false so that each handler below can report and leave run() in one statement.
    // lastError_ is set before onError runs, so the host can already read it there.
    const auto report = [&](ScriptError::Kind kind, std::string message, Position pos) {
        lastError_ = ScriptError{kind, std::move(message), pos.line, pos.column};
        if (onError)
            onError(*lastError_);
        return false;
    };
    std::shared_ptr<CompiledScript> code;
    try {
        const Program program = parseScript(source_);
        code = compileScript(program, *registry_, options_);
    } catch (const CompileError& e) {
        return report(ScriptError::Kind::Compile, e.what(), Position{e.line, e.column});
    } catch (const std::bad_alloc&) {
        return report(ScriptError::Kind::Compile, "Out of memory", Position{});
    }
    // Each run starts from a new state with its own copy of the options, but it points at this
    // engine's registry, dialogs and poll.
    RunState state;
    state.options = options_;
    state.registry = registry_.get();
    state.dialogs = &dialogs;
    state.poll = &poll;
    try {
        runScript(*code, state);
    } catch (const RuntimeError& e) {
        // The exception carries no place of its own; state.pos holds the one last set by a step or
        // by the node that failed.
        return report(ScriptError::Kind::Runtime, e.what(), state.pos);
    } catch (const ScriptAbort& e) {
        return report(ScriptError::Kind::Runtime, e.message, state.pos);
    } catch (const std::bad_alloc&) {
        return report(ScriptError::Kind::Runtime, "Out of memory", state.pos);
    }
    return true;
}

} // namespace scripting
