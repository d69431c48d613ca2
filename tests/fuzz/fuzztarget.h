#pragma once
// Fuzz targets. A target file holds one
//     ORVO_FUZZ_TARGET(name) { ... use data and size ... return 0; }
// Built with -DORVO_FUZZ=ON (clang), each target file becomes a libFuzzer
// binary fuzz_<name> whose LLVMFuzzerTestOneInput runs the body. In every
// build all targets are also linked into the replay driver (fuzz_replay),
// which runs each over its committed corpus (corpus/<name>/) and a fixed
// number of seeded mutations. A target must not crash, hang, leak or trip a
// sanitizer on any input; a finding's input is added to the corpus.

#include <cstddef>
#include <cstdint>

namespace orvofuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);
bool registerTarget(const char* name, TargetFunction function);

} // namespace orvofuzz

#ifdef ORVO_LIBFUZZER
#define ORVO_FUZZ_ENTRY(name)                                                                                          \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)                                  \
    {                                                                                                                  \
        return orvo_fuzz_##name(data, size);                                                                           \
    }
#else
#define ORVO_FUZZ_ENTRY(name)                                                                                          \
    [[maybe_unused]] static const bool orvo_fuzz_registered_##name = orvofuzz::registerTarget(#name, &orvo_fuzz_##name);
#endif

#define ORVO_FUZZ_TARGET(name)                                                                                         \
    static int orvo_fuzz_##name(const std::uint8_t* data, std::size_t size);                                           \
    ORVO_FUZZ_ENTRY(name)                                                                                              \
    static int orvo_fuzz_##name(const std::uint8_t* data, std::size_t size)
