// Work that one call spreads over the processor cores and joins before it returns, so
// that the program stays one thread to everything outside the call (a paint, for one):
// the helper threads, started at the first call, only wait between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace parallel {

// The cores this process may run on: at least 1.
int32_t CoreCount();

// Runs task(0) to task(count - 1) on up to CoreCount() threads, the calling one among
// them, tasks taken in increasing order as threads come free; returns once every task has
// ended. A call inside a task, or from another thread while a call runs, runs its tasks
// on its own thread. A task that throws ends only itself; the first exception thrown is
// rethrown once all have ended.
void RunTasks(size_t count, const std::function<void(size_t)> &task);

// Runs work on the calling thread with every RunTasks call inside it run on that thread
// alone, as a call inside a task is: for work at an end through exit(), when the helper
// threads may have been released already. An exception of work passes through.
void RunAlone(const std::function<void()> &work);

} // namespace parallel
