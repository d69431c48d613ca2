#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

namespace {

} // namespace

// One parallelFor call: indices are claimed one at a time from `next`.
struct ParallelRun::Job {
    std::int32_t count = 0;
    const std::function<void(std::int32_t)>* body = nullptr;
    std::atomic<std::int32_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::int32_t done = 0; // calls ended, under mutex
    std::exception_ptr failure;

    // Claims and runs indices until none is left.
    void work()
    {
        for (;;) {
            const std::int32_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count)
                return;
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    (*body)(i);
                } catch (...) {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!failure)
                        failure = std::current_exception();
                    failed.store(true, std::memory_order_relaxed);
                }
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (++done == count)
                finished.notify_all();
        }
    }
};

namespace {

using Job = ParallelRun::Job;

// Worker threads waiting for jobs; started on first use, never stopped
// (detached: they hold nothing a process exit must wait for).
class Pool {
public:
    void post(const std::shared_ptr<Job>& job, int helpers)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (static_cast<int>(m_threads) < helpers) {
                std::thread(&Pool::run, this).detach();
                ++m_threads;
            }
            for (int h = 0; h < helpers; ++h)
                m_queue.push_back(job);
        }
        m_wake.notify_all();
    }

private:
    void run()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_queue.empty(); });
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            job->work();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_queue;
    unsigned m_threads = 0;
};

Pool& pool()
{
    static Pool* p = new Pool; // never destroyed: detached workers use it to the end
    return *p;
}

std::atomic<int> g_threads{static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))};

} // namespace

int parallelThreads()
{
    return g_threads.load(std::memory_order_relaxed);
}

void setParallelThreads(int threads)
{
    g_threads.store(std::max(threads, 1), std::memory_order_relaxed);
}

void ParallelRun::start(std::int32_t count, const std::function<void(std::int32_t)>& body)
{
    wait();
    if (count <= 0)
        return;
    m_job = std::make_shared<Job>();
    m_job->count = count;
    m_job->body = &body;
    const int helpers = std::min(parallelThreads() - 1, static_cast<int>(count));
    if (helpers > 0)
        pool().post(m_job, helpers);
}

void ParallelRun::wait()
{
    if (!m_job)
        return;
    const std::shared_ptr<Job> job = std::move(m_job);
    job->work();
    // Every index is claimed; wait for the calls other threads still run. A
    // helper that starts later finds nothing left and never touches body.
    std::unique_lock<std::mutex> lock(job->mutex);
    job->finished.wait(lock, [&job] { return job->done == job->count; });
    if (job->failure)
        std::rethrow_exception(job->failure);
}

ParallelRun::~ParallelRun()
{
    try {
        wait();
    } catch (...) {
        // Only a caller that never waited gets here; its failure has no taker.
    }
}

void parallelFor(std::int32_t count, const std::function<void(std::int32_t)>& body)
{
    if (count <= 0)
        return;
    if (parallelThreads() <= 1 || count == 1) {
        for (std::int32_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    ParallelRun run;
    run.start(count, body);
    run.wait();
}

} // namespace base
