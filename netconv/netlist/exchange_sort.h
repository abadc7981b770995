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
// index of the entry that ends at position k. `atPass`, when given, is called before every pass i
// with i mod `every` = 0, where the loop reports its progress.
std::vector<qsizetype> exchangeSortOrder(const QList<QString> &keys,
                                         const std::function<void(qsizetype)> &atPass = {},
                                         qsizetype every = 1);

// Dense ranks that order exactly as the keys do: rank[a] < rank[b] exactly when keyLess(keys[a],
// keys[b]); `rankCount` is the number of distinct keys.
std::vector<qsizetype> keyRanks(const QList<QString> &keys, qsizetype *rankCount);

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
