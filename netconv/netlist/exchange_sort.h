#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/memory.h"
#include "netconv/parallel/shares.h"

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
    // The order of the keys. The groups of equal keys are ordered in `groupBlocks` blocks of
    // whole groups, side by side from `parallel`'s entry share size on (0: as many as the
    // threads); the order is the same for any number.
    std::vector<qsizetype> &order(const Parallel &parallel, const SortKeys &keys,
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

// Puts `items` (nets) in the order of a permutation from exchangeSortOrder. Each item is moved
// once, into a table of its new places, in shares side by side: a move in place along the
// permutation's cycles would wait for every item in turn. The items' own texts are not copied.
template <typename T>
void applyOrder(const Parallel &parallel, QList<T> &items, const std::vector<qsizetype> &order)
{
    QList<T> ordered = tableOnHugePages<QList<T>>(items.size());
    T *const from = items.data();
    T *const to = ordered.data();
    parallel.inShares(parallel.netShares(items.size()), [&](qsizetype first, qsizetype last) {
        for (qsizetype k = first; k < last; ++k) {
            if (k + 8 < last)
                prefetch(from + order[size_t(k + 8)]);
            to[k] = std::move(from[order[size_t(k)]]);
        }
    });
    items = std::move(ordered);
}

} // namespace netconv
