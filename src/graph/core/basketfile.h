#pragma once
// The basket file: the graphs of the graphics basket as a plain sequence of
// tagged little-endian values, without header or signature. Pictures travel
// as their PNG bytes. Qt-free; works on bytes only.
//
// Tags: 2, 3, 4 integers of 1, 2, 4 bytes; 19 a 64-bit integer; 15 a single;
// 21 a double; 8 false, 9 true; 6 and 12 ASCII strings with a 1- or 4-byte
// length; 18 UTF-16 units with a 4-byte count; 20 UTF-8 bytes with a 4-byte
// length.

#include "graph/core/grcontext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graph {

enum class BasketTag : std::uint8_t {
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Int64 = 19,
    Single = 15,
    Double = 21,
    False = 8,
    True = 9,
    String8 = 6,
    String32 = 12,
    WideString = 18,
    Utf8String = 20,
};

// The file's bytes for the graphs, in order: each graph's name, thumbnail,
// objects and the stored settings.
std::string writebasket(const std::vector<const grcontext*>& graphs);

struct BasketReadResult {
    // The graphs read completely, in file order; the unstored settings start
    // zero, false or empty.
    std::vector<std::unique_ptr<grcontext>> graphs;
    // Empty when the whole file was read; otherwise the first problem with
    // its byte offset, as "Cannot read the basket file: ... at byte N".
    std::string error;
};

// Reads a basket file. Every count and length is checked against the bytes
// left before anything is allocated; the first problem stops the reading and
// the graphs completed before it are returned.
BasketReadResult readbasket(std::string_view bytes);

// The smallest integer tag that holds v, with its payload.
void writebasketinteger(std::string& out, std::int64_t v);
// The string by the writing rule: tag 20, 6 or 12 when its UTF-8 form is
// shorter than twice its UTF-16 length, else tag 18 (so the empty string).
void writebasketstring(std::string& out, const std::string& utf8);

} // namespace graph
