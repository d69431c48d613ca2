// The script language's front end on a generated script of 100,000 lines,
// beside Python's compile() of an equivalent Python file of the same number
// of lines, timed in the same run (Debian's /usr/bin/python3 in a child
// process; the Python case is skipped when it is missing). Then three runs of
// the evaluator (a summing loop, filling and summing a 1,000 x 1,000 array,
// a million calls of a script function), each beside the same program in
// Python, timed inside Python. Then a column of the sheet filled cell by
// cell, top-down and bottom-up, and the output window's table written cell
// by cell.
#include "scripting/engine.h"
#include "scripting/scriptarrays.h"
#include "scripting/scriptnumerics.h"
#include "scripting/scriptoutputform.h"
#include "scripting/parser.h"
#include "scripting/sheetcells.h"
#include "shell/document/sheet.h"
#include "shell/document/sheetlayout.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kLines = 100000;
constexpr int kLinesPerUnit = 10;

// Ten lines that say the same thing in each language; "@" stands for the
// unit's variable and "#" for its number.
constexpr const char* kPascalUnit[kLinesPerUnit] = {"@ := # + y * (z - 3) / 2;",
                                                    "if @ > 10 then",
                                                    "  s := s + 'text ' + inttostr(@)",
                                                    "else",
                                                    "  s := '';",
                                                    "for k := 1 to 10 do",
                                                    "  total := total + v[k] * 2.5;",
                                                    "while n > 0 do n := n div 2;",
                                                    "textout([@, y, z]);",
                                                    "f(@, 'abc', 1.5E3);"};
constexpr const char* kPythonUnit[kLinesPerUnit] = {"@ = # + y * (z - 3) / 2",
                                                    "if @ > 10:",
                                                    "    s = s + 'text ' + str(@)",
                                                    "else:",
                                                    "    s = ''",
                                                    "for k in range(1, 11):",
                                                    "    total = total + v[k] * 2.5",
                                                    "while n > 0: n = n // 2",
                                                    "textout([@, y, z])",
                                                    "f(@, 'abc', 1.5E3)"};

std::string generated(const char* const (&unit)[kLinesPerUnit])
{
    std::string s;
    for (int i = 0; i < kLines / kLinesPerUnit; ++i) {
        for (const char* line : unit) {
            for (const char* c = line; *c; ++c) {
                if (*c == '@')
                    s += "x" + std::to_string(i);
                else if (*c == '#')
                    s += std::to_string(i);
                else
                    s += *c;
            }
            s += '\n';
        }
    }
    return s;
}

