// The script engine end to end through a test host: scripts with the lines
// they print or the error that ends them, registration and the argument
// readers, the limits (call depth, array size, the stop through the poll)
// and the platform generator's lease.
#include "scripting/engine.h"

#include "base/platformrandom.h"
#include "scripting/scriptarrays.h"
#include "scripting/scriptnumerics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine_test {

using scripting::CallContext;
using scripting::ClassDef;
using scripting::Engine;
using scripting::ResultKind;
using scripting::ScriptError;
using scripting::Value;

// An engine with `textout` recording its argument and a routine that fails.
struct Host {
    Engine engine;
    std::vector<std::string> lines;
    int errorEvents = 0;

    Host()
    {
        engine.registerRoutine("textout", 1, ResultKind::String,
                               [this](CallContext& c) { lines.push_back(c.string(0)); });
        engine.registerRoutine("failhere", 0, ResultKind::None,
                               [](CallContext&) { throw std::runtime_error("handler failed"); });
        engine.registerRoutine("drawline", 5, ResultKind::None, [](CallContext&) {});
        engine.onError = [this](const ScriptError&) { ++errorEvents; };
    }

    // The printed lines joined by '|', then "error: message @line:column".
    std::string run(const std::string& source)
    {
        lines.clear();
        engine.setSource(source);
        const bool ok = engine.run();
        std::string out;
        for (const auto& l : lines)
            out += (out.empty() ? "" : "|") + l;
        if (!ok) {
            const ScriptError& e = *engine.lastError();
            out += (out.empty() ? "" : "|") + std::string("error: ") + e.message + " @" + std::to_string(e.line) + ":" +
                   std::to_string(e.column);
        }
        return out;
    }
};

struct Case {
    const char* script;
    const char* expected;
};

