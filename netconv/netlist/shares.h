#pragma once

#include "netconv/files/files.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

namespace netconv
{

// Tables of this many nets are worked on by several threads, in shares of at least half as
// many; the shares and so the threads are at most NET_THREADS, whatever the machine, so that
// every run splits a table the same way.
constexpr qsizetype PARALLEL_NETS = 4096;
constexpr qsizetype NET_THREADS = 8;
// Lists of this many entries (a ground net's elements, a board's sort keys) are worked on in
// shares too, where a table of nets holds them as one item.
constexpr qsizetype PARALLEL_ENTRIES = 1 << 16;

// Where each share of n nets starts, and n; the calling thread takes the first share.
inline std::vector<qsizetype> netShares(qsizetype n)
{
    const qsizetype count = n < PARALLEL_NETS ? 1 : std::min(NET_THREADS, n / (PARALLEL_NETS / 2));
    std::vector<qsizetype> starts;
    for (qsizetype t = 0; t <= count; ++t)
        starts.push_back(n * t / count);
    return starts;
}

// Starts work(args...) on a thread of its own, or, when no thread can be had (a process short of
// memory may get none), leaves it to run on the calling thread when its result is asked for:
// the result is the same either way.
template <typename Work, typename... Args> auto started(const Work &work, Args... args)
{
    try {
        return std::async(std::launch::async, work, args...);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, work, args...);
    }
}

// Runs work(t) for every share t of `starts` (as netShares gives them), each on a thread of its
// own, and returns when all are done; a share's exception reaches the caller.
template <typename Work> void forEachShare(const std::vector<qsizetype> &starts, const Work &work)
{
    std::vector<std::future<void>> others;
    for (size_t t = 1; t + 1 < starts.size(); ++t)
        others.push_back(started(work, t));
    work(size_t(0));
    for (std::future<void> &other : others)
        other.get();
}

// For entries counted into buckets share by share, counts[t][b] holding share t's entries of
// bucket b: turns each count into where share t places its first entry of bucket b, when the
// buckets follow one another and each holds its shares' entries in share order. Returns where
// each bucket starts, and the number of entries.
template <size_t Buckets>
std::vector<qsizetype> bucketPlaces(std::vector<std::array<qsizetype, Buckets>> &counts)
{
    std::vector<qsizetype> starts(Buckets + 1, 0);
    qsizetype placed = 0;
    for (size_t b = 0; b < Buckets; ++b) {
        starts[b] = placed;
        for (std::array<qsizetype, Buckets> &share : counts)
            placed += std::exchange(share[b], placed);
    }
    starts[Buckets] = placed;
    return starts;
}

// Runs work(from, to) over every share of n nets, as forEachShare does.
template <typename Work> void inShares(qsizetype n, const Work &work)
{
    const std::vector<qsizetype> starts = netShares(n);
    forEachShare(starts, [&](size_t t) { work(starts[t], starts[t + 1]); });
}

// Resizes an empty table (a QList or a std::vector) to n default values on memory advised for
// huge pages. A large table's pages are first touched in shares side by side, so that the
// system's work for fresh memory is shared too; the values are then written over them.
template <typename Table> void resizeOnHugePages(Table &table, qsizetype n)
{
    table.reserve(n);
    char *const data = reinterpret_cast<char *>(table.data());
    const qsizetype bytes = n * qsizetype(sizeof(*table.data()));
    adviseHugePages(data, bytes);
    // Shares of whole 512-byte pieces, a byte of every 4 KB page written: tables of 2 MB or more.
    constexpr qsizetype PIECE = 512;
    constexpr qsizetype PAGE = 4096;
    inShares(bytes / PIECE, [data](qsizetype from, qsizetype to) {
        for (qsizetype at = (from * PIECE + PAGE - 1) / PAGE * PAGE; at < to * PIECE; at += PAGE)
            data[at] = 0;
    });
    table.resize(n);
}

} // namespace netconv
