#include "netconv/netlist/exchange_sort.h"

#include "netconv/netlist/keys.h"

#include <algorithm>
#include <numeric>

namespace netconv
{

namespace
{

// Dense ranks that order exactly as the keys do.
std::vector<qsizetype> keyRanks(const QList<QString> &keys, qsizetype *rankCount)
{
    const qsizetype n = keys.size();
    std::vector<qsizetype> byKey(static_cast<size_t>(n));
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&](qsizetype a, qsizetype b) { return keyLess(keys[a], keys[b]); });
    std::vector<qsizetype> rank(static_cast<size_t>(n));
    qsizetype r = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (k > 0 && keyLess(keys[byKey[k - 1]], keys[byKey[k]]))
            ++r;
        rank[size_t(byKey[k])] = r;
    }
    *rankCount = n == 0 ? 0 : r + 1;
    return rank;
}

// Counts the marked positions before a position.
class PositionCounter
{
public:
    explicit PositionCounter(size_t n) : m_tree(n + 1, 0) {}
    void mark(size_t p)
    {
        for (size_t i = p + 1; i < m_tree.size(); i += i & (~i + 1))
            ++m_tree[i];
    }
    qsizetype before(size_t p) const
    {
        qsizetype count = 0;
        for (size_t i = p; i > 0; i -= i & (~i + 1))
            count += m_tree[i];
        return count;
    }

private:
    std::vector<qsizetype> m_tree;
};

// A list that is only appended to and rotated left (its first entries moved to its end).
class RotatingList
{
public:
    void clear()
    {
        m_items.clear();
        m_start = 0;
    }
    void append(qsizetype item) { m_items.push_back(item); }
    void rotate(qsizetype steps)
    {
        const size_t size = m_items.size() - m_start;
        if (size <= 1)
            return;
        for (size_t k = size_t(steps) % size; k > 0; --k)
            m_items.push_back(m_items[m_start++]);
        if (m_start > size) {
            m_items.erase(m_items.begin(), m_items.begin() + qsizetype(m_start));
            m_start = 0;
        }
    }
    auto begin() const { return m_items.begin() + qsizetype(m_start); }
    auto end() const { return m_items.end(); }

private:
    std::vector<qsizetype> m_items;
    size_t m_start = 0;
};

} // namespace

// The exchange loop is quadratic in comparisons and, on most inputs, in exchanges too, so the
// order is computed from its effect instead. Keys come out in ascending order; what has to be
// worked out is the order within each group of equal keys. Seen from one group, every other
// entry is only smaller or larger, and larger entries never change how the group's entries move
// among themselves. Pass by pass, while smaller entries remain, the group's entries that stand
// before the first remaining smaller entry form a leading block; the pass that takes that smaller
// entry to the front moves the first entry of the block to the smaller entry's place, behind the
// rest of the block, and the group's entries up to the next smaller entry join the block. Once
// no smaller entry remains, the group comes out in the order it then stands in. So the group's
// order is built by appending its entries in file order and rotating the list left by one for
// every smaller entry passed.
std::vector<qsizetype> exchangeSortOrder(const QList<QString> &keys,
                                         const std::function<void(qsizetype)> &atPass,
                                         qsizetype every)
{
    const size_t n = size_t(keys.size());
    qsizetype rankCount = 0;
    const std::vector<qsizetype> rank = keyRanks(keys, &rankCount);

    // Positions grouped by rank, each group in file order.
    std::vector<qsizetype> groupStart(size_t(rankCount) + 1, 0);
    for (qsizetype r : rank)
        ++groupStart[size_t(r) + 1];
    std::partial_sum(groupStart.begin(), groupStart.end(), groupStart.begin());
    std::vector<qsizetype> byRank(n);
    {
        std::vector<qsizetype> next(groupStart.begin(), groupStart.end() - 1);
        for (size_t p = 0; p < n; ++p)
            byRank[size_t(next[size_t(rank[p])]++)] = qsizetype(p);
    }

    std::vector<qsizetype> order;
    order.reserve(n);
    PositionCounter smaller(n);
    RotatingList group;
    qsizetype nextPass = 0;
    for (qsizetype r = 0; r < rankCount; ++r) {
        const qsizetype smallerTotal = qsizetype(order.size());
        group.clear();
        qsizetype passed = 0;
        for (qsizetype k = groupStart[size_t(r)]; k < groupStart[size_t(r) + 1]; ++k) {
            const qsizetype p = byRank[size_t(k)];
            const qsizetype before = smaller.before(size_t(p));
            group.rotate(before - passed);
            passed = before;
            group.append(p);
        }
        group.rotate(smallerTotal - passed);
        for (qsizetype p : group) {
            if (atPass && qsizetype(order.size()) == nextPass) {
                atPass(nextPass);
                nextPass += every;
            }
            order.push_back(p);
        }
        for (qsizetype k = groupStart[size_t(r)]; k < groupStart[size_t(r) + 1]; ++k)
            smaller.mark(size_t(byRank[size_t(k)]));
    }
    return order;
}

} // namespace netconv