TEST(ScriptEngine, ScriptsPrintWhatTheyCompute)
{
    const Case cases[] = {
        // arithmetic and comparisons across the kinds
        {"textout(7 div 2); textout(-7 div 2); textout(7 mod 3); textout(-7 mod 3); textout(1 shl 4); "
         "textout(256 shr 2); textout(7 / 2); textout(2 * 3 + 4); textout(1 + 2.5); textout('a' + 'b')",
         "3|-3|1|-1|16|64|3.5|10|3.5|ab"},
        {"textout(3 < 4); textout('abc' < 'abd'); textout(2.5 = 2.5); textout(true and not false); "
         "textout(2 <> 2.0); textout(5 and 3); textout(5 or 3); textout(5 xor 3); textout('10' + 5)",
         "True|True|True|True|False|1|7|6|15"},
        {"textout(9223372036854775807 + 1)", "error: Integer overflow @1:29"},
        {"x := 1;\n  y := x div 0", "error: Division by zero @2:10"},
        // for loops: bounds taken once, up and down
        {"n := 3; for i := 1 to n do begin n := 10; textout(i) end; for i := 3 downto 1 do textout(i); "
         "for i := 2 to 1 do textout('never')",
         "1|2|3|3|2|1"},
        // break, continue and exit in nested loops and routines
        {"procedure p; var i, j;\nbegin\n for i := 1 to 3 do begin\n  for j := 1 to 3 do begin\n"
         "   if j = 2 then continue;\n   if i = 2 then break;\n   textout(i * 10 + j);\n  end;\n"
         "  if i = 3 then exit;\n end;\n textout('not reached');\nend;\nbegin p; textout('after') end.",
         "11|13|31|33|after"},
        {"k := 0; while true do begin k := k + 1; if k > 4 then break end; textout(k); "
         "repeat k := k - 1; if k = 3 then continue; textout(k) until k = 1",
         "5|4|2|1"},
        // case with lists, ranges and strings
        {"procedure c(x);\nbegin\n case x of\n  1, 2: textout('small');\n  3..5: textout('mid');\n"
         "  'a': textout('letter');\n  'm'..'p': textout('m to p')\n else textout('other')\n end\nend;\n"
         "begin c(1); c(4); c('a'); c('n'); c(9); c('z') end.",
         "small|mid|letter|m to p|other|other"},
        // var parameters on variables and array elements
        {"var arr: array[1..3] of integer;\nprocedure swap(var a, b); var t; begin t := a; a := b; b := t end;\n"
         "procedure bump(var v: integer); begin v := v + 100 end;\n"
         "begin x := 1; y := 2; swap(x, y); textout(x); textout(y);\n"
         " arr[1] := 5; arr[3] := 7; swap(arr[1], arr[3]); bump(arr[2]);\n"
         " textout(arr[1]); textout(arr[2]); textout(arr[3]) end.",
         "2|1|7|100|5"},
        // recursion; Result and the function's name
        {"function fact(n: integer): integer; begin if n <= 1 then Result := 1 else Result := n * fact(n - 1) end;\n"
         "function fib(n); begin if n < 2 then fib := n else fib := fib(n - 1) + fib(n - 2) end;\n"
         "function f: integer; begin f := 3; Result := Result + 1 end;\n"
         "begin textout(fact(20)); textout(fib(25)); textout(f) end.",
         "2432902008176640000|75025|4"},
        // undeclared variables: in the main block global, in a routine local
        // unless a global has the name
        {"procedure p; begin total := total + 1; if VarIsEmpty(loc) then textout('fresh'); loc := 7 end;\n"
         "begin total := 0; p; p; textout(total) end.",
         "fresh|fresh|2"},
        {"procedure p; begin loc := 7 end;\nbegin p;\n textout(loc) end.", "error: Unknown identifier: loc @3:10"},
        // try ... except with ExceptionMessage; try ... finally on an error; raise
        {"try x := 1 div 0 except textout(ExceptionMessage) end;\n"
         "a := VarArrayCreate([1, 3], varInteger); try a[4] := 1 except textout(ExceptionMessage) end;\n"
         "s := 'abc'; try textout(s[5]) except textout(ExceptionMessage) end;\n"
         "m := VarArrayCreate([0, 1, 1, 2], varDouble); try textout(m[1, 3]) except textout(ExceptionMessage) end",
         "Division by zero|Index out of bounds: 4 is outside 1..3|Index out of bounds: 5 is outside 1..3|"
         "Index out of bounds: 3 is outside 1..2"},
        // an element read in place (right of an operator) and by copy (left)
        // behave alike, and a shared array still splits on write
        {"a := VarArrayCreate([1, 2, 1, 2], varDouble); a[2, 1] := 1.5; i := 2; b := a; b[i, 1] := 7;\n"
         "textout(10 + a[i, 1]); textout(a[i, 1] + b[i, 1]); textout(b[i, 1] * 2);\n"
         "x := 1 + a[i, 3]",
         "11.5|8.5|14|error: Index out of bounds: 3 is outside 1..2 @3:11"},
        {"a := VarArrayCreate([1, 2, 1, 2], varDouble); i := 2;\nx := a[i, 3] + 1",
         "error: Index out of bounds: 3 is outside 1..2 @2:7"},
        {"try\n try x := 1 div 0 finally textout('cleanup') end\nexcept textout('caught ' + ExceptionMessage) end;\n"
         "textout(ExceptionMessage = '')",
         "cleanup|caught Division by zero|True"},
        {"try textout('body') finally textout('finally') end;\n  raise Exception.Create('x')",
         "body|finally|error: x @2:3"},
        {"try raise Exception.Create('inner') except try raise except textout('again ' + ExceptionMessage) end end",
         "again inner"},
        {"for i := 1 to 3 do try if i = 2 then break; textout(i) finally textout('f' + IntToStr(i)) end", "1|f1|f2"},
        // arrays are copied on assignment
        {"var p, q: array[1..2] of integer;\nbegin a := VarArrayCreate([1, 2], varInteger); a[1] := 1; b := a;\n"
         " b[1] := 2; textout(a[1]); textout(b[1]); p[1] := 5; q := p; q[1] := 6; textout(p[1]); textout(q[1]) end.",
         "1|2|5|6"},
        // short-circuit and, or
        {"function boom: boolean; begin textout('evaluated'); Result := true end;\n"
         "begin if false and boom then textout('no'); if true or boom then textout('ok'); "
         "if true and boom then textout('both') end.",
         "ok|evaluated|both"},
        // declared types convert what is assigned
        {"var i: integer; r: real; s: string; begin i := 2.5; r := 3; s := 4; textout(i + 1); textout(r / 2); "
         "textout(s + 'x') end.",
         "3|1.5|4x"},
        // the built-ins
        {"textout(Copy('hello', 2, 3)); textout(Pos('ll', 'hello')); textout(UpperCase('aBc') + LowerCase('DeF'));"
         "textout(Trim('  t  ') + '|'); textout(Chr(65) + IntToStr(Ord('a'))); textout(Length('h\xC3\xA9llo'));"
         "textout(StrToInt('-42') + 1); textout(FloatToStr(2.5)); textout(StrToFloat('0.25') * 4);"
         "textout(Ord(Chr(8364))); textout(Length(Chr(8364) + Chr(66376)))",
         "ell|3|ABCdef|t||A97|5|-41|2.5|1|8364|2"},
        {"textout(Round(2.5)); textout(Round(3.5)); textout(Trunc(-2.7)); textout(Int(2.7)); textout(Frac(2.5));"
         "textout(Sqr(5)); textout(Sqr(1.5)); textout(Abs(-3)); textout(Sqrt(16)); textout(Exp(0)); textout(Ln(1));"
         "textout(Sin(0) + Cos(0) + ArcTan(0)); i := 5; Inc(i); Inc(i, 10); Dec(i, 2); textout(i)",
         "2|4|-2|2|0.5|25|2.25|3|4|1|0|1|14"},
        {"var x;\nm := VarArrayCreate([0, 2, 1, 4], varString); textout(VarArrayDimCount(m)); "
         "textout(VarArrayLowBound(m, 1));"
         "textout(VarArrayHighBound(m, 2)); textout(VarIsArray(m)); textout(VarIsEmpty(x)); textout(VarIsNull(Null));"
         "textout(Length([1, 2, 3])); textout(VarToStr(Null) + VarToStr(1.5)); textout(Length(m))",
         "2|0|4|True|True|True|3|1.5|3"},
        {"try x := StrToInt('1.5') except textout(ExceptionMessage) end; x := Sqrt(-1)",
         "'1.5' is not a valid integer value|error: Invalid floating point operation @1:69"},
        {"s := 'abc'; s[2] := 'X'; textout(s); a := [[1, 2], [3]]; a[1][2] := 9; textout(a[1][2]); "
         "textout(Length(a[2]))",
         "aXc|9|1"},
    };
    Host host;
    for (const Case& c : cases)
        EXPECT_EQ(host.run(c.script), c.expected) << c.script;
}

