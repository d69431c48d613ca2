#pragma once
// The processor's wide vector registers left in their clean state. Library
// code that runs 256-bit instructions and returns without clearing their upper
// halves makes every later scalar floating-point instruction on that thread pay
// a transition penalty (libm's exp and log then run many times slower). Worker
// threads call this before a computation.

namespace base {

inline void clearVectorState()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (__builtin_cpu_supports("avx"))
        asm volatile("vzeroupper" ::: "memory");
#endif
}

} // namespace base
