#pragma once
// The last line of a whole-process timing: the case, its size, the seconds
// since t0, a check value that ties the run to its peer's, and the peak
// resident memory.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace benchdata {

inline void printTimingLine(const std::string& what, int rows, int cols, std::chrono::steady_clock::time_point t0,
                            double check)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    std::printf("%s %d x %d: %.4f s, check %.17g, peak %.1f MB, faults %ld\n", what.c_str(), rows, cols, seconds, check,
                static_cast<double>(use.ru_maxrss) / 1024.0, use.ru_minflt);
}

} // namespace benchdata