TEST(ScriptEngine, ErrorsCarryTheirPositionAndComeOnce)
{
    const Case cases[] = {
        // a host handler's exception at the line and column of the call
        {"x := 1;\n\n\n\n\n\n  x := x + 1; failhere;\ntextout('no')", "error: handler failed @7:15"},
        // compile errors before any statement runs
        {"textout('ran');\nx := 1;\ntextout(tezt)", "error: Unknown identifier: tezt @3:9"},
        {"textout('ran');\n  drawline(1, 2, 3, 4)", "error: Wrong number of parameters for drawline @2:3"},
        {"textout('ran'); x := Copy('a', 1)", "error: Wrong number of parameters for Copy @1:22"},
        {"procedure beep; external 'kernel32.dll';\nbegin textout('ran') end.",
         "error: External routines are not supported @1:1"},
        {"x := 1 +", "error: Expression expected @1:9"},
        {"textout('ran'); break", "error: 'break' outside a loop @1:17"},
        {"textout('ran'); x := mrNone", "error: Unknown identifier: mrNone @1:22"},
        {"textout('ran'); True := 3", "error: Cannot assign to True @1:17"},
    };
    Host host;
    for (const Case& c : cases) {
        host.errorEvents = 0;
        EXPECT_EQ(host.run(c.script), c.expected) << c.script;
        EXPECT_EQ(host.errorEvents, 1) << c.script;
    }
    host.engine.setOptions({.explicitVariables = true});
    EXPECT_EQ(host.run("var y; begin y := 1;\n x := 2 end."), "error: Unknown identifier: x @2:2");
}

