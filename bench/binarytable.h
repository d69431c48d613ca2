#pragma once
// The tables of the whole-process timings: rows of little-endian doubles in
// a binary file, as the peers' scripts read them too.

#include "base/arrays.h"

#include <cstdio>
#include <cstdlib>

namespace benchdata {

// rows x cols values into a[1..rows][1..cols]; exits with status 2 when the
// file is missing or short.
inline TarrayDD readTable(const char* file, int rows, int cols)
{
    TarrayDD a(rows + 1, cols + 1);
    std::FILE* f = std::fopen(file, "rb");
    if (!f) {
        std::fprintf(stderr, "cannot read %s\n", file);
        std::exit(2);
    }
    for (int i = 1; i <= rows; ++i)
        if (std::fread(a.row(i) + 1, sizeof(double), static_cast<std::size_t>(cols), f) !=
            static_cast<std::size_t>(cols)) {
            std::fprintf(stderr, "short file %s\n", file);
            std::exit(2);
        }
    std::fclose(f);
    return a;
}

} // namespace benchdata
