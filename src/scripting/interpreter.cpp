// Running a compiled script: the poll of the host, the stack budget of a
// run, and the run itself.
#include "scripting/interpreter.h"

#include "scripting/stmtnodes.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace scripting {

std::string lowerName(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void RunState::checkPoll()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll < std::chrono::milliseconds(10) && steps - stepsAtPoll < 8192)
        return;
    lastPoll = now;
    stepsAtPoll = steps;
    if (poll && *poll && (*poll)())
        throw ScriptAbort{"Script stopped"};
}

namespace evaluator {

// How much of the current thread's stack a run may take for its calls: three
// quarters of what is left below the start of the run, read from the system
// where it tells (512 KB assumed where it does not).
std::size_t stackBudget(const char* base)
{
    std::size_t remaining = 512 * 1024;
#if defined(__linux__)
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attr, &low, &size) == 0 && base > static_cast<const char*>(low))
            remaining = static_cast<std::size_t>(base - static_cast<const char*>(low));
        pthread_attr_destroy(&attr);
    }
#elif defined(__APPLE__)
    const auto* top = static_cast<const char*>(pthread_get_stackaddr_np(pthread_self()));
    const std::size_t size = pthread_get_stacksize_np(pthread_self());
    if (top && size > 0 && base <= top && static_cast<std::size_t>(top - base) < size)
        remaining = size - static_cast<std::size_t>(top - base);
#elif defined(_WIN32)
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    const auto at = reinterpret_cast<ULONG_PTR>(base);
    if (low < at && at <= high)
        remaining = static_cast<std::size_t>(at - low);
#endif
    remaining = std::min<std::size_t>(remaining, std::size_t(256) << 20);
    return remaining - remaining / 4;
}

} // namespace evaluator

void runScript(const CompiledScript& script, RunState& state)
{
    state.globals = script.globals;
    state.lastPoll = std::chrono::steady_clock::now();
    state.stackBase = static_cast<const char*>(__builtin_frame_address(0));
    state.stackBudget = evaluator::stackBudget(state.stackBase);
    evaluator::Frame frame;
    (void)script.main.exec(state, frame);
}

} // namespace scripting