class Counter : public scripting::HostObject {
public:
    std::string className() const override { return "TCounter"; }
    std::int64_t count = 0;
};

// inv of an array literal: a list of rows answered as rows; a matrix that is
// not square stops the script and says why.
TEST(ScriptEngine, InverseOfRowListsAndOfNonSquareMatrices)
{
    Host host;
    host.engine.registerRoutine("inv", 1, ResultKind::Variant, scripting::invProc);
    host.engine.registerRoutine("array", 2, ResultKind::Variant, scripting::arrayProc);
    EXPECT_EQ(host.run("b := inv([[2, 0], [0, 4]]); textout(b[1][1]); textout(b[1][2]); textout(b[2][1]); "
                       "textout(b[2][2]); textout(Length(b))"),
              "0.5|0|0|0.25|2");
    EXPECT_EQ(host.run("b := inv([[1, 2, 3], [4, 5, 6]]); textout('went on')"),
              "error: inv needs a square matrix: the argument has 2 rows and 3 columns @1:6");
    EXPECT_EQ(host.run("m := array(3, 2); m[1, 1] := 1; b := inv(m); textout('went on')"),
              "error: inv needs a square matrix: the argument has 3 rows and 2 columns @1:38");
}

TEST(ScriptEngine, HostRegistersRoutinesConstantsAndClasses)
{
    Engine engine;
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.registerConstant("mrOk", Value(1)));
    ClassDef counterClass;
    counterClass.name = "TCounter";
    counterClass.properties.push_back(
        {"Value", [](scripting::HostObject& o) { return Value(static_cast<Counter&>(o).count); },
         [](scripting::HostObject& o, const Value& v) { static_cast<Counter&>(o).count = v.toInteger(); }});
    counterClass.methods.push_back({"Add", 1, ResultKind::Integer, [](scripting::HostObject& o, CallContext& c) {
                                        static_cast<Counter&>(o).count += c.integer(0);
                                        c.setResult(static_cast<Counter&>(o).count);
                                    }});
    ASSERT_TRUE(engine.registerClass(counterClass));
    const auto counter = std::make_shared<Counter>();
    ASSERT_TRUE(engine.registerConstant("counter", Value(std::shared_ptr<scripting::HostObject>(counter))));
    ASSERT_TRUE(
        engine.registerRoutine("textout", 1, ResultKind::String, [&](CallContext& c) { seen.push_back(c.string(0)); }));
    // Each reader on one argument: value kind, real, integer, Boolean, text.
    ASSERT_TRUE(engine.registerRoutine("probe", 1, ResultKind::Variant, [&](CallContext& c) {
        seen.push_back(std::to_string(c.real(0)) + " " + std::to_string(c.integer(0)) + " " +
                       (c.boolean(0) ? "T" : "F") + " " + c.string(0));
    }));
    ASSERT_TRUE(
        engine.registerRoutine("rounded", 1, ResultKind::Integer, [](CallContext& c) { c.setResult(c.value(0)); }));
    ASSERT_TRUE(
        engine.registerRoutine("same", 1, ResultKind::Variant, [](CallContext& c) { c.setResult(c.value(0)); }));
    // Taken names are refused, whatever their case, as are the built-ins'.
    EXPECT_FALSE(engine.registerRoutine("TEXTOUT", 0, ResultKind::None, {}));
    EXPECT_FALSE(engine.registerConstant("mrok", Value(2)));
    EXPECT_FALSE(engine.registerRoutine("Sqrt", 1, ResultKind::Real, {}));
    EXPECT_FALSE(engine.registerConstant("varDouble", Value(2)));
    EXPECT_EQ(engine.registeredNames(),
              (std::vector<std::string>{"mrOk", "TCounter", "counter", "textout", "probe", "rounded", "same"}));

    engine.setSource("probe(2.5); probe(3.5); probe('1.5'); probe(true); textout(VarIsEmpty(probe(1)));\n"
                     "textout(rounded(2.6)); textout(same('s') + 't'); textout(mrOk);\n"
                     "counter.Value := 5; textout(counter.Add(2)); textout(counter.Value)");
    ASSERT_TRUE(engine.run()) << engine.lastError()->message;
    EXPECT_EQ(seen,
              (std::vector<std::string>{"2.500000 2 T 2.5", "3.500000 4 T 3.5", "1.500000 2 T 1.5", "1.000000 1 T True",
                                        "1.000000 1 T 1", "True", "3", "st", "1", "7", "7"}));
    EXPECT_EQ(counter->count, 7);

    engine.setSource("counter.Missing := 1");
    EXPECT_FALSE(engine.run());
    EXPECT_EQ(engine.lastError()->message, "Unknown member: Missing");
}

