#pragma once

#include "netconv/parallel/workers.h"

#include <QtGlobal>
#include <array>
#include <utility>
#include <vector>

namespace netconv
{

// From what size work is split into shares, each size in its own unit. Below it a piece of work
// is one share; from it on, shares of at least half of it, at most MAX_SHARES.
struct ShareSizes {
    qsizetype nets = 4096;                // a table of nets
    qsizetype entries = 1 << 16;          // a list of entries: a net's elements, a set of keys
    qsizetype bytes = qsizetype(2) << 20; // a file read, a text decoded, a table's fresh memory
};

// Shares are at most this many, whatever the number of threads, so that a piece of work is split
// the same way on every machine.
constexpr qsizetype MAX_SHARES = 8;

// A process asks for at most this many threads.
constexpr qsizetype MAX_THREADS = 64;

// How a process shares its work: the number of threads and the share sizes.
struct ParallelSettings {
    qsizetype threads = 1;
    ShareSizes sizes;
};
// The machine's cores as the process may use them, at most MAX_SHARES, and the usual share
// sizes. NETCONV_SHARE_SIZES="NETS,ENTRIES,BYTES" gives other sizes: the tests reach every
// split path with small inputs through it. Read here alone.
ParallelSettings defaultParallelSettings();

// Where each share of `n` items starts, and n, for work split from `from` items on.
std::vector<qsizetype> sharesOf(qsizetype n, qsizetype from);

// The threads and the share sizes a stage works with. Whatever they are, every stage's result is
// the same, byte for byte: shares are put together in their order.
class Parallel
{
public:
    explicit Parallel(Workers &workers, const ShareSizes &sizes = {})
        : m_workers(workers), m_sizes(sizes)
    {
    }

    Workers &workers() const { return m_workers; }
    const ShareSizes &sizes() const { return m_sizes; }

    std::vector<qsizetype> netShares(qsizetype n) const { return sharesOf(n, m_sizes.nets); }
    std::vector<qsizetype> entryShares(qsizetype n) const { return sharesOf(n, m_sizes.entries); }
    std::vector<qsizetype> byteShares(qsizetype n) const { return sharesOf(n, m_sizes.bytes); }

    // Runs work(t) for every share t of `starts`, side by side, and returns when all are done;
    // a share's exception reaches the caller once every share has ended.
    template <typename Work>
    void forEachShare(const std::vector<qsizetype> &starts, Work &&work) const
    {
        forEach(qsizetype(starts.size()) - 1, work);
    }
    // Runs work(from, to) for every share of `starts`, as forEachShare does.
    template <typename Work> void inShares(const std::vector<qsizetype> &starts, Work &&work) const
    {
        forEachShare(starts, [&](size_t t) { work(starts[t], starts[t + 1]); });
    }
    // Runs work(k) for every k below `count`, side by side.
    template <typename Work> void forEach(qsizetype count, Work &&work) const
    {
        if (count == 1 || m_workers.threads() == 1) {
            for (qsizetype k = 0; k < count; ++k)
                work(size_t(k));
            return;
        }
        Tasks tasks(m_workers);
        for (qsizetype k = 0; k < count; ++k)
            tasks.start([&work, k] { work(size_t(k)); });
        tasks.wait();
    }

private:
    Workers &m_workers;
    ShareSizes m_sizes;
};

// One value per share, each on cache lines of its own, so that shares writing their own never
// slow each other down.
template <typename T> class PerShare
{
public:
    explicit PerShare(size_t shares) : m_slots(shares) {}
    T &operator[](size_t t) { return m_slots[t].value; }
    const T &operator[](size_t t) const { return m_slots[t].value; }
    size_t size() const { return m_slots.size(); }
    T &back() { return m_slots.back().value; }

private:
    struct alignas(64) Slot {
        T value{};
    };
    std::vector<Slot> m_slots;
};

// Whether holds(k) is true for every k below `count`, each asked side by side with the others.
template <typename Holds>
bool holdsForEach(const Parallel &parallel, qsizetype count, Holds &&holds)
{
    PerShare<char> held{size_t(count)};
    parallel.forEach(count, [&](size_t k) { held[k] = holds(k); });
    for (size_t k = 0; k < held.size(); ++k) {
        if (!held[k])
            return false;
    }
    return true;
}

// For entries counted into buckets share by share, counts[t][b] holding share t's entries of
// bucket b: turns each count into where share t places its first entry of bucket b, when the
// buckets follow one another and each holds its shares' entries in share order. Returns where
// each bucket starts, and the number of entries.
template <size_t Buckets>
std::vector<qsizetype> bucketPlaces(PerShare<std::array<qsizetype, Buckets>> &counts)
{
    std::vector<qsizetype> starts(Buckets + 1, 0);
    qsizetype placed = 0;
    for (size_t b = 0; b < Buckets; ++b) {
        starts[b] = placed;
        for (size_t t = 0; t < counts.size(); ++t)
            placed += std::exchange(counts[t][b], placed);
    }
    starts[Buckets] = placed;
    return starts;
}

} // namespace netconv
