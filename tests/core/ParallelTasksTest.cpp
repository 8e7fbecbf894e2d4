// Tasks spread over the cores: each runs once, all have ended on return, and a failing
// task neither stops the others nor goes unreported.
#include "core/ParallelTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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
