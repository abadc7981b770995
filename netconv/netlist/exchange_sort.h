#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/memory.h"
#include "netconv/parallel/shares.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace netconv
{

// The order that the exchange sort leaves:
//   for i in 0..n-1, for j in i+1..n-1: if key(i) > key(j), exchange i and j.
// It is not stable, and the order it leaves among equal keys reaches the output, so every net
// and element ordering goes through here. Returns the permutation: result[k] is the original
// index of the entry that ends at position k. `atPass`, when given, is called for every pass i
// with i mod `every` = 0, in order, once the order is known: where the loop reports its progress.
// The keys are ranked, and the groups of equal keys ordered in `rankBlocks` blocks, side by side
// from `parallel`'s entry share size on (rankBlocks 0: as many as the size asks for); the order is
// the same for any number.
std::vector<qsizetype> exchangeSortOrder(const Parallel &parallel, const QList<QString> &keys,
                                         const std::function<void(qsizetype)> &atPass = {},
                                         qsizetype every = 1, qsizetype rankBlocks = 0);

// Dense ranks that order exactly as the keys do: rank[a] < rank[b] exactly when keyLess(keys[a],
// keys[b]). byRank lists the keys' indices by rank, the indices of equal keys in ascending order;
// the keys of rank r are byRank[groupStart[r]] up to byRank[groupStart[r + 1]], and
// groupStart.size() - 1 is the number of distinct keys.
struct KeyRanks {
    std::vector<qsizetype> rank;
    std::vector<qsizetype> byRank;
    std::vector<qsizetype> groupStart;
};
KeyRanks keyRanks(const Parallel &parallel, const QList<QString> &keys);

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
