#pragma once
// How the output routines read script values: the lines textout writes, data
// vectors for the graph builders, the colour numbers, and the elements of
// 1-based script arrays. Failures are run-time errors of the script.

#include "base/arrays.h"
#include "scripting/value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scripting {

// The lines textout appends for x: a non-array as its text; a vector one
// line per element 1..high; a matrix one line per row, every element followed
// by a TAB. Elements are written as reals in general format with 15 digits.
std::vector<std::string> textoutLines(const Value& x, char separator);

// Element i of a one-dimensional array read as a real.
double realElement(const Value& array, std::int64_t i, char separator);
// Element (i, j) of a two-dimensional array read as a real.
double realElement(const Value& array, std::int64_t i, std::int64_t j, char separator);

// The upper bound of an array's first dimension ("Variant is not an array"
// for anything else).
std::int64_t upperBound(const Value& array, int dimension = 1);

// A data vector, 1-based (entry 0 unused): elements 1..high of a vector, or
// the first column (i, 1) of a matrix.
TarrayE dataVector(const Value& x, char separator);

// A matrix argument copied into a 1-based matrix of (m + 1) x (n + 1), m and n
// the upper bounds of its two dimensions.
TarrayDD matrixArgument(const Value& x, char separator);

// The ARGB colour of a script colour number: 0 black, 1 red, 2 blue, 3 green,
// 4 purple, 5 yellow, 6 gray, 7 brown, anything else black.
std::uint32_t inttocolor(std::int64_t k);

// The names of the colour constants in number order.
inline constexpr const char* kColourNames[] = {"black", "red", "blue", "green", "purple", "yellow", "gray", "brown"};

} // namespace scripting
