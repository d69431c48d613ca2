#pragma once
// A signed position (the routines count with std::int32_t or std::int64_t)
// as the index of a std::vector; the caller has checked it is not negative.

#include <cstddef>
#include <cstdint>

namespace base {

constexpr std::size_t at(std::int64_t i)
{
    return static_cast<std::size_t>(i);
}

} // namespace base
