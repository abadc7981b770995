#include "netconv/netlist/exchange_sort.h"

#include "netconv/netlist/keys.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace netconv
{

namespace
{

// Four code units of a key from `from` on, packed so that a smaller number is a smaller key; a
// key that ends earlier is filled with zeros, so equal heads say nothing and the keys decide.
std::uint64_t keyHead(QStringView key, qsizetype from)
{
    std::uint64_t head = 0;
    for (qsizetype k = from; k < from + 4; ++k)
        head = head << 16 | (k < key.size() ? key[k].unicode() : 0u);
    return head;
}

// A key's first eight code units beside its index, so that most comparisons end at the heads
// (names share long beginnings: "Net-(U", "/power_") and the sort moves small records.
struct RankedKey {
    std::uint64_t head;
    std::uint64_t next;
    qsizetype index;
};

// Dense ranks that order exactly as the keys do.
std::vector<qsizetype> keyRanks(const QList<QString> &keys, qsizetype *rankCount)
{
    const qsizetype n = keys.size();
    std::vector<RankedKey> byKey;
    byKey.reserve(size_t(n));
    for (qsizetype k = 0; k < n; ++k)
        byKey.push_back(RankedKey{keyHead(keys[k], 0), keyHead(keys[k], 4), k});
    const auto less = [&keys](const RankedKey &a, const RankedKey &b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        return keyLess(keys[a.index], keys[b.index]);
    };
    std::sort(byKey.begin(), byKey.end(), less);
    std::vector<qsizetype> rank(static_cast<size_t>(n));
    qsizetype r = 0;
    for (size_t k = 0; k < size_t(n); ++k) {
        if (k > 0 && less(byKey[k - 1], byKey[k]))
            ++r;
        rank[size_t(byKey[k].index)] = r;
    }
    *rankCount = n == 0 ? 0 : r + 1;
    return rank;
}

// Counts over positions 0..n-1 (a Fenwick tree): add to one, sum those before one, and find the
// position at which the running sum passes a count.
class PositionCounts
{
public:
    explicit PositionCounts(size_t n) : m_tree(n + 1, 0) {}
    void add(size_t p, qsizetype delta)
    {
        for (size_t i = p + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += delta;
    }
    qsizetype sumBefore(size_t p) const
    {
        qsizetype sum = 0;
        for (size_t i = p; i > 0; i -= i & (~i + 1))
            sum += m_tree[i];
        return sum;
    }
    // The first position whose sum up to and including it exceeds `count`; with counts of 0 and
    // 1, the position of the (count+1)-th one.
    size_t positionAfterCount(qsizetype count) const
    {
        size_t p = 0;
        size_t step = 1;
        while (step * 2 < m_tree.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (p + step < m_tree.size() && m_tree[p + step] <= count) {
                p += step;
                count -= m_tree[p];
            }
        }
        return p;
    }

private:
    std::vector<qsizetype> m_tree;
};

// The order of one group of equal keys: a ring that its entries join one by one at the end
// (just before the start), while the start moves on by the number of smaller entries passed
// before each. The ring is kept as a row with a start index; each entry's index of insertion
// follows from sizes alone, and the row is then filled from the last entry back, each taking
// the free slot that its index names. O(g log g) for g entries, however far the start moves.
class GroupRing
{
public:
    void clear()
    {
        m_entries.clear();
        m_insertAt.clear();
        m_start = 0;
    }
    void advance(qsizetype steps)
    {
        if (!m_entries.empty())
            m_start =
                size_t(qsizetype(m_start) + steps % qsizetype(m_entries.size())) % m_entries.size();
    }
    void append(qsizetype entry)
    {
        m_entries.push_back(entry);
        m_insertAt.push_back(m_start);
        ++m_start; // the entry that was at the start moved up by one
    }
    // The entries from the start round to the one before it.
    void appendInOrder(std::vector<qsizetype> &out) const
    {
        const size_t g = m_entries.size();
        std::vector<qsizetype> row(g);
        PositionCounts free(g);
        for (size_t p = 0; p < g; ++p)
            free.add(p, 1);
        for (size_t k = g; k-- > 0;) {
            const size_t slot = free.positionAfterCount(qsizetype(m_insertAt[k]));
            row[slot] = m_entries[k];
            free.add(slot, -1);
        }
        for (size_t k = 0; k < g; ++k)
            out.push_back(row[(m_start + k) % g]);
    }

private:
    std::vector<qsizetype> m_entries;
    std::vector<size_t> m_insertAt;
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
// order is built by appending its entries in file order to a ring whose start moves on by one
// for every smaller entry passed.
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
    qsizetype nextPass = 0;
    const auto place = [&](qsizetype p) {
        if (atPass && qsizetype(order.size()) == nextPass) {
            atPass(nextPass);
            nextPass += every;
        }
        order.push_back(p);
    };
    // Distinct keys leave nothing to work out.
    if (rankCount == qsizetype(n)) {
        for (qsizetype p : byRank)
            place(p);
        return order;
    }
    PositionCounts smaller(n);
    GroupRing group;
    std::vector<qsizetype> groupOrder;
    for (qsizetype r = 0; r < rankCount; ++r) {
        const qsizetype smallerTotal = qsizetype(order.size());
        if (groupStart[size_t(r) + 1] - groupStart[size_t(r)] == 1) {
            // A group of one has no order of its own.
            const qsizetype p = byRank[size_t(groupStart[size_t(r)])];
            place(p);
            smaller.add(size_t(p), 1);
            continue;
        }
        group.clear();
        qsizetype passed = 0;
        for (qsizetype k = groupStart[size_t(r)]; k < groupStart[size_t(r) + 1]; ++k) {
            const qsizetype p = byRank[size_t(k)];
            const qsizetype before = smaller.sumBefore(size_t(p));
            group.advance(before - passed);
            passed = before;
            group.append(p);
        }
        group.advance(smallerTotal - passed);
        groupOrder.clear();
        group.appendInOrder(groupOrder);
        for (qsizetype p : groupOrder)
            place(p);
        for (qsizetype k = groupStart[size_t(r)]; k < groupStart[size_t(r) + 1]; ++k)
            smaller.add(size_t(byRank[size_t(k)]), 1);
    }
    return order;
}

} // namespace netconv
