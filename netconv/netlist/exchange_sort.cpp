#include "exchange_sort.h"

#include "keys.h"

#include <algorithm>
#include <numeric>

namespace netconv {

namespace {

// Dense ranks that order exactly as the keys do, so the exchange loop below compares integers
// instead of texts.
std::vector<qint32> keyRanks(const QList<QString> &keys)
{
    const qsizetype n = keys.size();
    std::vector<qsizetype> byKey(static_cast<size_t>(n));
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&](qsizetype a, qsizetype b) { return keyLess(keys[a], keys[b]); });
    std::vector<qint32> rank(static_cast<size_t>(n));
    qint32 r = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (k > 0 && keyLess(keys[byKey[k - 1]], keys[byKey[k]]))
            ++r;
        rank[size_t(byKey[k])] = r;
    }
    return rank;
}

} // namespace

std::vector<qsizetype> exchangeSortOrder(const QList<QString> &keys,
                                         const std::function<void(qsizetype)> &atPass,
                                         qsizetype every)
{
    const size_t n = size_t(keys.size());
    std::vector<qint32> rank = keyRanks(keys);
    std::vector<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    // The literal loop on ranks: quadratic, but a tight scan with rare exchanges.
    qint32 *r = rank.data();
    qsizetype *o = order.data();
    for (size_t i = 0; i < n; ++i) {
        if (atPass && qsizetype(i) % every == 0)
            atPass(qsizetype(i));
        qint32 least = r[i];
        for (size_t j = i + 1; j < n; ++j) {
            if (r[j] < least) {
                r[i] = r[j];
                r[j] = least;
                least = r[i];
                std::swap(o[i], o[j]);
            }
        }
    }
    return order;
}

} // namespace netconv
