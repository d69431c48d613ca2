#pragma once
// Small helpers for the reference-table tests of the numerical library.

#include "common/tolerance.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace numlibtest {

// "(a, b, ...)" naming a table row by its arguments.
inline std::string rowName(std::initializer_list<double> args)
{
    std::ostringstream os;
    os.precision(10);
    os << "(";
    bool first = true;
    for (double v : args) {
        os << (first ? "" : ", ") << v;
        first = false;
    }
    os << ")";
    return os.str();
}

// The value of the named column in one row of a reference table.
inline double cell(const testutil::RefTable& t, const std::vector<double>& row, const char* name)
{
    const int c = t.col(name);
    EXPECT_GE(c, 0) << name;
    return c < 0 ? 0.0 : row[static_cast<std::size_t>(c)];
}

} // namespace numlibtest
