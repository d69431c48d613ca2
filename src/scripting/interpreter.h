#pragma once
// The engine's inside: the registrations, the state of one run, and the
// compiler from the syntax tree to evaluable nodes with every name resolved
// to a slot, a constant or a routine.

#include "scripting/ast.h"
#include "scripting/engine.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace scripting {

// What the host registered, in order.
struct Registry {
    struct Routine {
        std::string name;
        int paramCount = 0;
        ResultKind result = ResultKind::None;
        RoutineHandler handler;
    };
    struct Constant {
        std::string name;
        Value value;
    };
    std::vector<std::unique_ptr<Routine>> routines;
    std::vector<Constant> constants;
    std::vector<std::unique_ptr<ClassDef>> classes;
    std::vector<std::string> order;
    std::unordered_map<std::string, const ClassDef*> classByName; // lower-case
    std::unordered_map<std::string, bool> taken;                  // lower-case
};

// Ends a run without the script's try ... except seeing it: a stop asked by
// the host or a call nested too deep.
struct ScriptAbort {
    std::string message;
};

// The state of one run.
struct RunState {
    EngineOptions options;
    const Registry* registry = nullptr;
    const DialogHooks* dialogs = nullptr;
    const std::function<bool()>* poll = nullptr;
    std::vector<Value> globals;
    std::vector<std::string> handling; // messages of the exceptions being handled, innermost last
    Position pos;                      // where the run is
    int depth = 0;                     // routine calls in progress
    std::uint64_t steps = 0;
    std::uint64_t stepsAtPoll = 0;
    std::chrono::steady_clock::time_point lastPoll;
    bool polling = false;                         // the host's poll is running
    std::shared_ptr<MemoryCharge::Budget> budget; // what the run's arrays and strings hold
    const char* stackBase = nullptr;              // the native stack where the run started
    std::size_t stackBudget = 0;                  // how much of it calls may use

    char separator() const { return options.decimalSeparator; }
    // Called every 1024 steps, after each call of a routine of the host or a
    // built-in one, and from long work: polls the host when 10 ms or 8192
    // steps have passed since the last poll.
    void checkPoll();
};

// The deepest call nesting a script may reach.
inline constexpr int kMaxCallDepth = 1000;

class CompiledScript;

// Compiles a parsed program; throws CompileError.
std::shared_ptr<CompiledScript> compileScript(const Program& program, const Registry& registry,
                                              const EngineOptions& options);

// Runs it; throws RuntimeError (with state.pos where it happened),
// ScriptAbort or std::bad_alloc.
void runScript(const CompiledScript& script, RunState& state);

// Lower-case ASCII copy of a name.
std::string lowerName(std::string_view name);

} // namespace scripting