TEST(ScriptEngine, DialogRoutinesGoThroughTheHost)
{
    Engine engine;
    std::vector<std::string> calls;
    engine.dialogs.showMessage = [&](const std::string& m) { calls.push_back("show " + m); };
    engine.dialogs.messageDlg = [&](const std::string& m, std::int64_t type, const std::vector<std::int64_t>& buttons) {
        std::string b;
        for (auto x : buttons)
            b += std::to_string(x);
        calls.push_back("dlg " + m + " " + std::to_string(type) + " " + b);
        return std::int64_t{6};
    };
    engine.setSource("ShowMessage('hi'); if MessageDlg('sure?', mtConfirmation, mbYesNo, 0) = 6 then "
                     "ShowMessage('yes'); x := MessageDlg('e', mtError, [mbOK], 0)");
    ASSERT_TRUE(engine.run());
    EXPECT_EQ(calls, (std::vector<std::string>{"show hi", "dlg sure? 3 01", "show yes", "dlg e 1 2"}));
}

// Runs f on a new thread with the default stack and waits for it.
template <typename F>
void onThread(F f)
{
    std::thread t(f);
    t.join();
}

TEST(ScriptEngine, LimitsEndRunsWithClearErrors)
{
    const std::string recursion = "function d(n): integer;\nbegin\n if n <= 1 then Result := 1\n"
                                  " else Result := d(n - 1) + 1\nend;\n";
    onThread([&] {
        Host host;
        EXPECT_EQ(host.run(recursion + "begin textout(d(1000)) end."), "1000");
        EXPECT_EQ(host.run(recursion + "begin try textout(d(1001)) except textout('caught') end end."),
                  "error: Stack overflow @4:17");
        // A deep expression at every level still fits.
        std::string deep = "function e(n): integer;\nbegin\n if n <= 1 then Result := 1 else Result := e(n - 1)";
        for (int i = 0; i < 150; ++i)
            deep += " + (n";
        for (int i = 0; i < 150; ++i)
            deep += " - n)";
        EXPECT_EQ(host.run(deep + "\nend;\nbegin textout(e(1000)) end."), "1");
    });

    Host host;
    EXPECT_EQ(host.run("textout(1);\na := VarArrayCreate([1, 200000000], varDouble)"), "1|error: Out of memory @2:6");
    EXPECT_EQ(host.run("var a: array[1..20000, 1..20000] of real;\nbegin end."), "error: Out of memory @1:8");
    host.engine.setOptions({.maxStringBytes = 1000});
    EXPECT_EQ(host.run("s := 'x'; while true do s := s + s"), "error: Out of memory @1:32");
}

TEST(ScriptEngine, PollStopsARunThatTheScriptCannotCatch)
{
    Host host;
    int polls = 0;
    host.engine.poll = [&] { return ++polls > 5; };
    EXPECT_EQ(host.run("x := 1;\ntry\n  while true do;\nexcept textout('caught') end"), "error: Script stopped @3:3");
    EXPECT_EQ(polls, 6);

    // Fast steps: a poll at least every 8192 of them, whatever the time.
    std::int64_t counted = 0, atLastPoll = 0, widestGap = 0;
    host.engine.registerRoutine("count", 0, ResultKind::None, [&](CallContext&) { ++counted; });
    polls = 0;
    host.engine.poll = [&] {
        widestGap = std::max(widestGap, counted - atLastPoll);
        atLastPoll = counted;
        return ++polls > 20;
    };
    EXPECT_EQ(host.run("while true do count()").rfind("error: Script stopped @1:", 0), 0u);
    EXPECT_LE(widestGap, 8192);

    polls = 0;
    host.engine.poll = [&] { return ++polls > 3; };
    EXPECT_EQ(host.run("procedure spin;\nbegin\n  repeat x := 1 until false\nend;\nbegin spin end."),
              "error: Script stopped @3:10");
}

