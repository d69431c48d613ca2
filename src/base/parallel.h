#pragma once
// Work spread over the processor's cores: a fixed set of worker threads
// shared by every computation, the calling thread working beside them.

#include <cstdint>
#include <functional>
#include <memory>

namespace base {

// Runs body(i) once for each i in [0, count) and returns when all are done.
// The calls may run at the same time on several threads, in any order; body
// must not draw random numbers, show messages or touch shared state without
// its own lock.
// The first exception a call throws is rethrown here once every call started
// has ended (calls not yet started are then skipped).
void parallelFor(std::int32_t count, const std::function<void(std::int32_t)>& body);

// parallelFor started now and finished later: body(i) for i in [0, count)
// begins on the worker threads while the caller goes on; wait() (or the
// destructor) joins in on the calls not yet started, waits for the rest and
// rethrows the first exception. body must outlive the wait.
class ParallelRun {
public:
    ParallelRun() = default;
    ParallelRun(const ParallelRun&) = delete;
    ParallelRun& operator=(const ParallelRun&) = delete;
    ~ParallelRun();
    void start(std::int32_t count, const std::function<void(std::int32_t)>& body);
    void wait();

    struct Job; // the shared state of one run (parallel.cpp)

private:
    std::shared_ptr<Job> m_job;
};

// The number of threads parallelFor uses, the caller included (1: serial).
// Set to the number of cores at start; tests set 1 to compare with serial runs.
int parallelThreads();
void setParallelThreads(int threads);

} // namespace base
