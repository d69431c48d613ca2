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

// Ten lines of each language that say the same thing.
std::string pascalScript()
{
    std::string s;
    for (int i = 0; i < kLines / kLinesPerUnit; ++i) {
        const std::string x = "x" + std::to_string(i);
        s += x + " := " + std::to_string(i) + " + y * (z - 3) / 2;\n";
        s += "if " + x + " > 10 then\n";
        s += "  s := s + 'text ' + inttostr(" + x + ")\n";
        s += "else\n";
        s += "  s := '';\n";
        s += "for k := 1 to 10 do\n";
        s += "  total := total + v[k] * 2.5;\n";
        s += "while n > 0 do n := n div 2;\n";
        s += "textout([" + x + ", y, z]);\n";
        s += "f(" + x + ", 'abc', 1.5E3);\n";
    }
    return s;
}

std::string pythonScript()
{
    std::string s;
    for (int i = 0; i < kLines / kLinesPerUnit; ++i) {
        const std::string x = "x" + std::to_string(i);
        s += x + " = " + std::to_string(i) + " + y * (z - 3) / 2\n";
        s += "if " + x + " > 10:\n";
        s += "    s = s + 'text ' + str(" + x + ")\n";
        s += "else:\n";
        s += "    s = ''\n";
        s += "for k in range(1, 11):\n";
        s += "    total = total + v[k] * 2.5\n";
        s += "while n > 0: n = n // 2\n";
        s += "textout([" + x + ", y, z])\n";
        s += "f(" + x + ", 'abc', 1.5E3)\n";
    }
    return s;
}

void BM_ParseScript100kLines(benchmark::State& state)
{
    const std::string source = pascalScript();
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
        out << pythonScript();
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
