#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/memory.h"
#include "netconv/parallel/shares.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace netconv
{

// The keys of a sort: views of texts that stay as they are while the keys are sorted.
using SortKeys = std::vector<QStringView>;

// Keys as bytes that order as the keys do (writeLabelKeyBytes), in one block: key k is
// spans[k].size bytes from spans[k].start. The block holds BYTE_KEY_PADDING bytes after the
// last key, as the sort reads eight bytes at a time and ignores those past a key's end.
struct ByteKeys {
    struct Span {
        quint32 start;
        quint32 size;
    };
    QByteArray bytes;
    std::vector<Span> spans;
};
constexpr qsizetype BYTE_KEY_PADDING = 8;

// Some code units of a key from some depth on, packed so that a smaller head is a smaller key,
// beside the key's size and index: how the sort holds a key, and how a caller gives keys that
// packLabelKey or packFourDigitForm packed (the packed form as head, from depth 0).
struct KeyRecord {
    quint64 head;
    quint32 size;
    quint32 index;
};

// Keys in key order: byKey lists the keys' indices by key, the indices of equal keys in
// ascending order; each of `groups` is where a run of two or more equal keys starts and ends in
// byKey, the runs in the order they stand there.
struct KeyGroups {
    std::vector<qsizetype> byKey;
    std::vector<std::pair<qsizetype, qsizetype>> groups;
};

// The order that the exchange sort leaves:
//   for i in 0..n-1, for j in i+1..n-1: if key(i) > key(j), exchange i and j.
// It is not stable, and the order it leaves among equal keys reaches the output, so every net
// and element ordering goes through here. The order is the permutation: order[k] is the original
// index of the entry that ends at position k. An ExchangeSort keeps its memory from one set of
// keys to the next, for callers that order many small sets.
class ExchangeSort
{
public:
    // Sorts the keys: a set of `parallel`'s entry share size or more in buckets side by side,
    // given more than one thread.
    const KeyGroups &sortKeys(const Parallel &parallel, const SortKeys &keys);
    const KeyGroups &sortKeys(const Parallel &parallel, const ByteKeys &keys);
    // The order of the keys. The groups of equal keys are ordered in `groupBlocks` blocks of
    // whole groups, side by side from `parallel`'s entry share size on (0: as many as the
    // threads); the order is the same for any number.
    std::vector<qsizetype> &order(const Parallel &parallel, const SortKeys &keys,
                                  qsizetype groupBlocks = 0);
    std::vector<qsizetype> &order(const Parallel &parallel, const ByteKeys &keys,
                                  qsizetype groupBlocks = 0);
    // The same for packed keys: packed[k] is key k, with index k.
    std::vector<qsizetype> &order(const Parallel &parallel, const std::vector<KeyRecord> &packed,
                                  qsizetype groupBlocks = 0);

private:
    // Orders the groups of the sorted records.
    std::vector<qsizetype> &orderGroups(const Parallel &parallel, qsizetype groupBlocks);

    std::vector<KeyRecord> m_records;
    std::vector<KeyRecord> m_spare; // where a range's records are moved to by one byte
    KeyGroups m_sorted;
};

// The order of `keys` as ExchangeSort::order gives it. `atPass`, when given, is called for every
// pass i with i mod `every` = 0, in order, once the order is known: where the loop reports its
// progress.
std::vector<qsizetype> exchangeSortOrder(const Parallel &parallel, const SortKeys &keys,
                                         const std::function<void(qsizetype)> &atPass = {},
                                         qsizetype every = 1, qsizetype groupBlocks = 0);
std::vector<qsizetype> exchangeSortOrder(const Parallel &parallel, const ByteKeys &keys,
                                         const std::function<void(qsizetype)> &atPass = {},
                                         qsizetype every = 1, qsizetype groupBlocks = 0);

// Puts `items` (nets) in the order of a permutation from exchangeSortOrder, in place: each item
// is moved once, along the permutation's cycles, so that the table is not made a second time (a
// large board's table is many megabytes of fresh memory). A cycle is a chain of places, each
// named by the one before, so the places some steps ahead on it are asked for before the moves
// reach them. The items' own texts are not copied.
template <typename T> void applyOrder(QList<T> &items, const std::vector<qsizetype> &order)
{
    constexpr int AHEAD = 32;
    const size_t n = size_t(items.size());
    Q_ASSERT(n < (size_t(1) << 32));
    T *const item = items.data();
    const auto ask = [item](size_t at) {
        prefetch(item + at);
        prefetch(reinterpret_cast<const char *>(item + at + 1) - 1);
    };
    // Each step on a cycle waits for the place it names: in 32 bits the places stay in the
    // cache of a core for a larger table.
    const std::vector<quint32> next(order.begin(), order.end());
    std::vector<bool> placed(n);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start] || next[start] == start)
            continue;
        size_t ahead = start;
        for (int s = 0; s < AHEAD; ++s) {
            ahead = next[ahead];
            ask(ahead);
        }
        T held = std::move(item[start]);
        size_t to = start;
        for (size_t from = next[start]; from != start; from = next[from]) {
            ahead = next[ahead];
            ask(ahead);
            item[to] = std::move(item[from]);
            placed[from] = true;
            to = from;
        }
        item[to] = std::move(held);
    }
}

} // namespace netconv
