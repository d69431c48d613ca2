#pragma once
// The script routines that make and take apart arrays, and the conversions
// between script arrays (lower bound 1) and the numerical library's 1-based
// vectors and matrices. Failures are run-time errors of the script.

#include "base/arrays.h"
#include "scripting/engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scripting {

// The most elements an array made by a routine may have ("Out of memory").
inline constexpr std::int64_t kMaxRoutineArray = 100'000'000;

// New arrays of reals, all 0: n values (1..n) or m x n (1..m, 1..n).
Value newVector(std::int64_t n);
Value newMatrix(std::int64_t m, std::int64_t n);
// Script arrays of v[1..n], a[1..m][1..n], and of strings or integers (entry i - 1
// at index i).
Value vectorValue(const TarrayE& v, std::int64_t n);
Value matrixValue(const TarrayDD& a, std::int64_t m, std::int64_t n);
Value stringVector(const std::vector<std::string>& items);
Value integerVector(const std::vector<std::int64_t>& items);

// A one-dimensional argument's elements 1..high as a 1-based vector.
TarrayE vectorArgument(const Value& x, char separator);

void vectorProc(CallContext& call);
void arrayProc(CallContext& call);
void nrowsProc(CallContext& call);
void ncolsProc(CallContext& call);
void rowProc(CallContext& call);
void columnProc(CallContext& call);

} // namespace scripting
