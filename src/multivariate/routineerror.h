#pragma once
// A numerical routine that reports its failure as a message (the message
// sink's error) rather than a text of its own: run with its messages passed
// on, its first error text becomes the caller's Result error.

#include <functional>
#include <string>

namespace multivariate {

// The error of a distance routine that sent no message of its own.
inline constexpr const char* kDistanceFailed = "Error in distance computation";

// Runs `routine`, passing each message it sends on to the current sink in
// order; returns the text of its first error, empty when it sent none.
std::string firstError(const std::function<void()>& routine);

} // namespace multivariate