// A routine that takes longer than the poll's 20 ms: the run asks the host
// after each call, so a stop ends it at the first.
TEST(ScriptEngine, SlowStepsPollAfterEachCall)
{
    Host host;
    int calls = 0;
    host.engine.registerRoutine("slow", 0, ResultKind::None, [&](CallContext&) {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(25)); // at least this long
    });
    host.engine.poll = [] { return true; };
    EXPECT_EQ(host.run("x := 0;\nfor i := 1 to 100 do slow()"), "error: Script stopped @2:22");
    EXPECT_EQ(calls, 1);
}

// One long operation stops at Stop: the poll is asked during it, every 8 x
// 65,536 elements or bytes of its work at most. The host arms the stop just
// before the operation; a poll may come right after the arming call and at the
// operation's statement, so the third poll after arming stops the run, which
// must then be inside the operation (the last statement: without polls inside
// it the script would end normally).
TEST(ScriptEngine, LongOperationsStopAtStop)
{
    const Case cases[] = {
        {"arm;\na := VarArrayCreate([1, 4000000], varDouble)", "array creation"},
        {"a := VarArrayCreate([1, 4000000], varDouble); b := a;\narm;\nb[2] := 1", "array copy on write"},
        {"s := 'x'; for i := 1 to 22 do s := s + s;\narm;\ns := s + s", "string growth"},
        {"m := array(200, 200);\narm;\np := arrmult(m, m)", "matrix product"},
        {"m := array(300, 300);\narm;\nc := cov(m)", "covariance matrix"},
        {"m := array(400, 400);\narm;\nd := svd(m)", "singular value decomposition"},
        {"m := array(400, 400);\nfor i := 1 to 400 do for j := 1 to 400 do m[i, j] := 1 / (i + j);\n"
         "for i := 1 to 400 do m[i, i] := 400;\narm;\nd := inv(m)",
         "inverse"},
        {"m := array(400, 400);\nfor i := 1 to 400 do for j := 1 to 400 do m[i, j] := 1 / (i + j);\narm;\nd := eig(m)",
         "symmetric eigenanalysis"},
    };
    for (const Case& c : cases) {
        Host host;
        host.engine.registerRoutine("array", 2, ResultKind::Variant, scripting::arrayProc);
        host.engine.registerRoutine("arrmult", 2, ResultKind::Variant, scripting::arrmultProc);
        host.engine.registerRoutine("cov", 1, ResultKind::Variant, scripting::covProc);
        host.engine.registerRoutine("svd", 1, ResultKind::Variant, scripting::svdProc);
        host.engine.registerRoutine("inv", 1, ResultKind::Variant, scripting::invProc);
        host.engine.registerRoutine("eig", 1, ResultKind::Variant, scripting::eigProc);
        bool armed = false;
        int pollsArmed = 0;
        host.engine.registerRoutine("arm", 0, ResultKind::None, [&](CallContext&) { armed = true; });
        host.engine.poll = [&] { return armed && ++pollsArmed > 2; };
        const std::string source = c.script;
        const int lastLine = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
        host.engine.setSource(source);
        EXPECT_FALSE(host.engine.run()) << c.expected << ": ran to the end";
        ASSERT_TRUE(host.engine.lastError()) << c.expected;
        EXPECT_EQ(host.engine.lastError()->message, "Script stopped") << c.expected;
        EXPECT_EQ(host.engine.lastError()->line, lastLine) << c.expected;
        EXPECT_EQ(pollsArmed, 3) << c.expected;
    }
}

