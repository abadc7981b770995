#include "netconv/parallel/memory.h"
#include "netconv/parallel/shares.h"

#include <QList>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

using namespace netconv;

namespace
{

// What ran where: the threads seen and the most tasks running at once.
struct Watch {
    std::mutex mutex;
    QSet<std::thread::id> threads;
    std::atomic<int> running{0};
    std::atomic<int> most{0};

    void enter()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        const int now = ++running;
        int seen = most;
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    }
    void leave() { --running; }
};

// Work in shares whose shares split their own work again, three deep, each leaf counting itself.
void nested(const Parallel &parallel, Watch &watch, std::vector<int> &leaves, int depth,
            qsizetype first)
{
    parallel.forEach(4, [&, depth, first](size_t k) {
        watch.enter();
        const qsizetype at = first * 4 + qsizetype(k);
        watch.leave();
        if (depth == 0)
            ++leaves[size_t(at)];
        else
            nested(parallel, watch, leaves, depth - 1, at);
    });
}

} // namespace

// However deep work is shared out, every piece runs once, on no more threads than the set holds,
// which are made once and reused.
TEST(Workers, EveryPieceRunsOnceOnTheThreadsOfTheSet)
{
    for (const qsizetype threads : {1, 2, 3, 8}) {
        Workers workers(threads);
        EXPECT_EQ(workers.threads(), threads);
        const Parallel parallel(workers);
        Watch watch;
        for (int round = 0; round < 3; ++round) {
            std::vector<int> leaves(64, 0);
            nested(parallel, watch, leaves, 2, 0);
            EXPECT_EQ(std::count(leaves.begin(), leaves.end(), 1), 64) << threads;
        }
        EXPECT_LE(watch.threads.size(), threads);
        EXPECT_LE(watch.most, threads);
    }
}

// A process that can make no thread, or fewer than it asks for, for want of threads or of
// memory, does the same work on those it has, the calling thread at least.
TEST(Workers, FewerThreadsWhenTheSystemGivesNone)
{
    const std::function<void()> failures[] = {
        [] {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        },
        [] { throw std::bad_alloc(); },
    };
    for (const std::function<void()> &fail : failures) {
        for (const qsizetype given : {0, 1}) {
            qsizetype made = 0;
            const ThreadStarter failing = [&](std::function<void()> body) {
                if (made == given)
                    fail();
                ++made;
                return std::thread(std::move(body));
            };
            Workers workers(4, failing);
            EXPECT_EQ(workers.threads(), given + 1);
            Watch watch;
            std::vector<int> leaves(64, 0);
            nested(Parallel(workers), watch, leaves, 2, 0);
            EXPECT_EQ(std::count(leaves.begin(), leaves.end(), 1), 64);
            EXPECT_LE(watch.threads.size(), given + 1);
            if (given == 0) {
                EXPECT_EQ(watch.threads, QSet<std::thread::id>{std::this_thread::get_id()});
            }
        }
    }
}

// A task's exception reaches whoever waits for it, once every task of the group has ended; the
// first task in order that threw decides.
TEST(Workers, ATasksExceptionReachesTheWaiter)
{
    Workers workers(3);
    std::atomic<int> ended{0};
    Tasks tasks(workers);
    for (int k = 0; k < 6; ++k)
        tasks.start([k, &ended] {
            ++ended;
            if (k == 2 || k == 4)
                throw std::runtime_error(k == 2 ? "two" : "four");
        });
    EXPECT_NO_THROW(tasks.wait(1));
    try {
        tasks.wait();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "two");
    }
    EXPECT_EQ(ended, 6);
    EXPECT_THROW(tasks.wait(4), std::runtime_error);

    // A share's exception too, after all shares.
    std::atomic<int> shares{0};
    EXPECT_THROW(Parallel(workers).forEach(8,
                                           [&](size_t k) {
                                               ++shares;
                                               if (k == 0)
                                                   throw std::bad_alloc();
                                           }),
                 std::bad_alloc);
    EXPECT_EQ(shares, 8);
}

TEST(Shares, SplitFromTheirSizeOnInAtMostEightShares)
{
    const struct {
        qsizetype n, from;
        std::vector<qsizetype> starts;
    } cases[] = {
        {0, 2, {0, 0}},
        {1, 2, {0, 1}},
        {2, 2, {0, 1, 2}},
        {3, 2, {0, 1, 2, 3}},
        {9, 2, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
        {100, 1, {0, 12, 25, 37, 50, 62, 75, 87, 100}},
        {4095, 4096, {0, 4095}},
        {4096, 4096, {0, 2048, 4096}},
        {10000, 4096, {0, 2500, 5000, 7500, 10000}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sharesOf(c.n, c.from), c.starts) << c.n << " from " << c.from;
}

TEST(Shares, EachSharesValueHasCacheLinesOfItsOwn)
{
    PerShare<char> flags(3);
    for (size_t t = 0; t < flags.size(); ++t) {
        EXPECT_EQ(quintptr(&flags[t]) % 64, 0u);
        EXPECT_EQ(flags[t], 0);
    }
    EXPECT_GE(&flags[1] - &flags[0], 64);
}

// The advice changes how blocks are backed, never what they hold, whatever their size and
// alignment.
TEST(HugePages, AdvisedBlocksKeepWhatIsWrittenInThem)
{
    adviseHugePages(nullptr, 0);
    for (const qsizetype size : {qsizetype(1), qsizetype(4096), qsizetype(5) << 20}) {
        QByteArray block(size, Qt::Uninitialized);
        adviseHugePages(block.data() + 1, size - 1);
        for (qsizetype i = 0; i < size; ++i)
            block[i] = char(i * 7);
        adviseHugePages(block.data(), size);
        qsizetype wrong = 0;
        for (qsizetype i = 0; i < size; ++i)
            wrong += block[i] != char(i * 7);
        EXPECT_EQ(wrong, 0) << size;
    }
}

// A block of a huge page or more gives room that starts on a huge page, and a string made of it
// takes its size there without moving.
TEST(HugePages, LargeBlocksStartOnAHugePage)
{
    for (const qsizetype n : {qsizetype(1), qsizetype(1) << 20, (qsizetype(3) << 20) + 5}) {
        QArrayDataPointer<char16_t> block = blockOnHugePages<char16_t>(n);
        char16_t *const room = block.data();
        const bool large = n * qsizetype(sizeof(char16_t)) >= HUGE_PAGE_BYTES;
        EXPECT_EQ(large, quintptr(room) % quintptr(HUGE_PAGE_BYTES) == 0) << n;
        QString text(std::move(block));
        text.resize(n);
        EXPECT_EQ(static_cast<const void *>(text.constData()), room) << n;
        text.fill(u'x');
        EXPECT_EQ(text.count(u'x'), n);
    }
    EXPECT_TRUE(blockOnHugePages<char>(0).isNull());
}

// A table made on huge pages holds its default values and nothing was written outside them (the
// sanitizers' build checks the vector's bounds).
TEST(HugePages, TablesHoldDefaultValues)
{
    for (const qsizetype n : {qsizetype(0), qsizetype(3), qsizetype(3) << 20}) {
        const std::vector<qsizetype> vector = tableOnHugePages<std::vector<qsizetype>>(n);
        EXPECT_EQ(qsizetype(vector.size()), n);
        EXPECT_EQ(std::count(vector.begin(), vector.end(), 0), n);
        const QList<QString> list = tableOnHugePages<QList<QString>>(n);
        EXPECT_EQ(list.size(), n);
        EXPECT_EQ(std::count(list.begin(), list.end(), QString()), n);
    }
}