void BM_ParseScript100kLines(benchmark::State& state)
{
    const std::string source = generated(kPascalUnit);
    for (auto _ : state) {
        scripting::Program p = scripting::parseScript(source);
        benchmark::DoNotOptimize(p.main.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_ParseScript100kLines)->Unit(benchmark::kMillisecond);

// Runs the command once per iteration; it prints the seconds it measured.
void timePythonCommand(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double seconds = -1.0;
        if (pipe) {
            if (std::fscanf(pipe, "%lf", &seconds) != 1)
                seconds = -1.0;
            pclose(pipe);
        }
        if (seconds < 0.0) {
            state.SkipWithError("python3 failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

// Each iteration: one compile() in a fresh Python, timed inside Python.
void BM_PythonCompile100kLines(benchmark::State& state)
{
    const char* python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) {
        state.SkipWithError("no /usr/bin/python3");
        return;
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "orvo_scripting_bench.py";
    {
        std::ofstream out(file, std::ios::binary);
        out << generated(kPythonUnit);
    }
    const std::string command =
        std::string(python) +
        " -c \"import sys,time; s=open(sys.argv[1]).read(); t=time.perf_counter(); compile(s, sys.argv[1], 'exec');"
        " print(time.perf_counter()-t)\" " +
        file.string();
    timePythonCommand(state, command);
    std::filesystem::remove(file);
}
BENCHMARK(BM_PythonCompile100kLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The evaluator's programs in both languages.
struct RunCase {
    const char* pascal;
    const char* python;
};

constexpr RunCase kSumLoop = {"s := 0; for i := 1 to 10000000 do s := s + i; check(s);",
                              "s = 0\nfor i in range(1, 10000001):\n    s = s + i\n"};
constexpr RunCase kArrayFill = {
    "a := VarArrayCreate([1, 1000, 1, 1000], varDouble);\n"
    "for i := 1 to 1000 do for j := 1 to 1000 do a[i, j] := i + j;\n"
    "s := 0.0; for i := 1 to 1000 do for j := 1 to 1000 do s := s + a[i, j]; check(s);",
    "a = [[0.0] * 1000 for _ in range(1000)]\n"
    "for i in range(1000):\n    r = a[i]\n    for j in range(1000):\n        r[j] = float(i + j + 2)\n"
    "s = 0.0\nfor i in range(1000):\n    for j in range(1000):\n        s = s + a[i][j]\n"};
constexpr RunCase kCalls = {"function f(x: integer): integer; begin Result := x + 1 end;\n"
                            "var i, s: integer; begin s := 0; for i := 1 to 1000000 do s := f(s); check(s) end.",
                            "def f(x):\n    return x + 1\ns = 0\nfor i in range(1000000):\n    s = f(s)\n"};

void runScriptCase(benchmark::State& state, const RunCase& c, double expected)
{
    scripting::Engine engine;
    double seen = 0;
    engine.registerRoutine("check", 1, scripting::ResultKind::None,
                           [&](scripting::CallContext& ctx) { seen = ctx.real(0); });
    engine.setSource(c.pascal);
    for (auto _ : state) {
        if (!engine.run() || seen != expected) {
            state.SkipWithError(engine.lastError() ? engine.lastError()->message.c_str() : "wrong result");
            break;
        }
    }
}

void runPythonCase(benchmark::State& state, const RunCase& c)
{
    const char* python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) {
        state.SkipWithError("no /usr/bin/python3");
        return;
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "orvo_scripting_run_bench.py";
    {
        // The program inside a function (locals, as fast as Python gets),
        // timed around the call.
        std::ofstream out(file, std::ios::binary);
        out << "import time\ndef main():\n";
        std::string body = c.python;
        std::string indented = "    ";
        for (char ch : body) {
            indented += ch;
            if (ch == '\n')
                indented += "    ";
        }
        out << indented << "\n    return 0\nt = time.perf_counter()\nmain()\nprint(time.perf_counter() - t)\n";
    }
    const std::string command = std::string(python) + " " + file.string();
    timePythonCommand(state, command);
    std::filesystem::remove(file);
}

void BM_RunSumLoop1e7(benchmark::State& state)
{
    runScriptCase(state, kSumLoop, 50000005000000.0);
}
BENCHMARK(BM_RunSumLoop1e7)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PythonSumLoop1e7(benchmark::State& state)
{
    runPythonCase(state, kSumLoop);
}
BENCHMARK(BM_PythonSumLoop1e7)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RunArrayFill1000x1000(benchmark::State& state)
{
    runScriptCase(state, kArrayFill, 1001000000.0);
}
BENCHMARK(BM_RunArrayFill1000x1000)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PythonArrayFill1000x1000(benchmark::State& state)
{
    runPythonCase(state, kArrayFill);
}
BENCHMARK(BM_PythonArrayFill1000x1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RunCalls1e6(benchmark::State& state)
{
    runScriptCase(state, kCalls, 1000000.0);
}
BENCHMARK(BM_RunCalls1e6)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PythonCalls1e6(benchmark::State& state)
{
    runPythonCase(state, kCalls);
}
BENCHMARK(BM_PythonCalls1e6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The program's matrix routines from a script: fill a 200 x 200 symmetric
// matrix and a 2000 x 20 one element by element, invert the first, take its
// eigenvectors and the covariances of the second; beside the same program in
// R (loops for the filling, solve, eigen(symmetric = TRUE) and cov), timed
// inside R.
constexpr const char* kMatrixScript =
    "n := 200; a := array(n, n);\n"
    "for i := 1 to n do for j := 1 to n do a[i, j] := 1 / (i + j - 1);\n"
    "for i := 1 to n do a[i, i] := a[i, i] + n;\n"
    "b := inv(a); e := eig(a);\n"
    "x := array(2000, 20); for i := 1 to 2000 do for j := 1 to 20 do x[i, j] := Sin(i * j);\n"
    "c := cov(x); check(b[1, 1] + e[1, n + 1] + c[1, 1]);";
constexpr const char* kMatrixR =
    "t <- proc.time()[[3]]; n <- 200; a <- matrix(0, n, n);"
    "for (i in 1:n) for (j in 1:n) a[i, j] <- 1 / (i + j - 1);"
    "for (i in 1:n) a[i, i] <- a[i, i] + n;"
    "b <- solve(a); e <- eigen(a, symmetric = TRUE);"
    "x <- matrix(0, 2000, 20); for (i in 1:2000) for (j in 1:20) x[i, j] <- sin(i * j);"
    "cc <- cov(x); s <- b[1, 1] + e$values[1] + cc[1, 1]; cat(paste0(proc.time()[[3]] - t, \"\\n\"))";

void BM_RunMatrixRoutines(benchmark::State& state)
{
    scripting::Engine engine;
    double seen = 0;
    engine.registerRoutine("check", 1, scripting::ResultKind::None,
                           [&](scripting::CallContext& ctx) { seen = ctx.real(0); });
    engine.registerRoutine("array", 2, scripting::ResultKind::Variant, &scripting::arrayProc);
    engine.registerRoutine("inv", 1, scripting::ResultKind::Variant, &scripting::invProc);
    engine.registerRoutine("eig", 1, scripting::ResultKind::Variant, &scripting::eigProc);
    engine.registerRoutine("cov", 1, scripting::ResultKind::Variant, &scripting::covProc);
    engine.setSource(kMatrixScript);
    for (auto _ : state) {
        if (!engine.run() || !(seen > 0)) {
            state.SkipWithError(engine.lastError() ? engine.lastError()->message.c_str() : "wrong result");
            break;
        }
    }
}
BENCHMARK(BM_RunMatrixRoutines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RMatrixRoutines(benchmark::State& state)
{
    if (!std::filesystem::exists("/usr/bin/Rscript")) {
        state.SkipWithError("no /usr/bin/Rscript");
        return;
    }
    timePythonCommand(state, std::string("/usr/bin/Rscript -e '") + kMatrixR + "'");
}
BENCHMARK(BM_RMatrixRoutines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A script's spreadsheet_set filling one column of an empty sheet row by
// row, top-down (each cell grows the sheet) and bottom-up (the first cell
// grows it once): both linear in the cells written.
void fillColumn(benchmark::State& state, bool topDown)
{
    const auto rows = static_cast<std::int64_t>(state.range(0));
    for (auto _ : state) {
        shell::Sheet sheet;
        shell::layOutEmptySheet(sheet);
        for (std::int64_t i = 1; i <= rows; ++i)
            scripting::setSheetCell(sheet, topDown ? i : rows + 1 - i, 1, "x");
        benchmark::DoNotOptimize(sheet.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
void BM_FillColumnTopDown(benchmark::State& state)
{
    fillColumn(state, true);
}
BENCHMARK(BM_FillColumnTopDown)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
void BM_FillColumnBottomUp(benchmark::State& state)
{
    fillColumn(state, false);
}
BENCHMARK(BM_FillColumnBottomUp)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The output window's tableout writing a column of 1,000 rows over and over,
// each cell a text of the argument's length (words and blanks): a call costs
// about the same for one character and for a kilobyte.
void BM_TableOut(benchmark::State& state)
{
    TscriptoutputForm form;
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "word" + std::to_string(text.size() % 97) + ' ';
    text.resize(static_cast<std::size_t>(state.range(0)));
    int row = 0;
    for (auto _ : state) {
        form.tableout(row, 0, text);
        row = (row + 1) % 1000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableOut)->Arg(1)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace

// The output window needs an application; it runs offscreen unless told otherwise.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
