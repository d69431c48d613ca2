#pragma once
// The script engine as the program uses it: a window owns an Engine, sets its
// options, registers the classes, constants and routines a script may use,
// sets the source text and runs it. A compile or run-time error ends the run
// and reaches the host once, through onError, with its message and 1-based
// line and column; the engine shows nothing itself.

#include "scripting/value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scripting {

// What a registered routine gives back to the script.
enum class ResultKind { None, Integer, Real, String, Variant };

// The arguments of one call of a registered routine and its result.
class CallContext {
public:
    CallContext(std::span<const Value> args, char separator) : args_(args), separator_(separator) {}

    std::size_t count() const { return args_.size(); }
    // The decimal separator of the run's conversions.
    char separator() const { return separator_; }
    // Argument i (0-based) read with the script's conversions; a missing
    // argument is Unassigned.
    const Value& value(std::size_t i) const;
    double real(std::size_t i) const { return value(i).toReal(separator_); }
    std::int64_t integer(std::size_t i) const { return value(i).toInteger(separator_); } // half to even
    bool boolean(std::size_t i) const { return value(i).toBoolean(separator_); }
    std::string string(std::size_t i) const { return value(i).toText(separator_); }

    void setResult(Value v)
    {
        result_ = std::move(v);
        assigned_ = true;
    }
    bool resultAssigned() const { return assigned_; }
    Value& result() { return result_; }

private:
    std::span<const Value> args_;
    char separator_;
    Value result_;
    bool assigned_ = false;
};

using RoutineHandler = std::function<void(CallContext&)>;

// A class of the program whose objects scripts may use: properties read and
// written by name, methods called by name.
struct ClassDef {
    struct Property {
        std::string name;
        std::function<Value(HostObject&)> get;              // empty: write-only
        std::function<void(HostObject&, const Value&)> set; // empty: read-only
    };
    struct Method {
        std::string name;
        int paramCount = 0;
        ResultKind result = ResultKind::None;
        std::function<void(HostObject&, CallContext&)> handler;
    };
    std::string name; // as HostObject::className() gives it
    std::vector<Property> properties;
    std::vector<Method> methods;
};

struct EngineOptions {
    bool explicitVariables = false;                    // every variable must be declared
    char decimalSeparator = '.';                       // for numbers read from and written as text
    std::size_t maxArrayElements = 100'000'000;        // larger arrays are "Out of memory"
    std::size_t maxStringBytes = std::size_t(1) << 30; // longer strings are "Out of memory"
    // What all arrays and strings of one run may hold together (array
    // elements of 16 bytes, strings by their length and a small record);
    // beyond it "Out of memory".
    std::size_t maxRunBytes = std::size_t(2) << 30;
};

struct ScriptError {
    enum class Kind { Compile, Runtime };
    Kind kind = Kind::Runtime;
    std::string message;
    int line = 1;
    int column = 1;
};

// The host's side of the dialog routines ShowMessage and MessageDlg.
struct DialogHooks {
    std::function<void(const std::string& message)> showMessage;
    // The message, the dialog type (mt... constant) and the buttons (mb...
    // constants); returns the button pressed (a modal result).
    std::function<std::int64_t(const std::string& message, std::int64_t type, const std::vector<std::int64_t>& buttons)>
        messageDlg;
};

struct Registry;

// Ends the running script from inside a routine as the poll does, with
// "Script stopped" at the line of the call; try ... except does not catch it.
[[noreturn]] void stopScript();

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void setOptions(const EngineOptions& options) { options_ = options; }
    const EngineOptions& options() const { return options_; }

    // Registration; false (and nothing registered) when the name is taken,
    // by an earlier registration or a built-in. Names are case-insensitive.
    bool registerClass(ClassDef definition);
    bool registerConstant(const std::string& name, Value value);
    bool registerRoutine(const std::string& name, int paramCount, ResultKind result, RoutineHandler handler);
    // Every registered name in the order of registration.
    std::vector<std::string> registeredNames() const;

    void setSource(std::string source) { source_ = std::move(source); }
    // Compiles and runs the source; false after an error, which went to
    // onError and stays readable in lastError().
    bool run();
    const std::optional<ScriptError>& lastError() const { return lastError_; }

    // Called once per failed run.
    std::function<void(const ScriptError&)> onError;
    // Called every few thousand steps and at least every 20 ms of a run,
    // also during a long routine or a long operation on a large array or
    // string (at least every 8 x 65,536 elements or bytes of its work);
    // returning true stops the script ("Script stopped").
    std::function<bool()> poll;
    DialogHooks dialogs;

private:
    EngineOptions options_;
    std::unique_ptr<Registry> registry_;
    std::string source_;
    std::optional<ScriptError> lastError_;
};

} // namespace scripting
