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

// Reorders `items` in place by a permutation from exchangeSortOrder.
template <typename T> void applyOrder(QList<T> &items, const std::vector<qsizetype> &order)
{
    QList<T> sorted;
    sorted.reserve(items.size());
    for (qsizetype from : order)
        sorted.append(std::move(items[from]));
    items = std::move(sorted);
}

} // namespace netconv
