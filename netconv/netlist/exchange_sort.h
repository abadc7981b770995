#pragma once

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
// The groups of equal keys are ordered in `rankBlocks` blocks side by side (0: as many as the
// size asks for); the order is the same for any number.
std::vector<qsizetype> exchangeSortOrder(const QList<QString> &keys,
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
KeyRanks keyRanks(const QList<QString> &keys);

// Reorders `items` in place by a permutation from exchangeSortOrder, cycle by cycle, so that a
// large table is never held twice.
template <typename T> void applyOrder(QList<T> &items, std::vector<qsizetype> order)
{
    for (qsizetype start = 0; start < qsizetype(order.size()); ++start) {
        if (order[size_t(start)] == start)
            continue;
        T first = std::move(items[start]);
        qsizetype to = start;
        for (;;) {
            const qsizetype from = order[size_t(to)];
            order[size_t(to)] = to;
            if (from == start) {
                items[to] = std::move(first);
                break;
            }
            items[to] = std::move(items[from]);
            to = from;
        }
    }
}

} // namespace netconv
