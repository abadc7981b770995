#include "netconv/netlist/exchange_sort.h"

#include "netconv/netlist/keys.h"
#include "netconv/netlist/netlist.h"
#include "netconv/netlist/shares.h"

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

// Eight code units of a key from some depth on, beside the key's index, so that the sort
// compares numbers and moves small records.
struct ChunkedKey {
    std::uint64_t head;
    std::uint64_t next;
    qsizetype index;
};

// Orders keys that share long beginnings ("/power_3/", "Net-(U12-Pad") by eight code units at a
// time: each range of keys that agree so far is sorted by its next eight, without reading the
// keys in the comparisons. `newRank[k]` tells whether the key at k differs from the one before.
class ChunkSort
{
public:
    ChunkSort(const QList<QString> &keys, std::vector<ChunkedKey> &byKey,
              std::vector<char> &newRank)
        : m_keys(keys), m_byKey(byKey), m_newRank(newRank)
    {
    }

    // Sorts byKey[from, to), whose keys agree in their first `depth` code units; marks where
    // its keys change, except at `from`, which the caller has marked.
    void sort(size_t from, size_t to, qsizetype depth)
    {
        const auto begin = m_byKey.begin();
        if (depth >= DEEPEST) {
            sortWhole(from, to);
            return;
        }
        for (size_t k = from; k < to; ++k) {
            if (k + 16 < to)
                prefetch(&m_keys[m_byKey[k + 16].index]);
            if (k + 8 < to)
                prefetch(m_keys[m_byKey[k + 8].index].constData());
            const QStringView key = m_keys[m_byKey[k].index];
            m_byKey[k].head = keyHead(key, depth);
            m_byKey[k].next = keyHead(key, depth + 4);
        }
        std::sort(begin + qsizetype(from), begin + qsizetype(to),
                  [](const ChunkedKey &a, const ChunkedKey &b) {
                      return a.head != b.head ? a.head < b.head : a.next < b.next;
                  });
        for (size_t run = from; run < to;) {
            size_t end = run + 1;
            while (end < to && m_byKey[end].head == m_byKey[run].head &&
                   m_byKey[end].next == m_byKey[run].next)
                ++end;
            if (run != from)
                m_newRank[run] = true;
            if (end - run > 1) {
                // Keys that end within these eight code units are padded with zeros there,
                // which a zero code unit would also give: the whole keys decide.
                const bool allLonger = std::all_of(
                    begin + qsizetype(run), begin + qsizetype(end),
                    [&](const ChunkedKey &c) { return m_keys[c.index].size() > depth + 8; });
                if (allLonger)
                    sort(run, end, depth + 8);
                else
                    sortWhole(run, end);
            }
            run = end;
        }
    }

private:
    // Beyond this depth a range is sorted by its whole keys, which bounds the recursion.
    static constexpr qsizetype DEEPEST = 64;

    void sortWhole(size_t from, size_t to)
    {
        const auto begin = m_byKey.begin();
        const auto less = [this](const ChunkedKey &a, const ChunkedKey &b) {
            return keyLess(m_keys[a.index], m_keys[b.index]);
        };
        std::sort(begin + qsizetype(from), begin + qsizetype(to), less);
        for (size_t k = from + 1; k < to; ++k)
            m_newRank[k] = less(m_byKey[k - 1], m_byKey[k]);
    }

    const QList<QString> &m_keys;
    std::vector<ChunkedKey> &m_byKey;
    std::vector<char> &m_newRank;
};

// Key sets this large are sorted in KEY_BUCKETS buckets on as many threads.
constexpr size_t PARALLEL_KEYS = 1 << 16;
constexpr size_t KEY_BUCKETS = 4;

// The first eight code units of a key, as ChunkSort orders them.
std::pair<std::uint64_t, std::uint64_t> keyPair(QStringView key)
{
    return {keyHead(key, 0), keyHead(key, 4)};
}

// Puts the key indices into byKey bucket after bucket, each bucket holding the keys whose first
// eight code units fall between two of its splitters, taken from an even sample of the keys:
// keys that differ there order as those units do, so every key of a bucket comes before every key
// of the next, and keys that agree there share a bucket. Returns where each bucket starts, and n,
// as netShares gives shares.
std::vector<qsizetype> bucketKeys(const QList<QString> &keys, std::vector<ChunkedKey> &byKey)
{
    const size_t n = byKey.size();
    constexpr size_t SAMPLES = 64 * KEY_BUCKETS;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sample;
    for (size_t i = 0; i < SAMPLES; ++i)
        sample.push_back(keyPair(keys[qsizetype(i * n / SAMPLES)]));
    std::sort(sample.begin(), sample.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> splitters;
    for (size_t b = 1; b < KEY_BUCKETS; ++b)
        splitters.push_back(sample[b * SAMPLES / KEY_BUCKETS]);

    std::vector<quint8> bucket(n);
    std::vector<qsizetype> starts(KEY_BUCKETS + 1, 0);
    for (size_t k = 0; k < n; ++k) {
        if (k + 8 < n)
            prefetch(keys[qsizetype(k + 8)].constData());
        const auto pair = keyPair(keys[qsizetype(k)]);
        bucket[k] =
            quint8(std::upper_bound(splitters.begin(), splitters.end(), pair) - splitters.begin());
        ++starts[bucket[k] + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<qsizetype> next(starts.begin(), starts.end() - 1);
    for (size_t k = 0; k < n; ++k)
        byKey[size_t(next[bucket[k]]++)].index = qsizetype(k);
    return starts;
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
std::vector<qsizetype> keyRanks(const QList<QString> &keys, qsizetype *rankCount)
{
    const size_t n = size_t(keys.size());
    std::vector<ChunkedKey> byKey(n);
    std::vector<char> newRank(n, false);
    if (n < PARALLEL_KEYS) {
        for (size_t k = 0; k < n; ++k)
            byKey[k].index = qsizetype(k);
        ChunkSort(keys, byKey, newRank).sort(0, n, 0);
    } else {
        // The buckets are sorted side by side; each marks only its own keys.
        const std::vector<qsizetype> starts = bucketKeys(keys, byKey);
        for (size_t b = 1; b < KEY_BUCKETS; ++b) {
            if (starts[b] > 0 && starts[b] < qsizetype(n))
                newRank[size_t(starts[b])] = true;
        }
        forEachShare(starts, [&](size_t b) {
            if (starts[b] < starts[b + 1])
                ChunkSort(keys, byKey, newRank).sort(size_t(starts[b]), size_t(starts[b + 1]), 0);
        });
    }
    std::vector<qsizetype> rank(n);
    qsizetype r = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && newRank[k])
            ++r;
        rank[size_t(byKey[k].index)] = r;
    }
    *rankCount = n == 0 ? 0 : r + 1;
    return rank;
}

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
