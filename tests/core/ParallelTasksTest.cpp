// Tasks spread over the cores: each runs once, all have ended on return, and a failing
// task neither stops the others nor goes unreported.
#include "core/ParallelTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(ParallelTasks, EveryTaskRunsOnceAndHasEndedOnReturn)
{
    EXPECT_GE(parallel::CoreCount(), 1);
    for (const size_t count : {size_t(0), size_t(1), size_t(3), size_t(500)}) {
        std::vector<std::atomic<int>> runs(count);
        parallel::RunTasks(count, [&](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(runs[i].load(), 1) << i << " of " << count;
    }
}

TEST(ParallelTasks, AFailingTaskIsRethrownOnceAllHaveEnded)
{
    std::atomic<int> ended{0};
    EXPECT_THROW(parallel::RunTasks(64,
                                    [&](size_t i) {
                                        if (i % 16 == 3)
                                            throw std::runtime_error("task failed");
                                        ++ended;
                                    }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 60);
}

// The helper threads serve one call at a time: a call made inside a task, or from another
// thread while a call runs, runs its tasks on its own thread and still runs them all.
TEST(ParallelTasks, CallsInsideTasksAndFromOtherThreadsRunEveryTask)
{
    std::atomic<int> inner{0};
    parallel::RunTasks(16, [&](size_t) { parallel::RunTasks(8, [&](size_t) { ++inner; }); });
    EXPECT_EQ(inner.load(), 16 * 8);

    std::atomic<int> runs{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int call = 0; call < 200; ++call)
                parallel::RunTasks(10, [&](size_t) { ++runs; });
        });
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_EQ(runs.load(), 4 * 200 * 10);
}

// Work run alone keeps every task of its calls on its own thread, and its failure reaches
// the caller.
TEST(ParallelTasks, WorkRunAloneRunsEveryTaskOnItsThread)
{
    std::vector<std::thread::id> threads(64);
    parallel::RunAlone([&] {
        parallel::RunTasks(threads.size(), [&](size_t i) { threads[i] = std::this_thread::get_id(); });
    });
    for (const std::thread::id &id : threads)
        ASSERT_EQ(id, std::this_thread::get_id());
    EXPECT_THROW(parallel::RunAlone([] { throw std::runtime_error("work failed"); }), std::runtime_error);

    // Calls after it have the helpers again: two tasks that wait for each other end.
    if (parallel::CoreCount() > 1) {
        std::atomic<int> entered{0};
        parallel::RunTasks(2, [&](size_t) {
            ++entered;
            while (entered.load() < 2)
                std::this_thread::yield();
        });
    }
}
