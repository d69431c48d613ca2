// Running a compiled script: the poll of the host, the stack budget of a
// run, and the run itself.
#include "scripting/interpreter.h"

#include "scripting/stmtnodes.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <utility>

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

namespace {

// The run on this thread, for the long work on values.
thread_local RunState* tCurrentRun = nullptr;

} // namespace

void RunState::checkPoll()
{
    if (polling)
        return; // work done by the host while it handles events
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll < std::chrono::milliseconds(10) && steps - stepsAtPoll < 8192)
        return;
    lastPoll = now;
    stepsAtPoll = steps;
    if (!poll || !*poll)
        return;
    polling = true;
    bool stop = false;
    try {
        stop = (*poll)();
    } catch (...) {
        polling = false;
        throw;
    }
    polling = false;
    if (stop)
        throw ScriptAbort{"Script stopped"};
}

void workDone(std::size_t units)
{
    RunState* s = tCurrentRun;
    if (!s)
        return;
    // A whole chunk counts as 1024 steps: long work polls at least every 8 chunks.
    s->steps += std::max<std::uint64_t>(1, units * 1024 / kWorkChunk);
    s->checkPoll();
}

MemoryCharge::MemoryCharge(std::size_t bytes) : m_bytes(bytes)
{
    RunState* s = tCurrentRun;
    if (!s || !s->budget || bytes == 0)
        return;
    const std::size_t before = s->budget->used.fetch_add(bytes, std::memory_order_relaxed);
    if (before + bytes > s->budget->limit || before + bytes < before) {
        s->budget->used.fetch_sub(bytes, std::memory_order_relaxed);
        throw RuntimeError("Out of memory");
    }
    m_budget = s->budget;
}

void MemoryCharge::add(std::size_t bytes)
{
    MemoryCharge more(bytes);
    if (!more.m_budget)
        return;
    if (m_budget != more.m_budget) {
        *this = std::move(more);
        return;
    }
    m_bytes += std::exchange(more.m_bytes, 0);
}

void MemoryCharge::resize(std::size_t bytes)
{
    // What an earlier run was charged is not this run's to give back.
    const RunState* s = tCurrentRun;
    if (m_budget && (!s || s->budget != m_budget))
        *this = MemoryCharge();
    if (bytes >= m_bytes) {
        add(bytes - m_bytes);
        return;
    }
    if (m_budget)
        m_budget->used.fetch_sub(m_bytes - bytes, std::memory_order_relaxed);
    m_bytes = bytes;
}

MemoryCharge::~MemoryCharge()
{
    if (m_budget)
        m_budget->used.fetch_sub(m_bytes, std::memory_order_relaxed);
}

MemoryCharge::MemoryCharge(MemoryCharge&& o) noexcept
    : m_budget(std::move(o.m_budget)), m_bytes(std::exchange(o.m_bytes, 0))
{
}

MemoryCharge& MemoryCharge::operator=(MemoryCharge&& o) noexcept
{
    if (this != &o) {
        if (m_budget)
            m_budget->used.fetch_sub(m_bytes, std::memory_order_relaxed);
        m_budget = std::move(o.m_budget);
        m_bytes = std::exchange(o.m_bytes, 0);
    }
    return *this;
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
    // The budget of the arrays the run builds or copies.
    state.budget = std::make_shared<MemoryCharge::Budget>();
    state.budget->limit = state.options.maxRunBytes;
    struct CurrentRun {
        RunState* previous;
        explicit CurrentRun(RunState& s) : previous(std::exchange(tCurrentRun, &s)) {}
        ~CurrentRun() { tCurrentRun = previous; }
        CurrentRun(const CurrentRun&) = delete;
        CurrentRun& operator=(const CurrentRun&) = delete;
    } current(state);
    state.globals = script.globals;
    state.lastPoll = std::chrono::steady_clock::now();
    state.stackBase = static_cast<const char*>(__builtin_frame_address(0));
    state.stackBudget = evaluator::stackBudget(state.stackBase);
    evaluator::Frame frame;
    (void)script.main.exec(state, frame);
}

} // namespace scripting
