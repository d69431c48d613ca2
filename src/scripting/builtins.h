#pragma once
// The routines and constants every script has without registration.

#include "scripting/value.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace scripting {

struct RunState;

using BuiltinFunction = Value (*)(std::span<const Value> args, RunState& state);

struct Builtin {
    const char* name;
    int minArgs;
    int maxArgs;
    BuiltinFunction function; // null for Inc and Dec, which the compiler builds itself
};

// The built-in routines.
std::span<const Builtin> builtinRoutines();
// The built-in constants (varDouble, mtError, mbOK, ...).
const std::vector<std::pair<std::string, Value>>& builtinConstants();

// The host object that Exception.Create makes and raise takes.
class ExceptionObject : public HostObject {
public:
    explicit ExceptionObject(std::string text) : message(std::move(text)) {}
    std::string className() const override { return "Exception"; }
    std::string message;
};

// Refuses an array of more elements than the run allows ("Out of memory").
void checkArraySize(const std::vector<Bound>& bounds, std::size_t maxElements);

} // namespace scripting
