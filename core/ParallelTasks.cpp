// Tasks spread over the cores and joined.
#include "core/ParallelTasks.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace parallel {

int32_t CoreCount()
{
    // The cores the process is allowed on (taskset, cgroups), not all the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// One call's tasks, taken in increasing order by whichever thread comes free.
class Job
{
public:
    Job(size_t count, const std::function<void(size_t)> &task) : m_count(count), m_task(task) {}

    void work()
    {
        for (size_t i = m_next++; i < m_count; i = m_next++) {
            try {
                m_task(i);
            } catch (...) {
                const std::lock_guard lock(m_failure);
                if (!m_first)
                    m_first = std::current_exception();
            }
        }
    }
    void rethrowFailure() const
    {
        if (m_first)
            std::rethrow_exception(m_first);
    }

private:
    const size_t m_count;
    const std::function<void(size_t)> &m_task;
    std::atomic<size_t> m_next{0};
    std::mutex m_failure;
    std::exception_ptr m_first;
};

// Waits a moment for ready() by polling before the caller blocks: a thread that blocks
// and is woken again costs far more, on virtual machines most of all, and the parallel
// sections of a paint or a load follow each other closely.
template <class Ready> bool PollFor(Ready &&ready)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    for (uint32_t i = 1;; ++i) {
        if (ready())
            return true;
        if (i % 256 == 0 && std::chrono::steady_clock::now() >= until)
            return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }
}

// Set on the helper threads and on a thread while it runs a job: a call made there
// runs its tasks on that thread alone.
thread_local bool tInsideJob = false;

// Helper threads started at the first call and kept, waiting, between calls: starting
// threads anew costs about a millisecond a call, a good part of a paint. A call's job is
// done and every helper has left it before the call returns.
class Helpers
{
public:
    static Helpers &instance()
    {
        static Helpers helpers;
        return helpers;
    }

    ~Helpers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    // Runs job on this thread and the helpers; false when the helpers are taken (a call
    // from another thread is running) and the caller must run it alone.
    bool run(Job &job)
    {
        std::unique_lock running(m_running, std::try_to_lock);
        if (!running.owns_lock())
            return false;
        start();
        {
            const std::lock_guard lock(m_mutex);
            m_job = &job;
            ++m_generation;
        }
        m_wake.notify_all();
        tInsideJob = true;
        job.work();
        tInsideJob = false;
        PollFor([&] { return m_joined == 0; });
        std::unique_lock lock(m_mutex);
        m_left.wait(lock, [&] { return m_joined == 0; });
        // A helper that wakes from here on finds no job.
        m_job = nullptr;
        return true;
    }

private:
    Helpers() = default;

    void start()
    {
        if (m_started)
            return;
        m_started = true;
        const int32_t count = CoreCount() - 1;
        try {
            for (int32_t t = 0; t < count; ++t)
                m_threads.emplace_back([this] { serve(); });
        } catch (const std::system_error &) {
            // No more threads to be had: the ones started and the caller do the work.
        }
    }

    void serve()
    {
        tInsideJob = true;
        uint64_t seen = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_generation == seen) {
                lock.unlock();
                PollFor([&] { return m_generation != seen; });
                lock.lock();
            }
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop)
                return;
            seen = m_generation;
            Job *job = m_job;
            if (!job)
                continue;
            ++m_joined;
            lock.unlock();
            job->work();
            lock.lock();
            if (--m_joined == 0)
                m_left.notify_one();
        }
    }

    std::mutex m_running; // held by the call whose job the helpers serve
    bool m_started = false;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_left;
    // Changed under m_mutex; read without it while polling.
    Job *m_job = nullptr;
    std::atomic<uint64_t> m_generation{0};
    std::atomic<size_t> m_joined{0}; // helpers working on m_job
    bool m_stop = false;
};

} // namespace

void RunTasks(size_t count, const std::function<void(size_t)> &task)
{
    Job job(count, task);
    if (count < 2 || tInsideJob || !Helpers::instance().run(job)) {
        const bool inside = tInsideJob;
        tInsideJob = true;
        job.work();
        tInsideJob = inside;
    }
    job.rethrowFailure();
}

void RunAlone(const std::function<void()> &work)
{
    // The count is below 2: the call never asks for the helpers.
    RunTasks(1, [&work](size_t) { work(); });
}

} // namespace parallel
