// The script language's front end on a generated script of 100,000 lines,
// beside Python's compile() of an equivalent Python file of the same number
// of lines, timed in the same run (Debian's /usr/bin/python3 in a child
// process; the Python case is skipped when it is missing).
#include "scripting/parser.h"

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
constexpr const char* kPascalUnit[kLinesPerUnit] = {"@ := # + y * (z - 3) / 2;", "if @ > 10 then",
    "  s := s + 'text ' + inttostr(@)", "else", "  s := '';", "for k := 1 to 10 do",
    "  total := total + v[k] * 2.5;", "while n > 0 do n := n div 2;", "textout([@, y, z]);", "f(@, 'abc', 1.5E3);"};
constexpr const char* kPythonUnit[kLinesPerUnit] = {"@ = # + y * (z - 3) / 2", "if @ > 10:",
    "    s = s + 'text ' + str(@)", "else:", "    s = ''", "for k in range(1, 11):",
    "    total = total + v[k] * 2.5", "while n > 0: n = n // 2", "textout([@, y, z])", "f(@, 'abc', 1.5E3)"};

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
    const std::string command = std::string(python)
        + " -c \"import sys,time; s=open(sys.argv[1]).read(); t=time.perf_counter(); compile(s, sys.argv[1], 'exec');"
          " print(time.perf_counter()-t)\" "
        + file.string();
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
    std::filesystem::remove(file);
}
BENCHMARK(BM_PythonCompile100kLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