// The inverse and the eigenanalysis count their own work (a pass or a row
// of a matrix of order n is n x n elements), so a run asks its host at least
// once per 8 x 65,536 elements of it: for order 300, every sixth row at most.
TEST(ScriptEngine, MatrixRoutinesPollAsTheyWork)
{
    const struct {
        const char* name;
        void (*routine)(CallContext&);
    } routines[] = {{"inv", scripting::invProc}, {"eig", scripting::eigProc}};
    for (const auto& r : routines) {
        Host host;
        host.engine.registerRoutine("array", 2, ResultKind::Variant, scripting::arrayProc);
        bool inside = false;
        int polls = 0;
        host.engine.registerRoutine("routine", 1, ResultKind::Variant, [&](CallContext& call) {
            inside = true;
            r.routine(call);
            inside = false;
        });
        host.engine.poll = [&] {
            polls += inside ? 1 : 0;
            return false;
        };
        EXPECT_EQ(host.run("m := array(300, 300);\n"
                           "for i := 1 to 300 do for j := 1 to 300 do m[i, j] := 1 / (i + j);\n"
                           "for i := 1 to 300 do m[i, i] := 300;\nd := routine(m); textout('done')"),
                  "done")
            << r.name;
        EXPECT_GE(polls, 300 / 6) << r.name;
    }
}

// The straight-line fit reports its copy of the arguments and each pass of
// the fit over the pairs: 2,000,000 pairs (all x equal, so two passes) are 90
// chunks of 65,536, a poll at least every 8 of them; the copy alone would
// give 3.
TEST(ScriptEngine, LinfitPollsInItsCopyAndInTheFit)
{
    Host host;
    bool inside = false;
    int polls = 0;
    host.engine.registerRoutine("linfit", 2, ResultKind::Variant, [&](CallContext& call) {
        inside = true;
        scripting::linfitProc(call);
        inside = false;
    });
    host.engine.poll = [&] {
        polls += inside ? 1 : 0;
        return false;
    };
    EXPECT_EQ(host.run("a := VarArrayCreate([1, 2000000], varDouble);\nf := linfit(a, a); textout(f[1])"), "0");
    EXPECT_GE(polls, 11);

    // A stop during the fit ends the run at the call.
    int pollsArmed = 0;
    host.engine.poll = [&] { return inside && ++pollsArmed > 5; };
    EXPECT_EQ(host.run("a := VarArrayCreate([1, 2000000], varDouble);\nf := linfit(a, a); textout('ran on')"),
              "error: Script stopped @2:6");
    EXPECT_EQ(pollsArmed, 6);
}

