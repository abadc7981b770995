#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/memory.h"
#include "netconv/parallel/shares.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <numeric>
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

// Puts `items` (nets) in the order of a permutation from exchangeSortOrder, in place, so that
// the table is not made a second time (a large board's table is many megabytes of fresh memory):
// place by place, the item that belongs there is swapped in from where it stands, which `at`
// follows for every item and `held` for every place. The places some steps ahead are asked for
// before the swaps reach them, so that many are on their way at once; following the
// permutation's cycles would wait for each place in turn, as each names the next. The items'
// own texts are not copied.
template <typename T> void applyOrder(QList<T> &items, const std::vector<qsizetype> &order)
{
    constexpr size_t AHEAD = 16;
    const size_t n = size_t(items.size());
    Q_ASSERT(n < (size_t(1) << 32));
    T *const item = items.data();
    std::vector<quint32> at(n);
    std::iota(at.begin(), at.end(), 0);
    std::vector<quint32> held = at;
    for (size_t k = 0; k < n; ++k) {
        if (k + 2 * AHEAD < n)
            prefetch(at.data() + order[k + 2 * AHEAD]);
        if (k + AHEAD < n) {
            const T *const ahead = item + at[size_t(order[k + AHEAD])];
            prefetch(ahead);
            prefetch(reinterpret_cast<const char *>(ahead + 1) - 1);
        }
        // Places before k hold their items; every other item stands at k or after it.
        const size_t from = at[size_t(order[k])];
        if (from != k) {
            std::swap(item[k], item[from]);
            at[held[k]] = quint32(from);
            held[from] = held[k];
        }
    }
}

} // namespace netconv
