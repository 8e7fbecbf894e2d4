// Tasks spread over the cores and joined.
#include "core/ParallelTasks.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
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

void RunTasks(size_t count, const std::function<void(size_t)> &task)
{
    std::atomic<size_t> next{0};
    std::mutex failure;
    std::exception_ptr first;
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard lock(failure);
                if (!first)
                    first = std::current_exception();
            }
        }
    };
    const size_t helpers = std::min(count, size_t(CoreCount())) - std::min<size_t>(count, 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (size_t t = 0; t < helpers; ++t)
            threads.emplace_back(work);
    } catch (const std::system_error &) {
        // No more threads to be had: the ones started and this one do the work.
    }
    work();
    for (std::thread &thread : threads)
        thread.join();
    if (first)
        std::rethrow_exception(first);
}

} // namespace parallel
