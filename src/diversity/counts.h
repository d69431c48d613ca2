#pragma once
// The largest sample of counted individuals that the methods holding a value
// (an urn entry, a log factorial) for every individual take: beyond it they
// refuse before allocating anything.

namespace diversity {

inline constexpr double kMaxIndividuals = 100'000'000;
inline constexpr const char* kTooManyIndividuals =
    "A sample holds more than 100,000,000 individuals, more than this method can hold";

} // namespace diversity
