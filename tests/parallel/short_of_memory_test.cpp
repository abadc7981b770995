#include "netconv/parallel/workers.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <vector>

using namespace netconv;

namespace
{

// How many more allocations of this thread succeed; below 0, all do.
thread_local long allocationsLeft = -1;

} // namespace

// The allocations of this program come here, so that a test can make the next ones fail; the
// other forms of new fall back on these.
void *operator new(std::size_t size)
{
    if (allocationsLeft == 0)
        throw std::bad_alloc();
    if (allocationsLeft > 0)
        --allocationsLeft;
    if (void *block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

// A task that cannot be queued for want of memory is not started: start() throws, every task
// started before it runs once, and the group ends whole, whichever allocation fails.
TEST(TasksShortOfMemory, ATaskThatCannotBeQueuedNeverRuns)
{
    constexpr int TASKS = 200;
    for (const qsizetype threads : {1, 3}) {
        for (long failing = 0; failing < 40; ++failing) {
            Workers workers(threads);
            std::vector<int> runs(TASKS, 0);
            int started = 0;
            {
                Tasks tasks(workers);
                allocationsLeft = failing;
                try {
                    for (; started < TASKS; ++started)
                        tasks.start([&runs, started] { ++runs[size_t(started)]; });
                } catch (const std::bad_alloc &) {
                }
                allocationsLeft = -1;
                tasks.wait();
            }
            for (int k = 0; k < TASKS; ++k)
                ASSERT_EQ(runs[size_t(k)], k < started ? 1 : 0)
                    << threads << " threads, allocation " << failing << " failing, task " << k;
        }
    }
}