// Arrays nested a million deep (a linked list built as [item, list]) are
// printed, compared, copied and finally dropped without one native stack frame
// per level: the run ends cleanly, and its memory is given back.
TEST(ScriptEngine, DeeplyNestedArraysEndTheRunCleanly)
{
    Host host;
    const std::string build = "a := [0]; for i := 1 to 1000000 do a := [i, a];\n";
    const Case cases[] = {
        {"textout('built')", "built"},
        {"b := a; b[1] := -1; textout(b[1]); textout(a[1]); textout(a[2][1])", "-1|1000000|999999"},
        {"textout(a)", "error: Type mismatch @2:1"},
        {"textout(a = a)", "error: Type mismatch @2:11"},
        {"b := a; a := 0; textout(b[2][2][1])", "999998"},
        {"list := a; n := 0; while VarIsArray(list) do begin n := n + 1; if Length(list) = 2 then list := list[2] "
         "else list := 0 end; textout(n)",
         "1000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host.run(build + c.script), c.expected) << c.script;
    // Nothing of the lists is left charged: a run under a budget that holds
    // one list at a time builds it again and again.
    scripting::EngineOptions o;
    o.maxRunBytes = 200u << 20;
    host.engine.setOptions(o);
    EXPECT_EQ(host.run("for k := 1 to 3 do begin a := [0]; for i := 1 to 1000000 do a := [i, a] end; textout('again')"),
              "again");
}

// All arrays of a run share one budget: beyond it "Out of memory", which the
// script may catch; arrays given up return their share.
TEST(ScriptEngine, OneMemoryBudgetForTheWholeRun)
{
    Host host;
    scripting::EngineOptions o;
    o.maxRunBytes = 100u << 20; // 3,000,000 elements of 16 bytes are 48 MB
    host.engine.setOptions(o);
    const Case cases[] = {
        {"a := VarArrayCreate([1, 3000000], varDouble);\nb := VarArrayCreate([1, 3000000], varDouble);\n"
         "c := VarArrayCreate([1, 3000000], varDouble)",
         "error: Out of memory @3:6"},
        {"a := VarArrayCreate([1, 3000000], varDouble); a := 0;\nb := VarArrayCreate([1, 3000000], varDouble);\n"
         "c := VarArrayCreate([1, 3000000], varDouble); textout('fits')",
         "fits"},
        {"a := VarArrayCreate([1, 3000000], varDouble); b := a; c := a;\nb[1] := 1;\nc[1] := 1",
         "error: Out of memory @3:1"},
        {"a := VarArrayCreate([1, 3000000], varDouble); b := VarArrayCreate([1, 3000000], varDouble);\n"
         "try c := VarArrayCreate([1, 3000000], varDouble) except textout('caught') end; b := 0;\n"
         "c := VarArrayCreate([1, 3000000], varDouble); textout('then fits')",
         "caught|then fits"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host.run(c.script), c.expected) << c.script;
    // Each run starts with the whole budget.
    EXPECT_EQ(host.run(cases[1].script), "fits");
}

// Strings draw on the same budget by their length, long before their own cap
// of 1 GiB: a doubling string stops where it and its double would not fit.
TEST(ScriptEngine, StringsShareTheRunsBudget)
{
    Host host;
    scripting::EngineOptions o;
    o.maxRunBytes = 100u << 20; // 104,857,600 bytes
    host.engine.setOptions(o);
    const Case cases[] = {
        // 64 MiB held, 128 MiB more asked for
        {"s := 'x'; while true do s := s + s", "error: Out of memory @1:32"},
        {"s := 'x'; try while true do s := s + s except textout(Length(s)) end", "67108864"},
        // 48 MB of array beside: 32 MiB held, 64 MiB refused
        {"a := VarArrayCreate([1, 3000000], varDouble);\n"
         "s := 'x'; try while true do s := s + s except textout(Length(s)) end",
         "33554432"},
        // copies share the text until one is changed
        {"s := 'x'; for i := 1 to 25 do s := s + s;\nt := s; u := s; v := s; textout(Length(v));\n"
         "t[1] := 'y'; u[1] := 'y';\nv[1] := 'y'",
         "33554432|error: Out of memory @4:1"},
        // a string given up returns its share
        {"s := 'x'; for i := 1 to 26 do s := s + s; s := '';\n"
         "a := VarArrayCreate([1, 6000000], varDouble); textout('fits')",
         "fits"},
        {"a := VarArrayCreate([1, 6000000], varDouble);\ns := 'x'; for i := 1 to 24 do s := s + s",
         "error: Out of memory @2:38"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host.run(c.script), c.expected) << c.script;
}

TEST(ScriptEngine, RandomDrawsThePlatformSequenceOrRefusesWhenLeased)
{
    base::platformRandom().setSeed(1234);
    std::uint32_t s = 1234;
    std::string expected;
    for (int i = 0; i < 4; ++i) {
        s = s * 134775813u + 1u;
        expected += (i ? "|" : "") + std::to_string((static_cast<std::uint64_t>(s) * 1000000u) >> 32);
    }
    s = s * 134775813u + 1u;
    expected += "|" + Value(static_cast<double>(s) / 4294967296.0).toText();
    Host host;
    EXPECT_EQ(host.run("for i := 1 to 4 do textout(Random(1000000)); textout(Random)"), expected);

    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool done = false;
    std::thread worker([&] {
        base::platformRandom().lock().acquire();
        {
            std::unique_lock lock(m);
            held = true;
            cv.notify_all();
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; });
        }
        base::platformRandom().lock().release();
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return held; });
    }
    // Refused at once: waiting for the generator would take it only after the
    // worker's ten seconds, and the run would then draw.
    EXPECT_EQ(host.run("textout('a');\n x := Random(10)"),
              "a|error: Another computation is using the random number generator; try again when it has finished @2:7");
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    worker.join();
}

} // namespace engine_test
