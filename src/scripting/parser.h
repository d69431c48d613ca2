#pragma once
// The script language's parser: recursive descent from the source text to the
// syntax tree. A script is an optional `program X;` and `uses ...;`, const and
// var sections and procedure and function declarations, then the main block
// `begin ... end.` or a bare list of statements.

#include "scripting/ast.h"

#include <cstddef>
#include <string_view>

namespace scripting {

// A longer source is refused ("Script too large").
constexpr std::size_t kMaxScriptBytes = 10 * 1024 * 1024;
// Statements or expressions nested deeper are refused ("Nesting too deep"),
// so no text can exhaust the stack.
constexpr int kMaxNesting = 200;
// An expression tree higher than this (a chain of that many operators or
// members) is refused ("Expression too complex").
constexpr int kMaxExpressionHeight = 1000;

// Parses a whole script; throws CompileError with the line and column of the
// offending token.
Program parseScript(std::string_view source);

} // namespace scripting
