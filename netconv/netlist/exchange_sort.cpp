#include "netconv/netlist/exchange_sort.h"

#include "netconv/netlist/keys.h"
#include "netconv/netlist/netlist.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <utility>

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

// keyLess as a three-way comparison.
int keyCompare(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != q[i])
            return p[i] < q[i] ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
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
    // its keys change, except at `from`, which the caller has marked. `headsKnown`: the entries
    // hold their keys' next eight code units already.
    void sort(size_t from, size_t to, qsizetype depth, bool headsKnown = false)
    {
        const auto begin = m_byKey.begin();
        if (depth >= DEEPEST) {
            sortWhole(from, to);
            return;
        }
        for (size_t k = from; k < to && !headsKnown; ++k) {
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
                      if (a.head != b.head)
                          return a.head < b.head;
                      return a.next != b.next ? a.next < b.next : a.index < b.index;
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
        std::sort(begin + qsizetype(from), begin + qsizetype(to),
                  [this](const ChunkedKey &a, const ChunkedKey &b) {
                      const int c = keyCompare(m_keys[a.index], m_keys[b.index]);
                      return c != 0 ? c < 0 : a.index < b.index;
                  });
        for (size_t k = from + 1; k < to; ++k)
            m_newRank[k] = keyLess(m_keys[m_byKey[k - 1].index], m_keys[m_byKey[k].index]);
    }

    const QList<QString> &m_keys;
    std::vector<ChunkedKey> &m_byKey;
    std::vector<char> &m_newRank;
};

// Key sets of the entry share size or more are sorted in KEY_BUCKETS buckets side by side.
constexpr size_t KEY_BUCKETS = 8;

// The first eight code units of a key, as ChunkSort orders them.
std::pair<std::uint64_t, std::uint64_t> keyPair(QStringView key)
{
    return {keyHead(key, 0), keyHead(key, 4)};
}

// Puts the keys into byKey bucket after bucket, with their first eight code units, each bucket
// holding the keys whose first eight code units fall between two of its splitters, taken from
// an even sample of the keys: keys that differ there order as those units do, so every key of a
// bucket comes before every key of the next, and keys that agree there share a bucket. The keys
// are read and placed in shares side by side. Returns where each bucket starts, and n.
std::vector<qsizetype> bucketKeys(const Parallel &parallel, const QList<QString> &keys,
                                  std::vector<ChunkedKey> &byKey)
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

    const std::vector<qsizetype> shares = parallel.entryShares(qsizetype(n));
    std::vector<quint8> bucket(n);
    // Keys of each share in each bucket, then where the share places its first one there.
    PerShare<std::array<qsizetype, KEY_BUCKETS>> counts(shares.size() - 1);
    parallel.forEachShare(shares, [&](size_t t) {
        counts[t].fill(0);
        for (qsizetype k = shares[t]; k < shares[t + 1]; ++k) {
            if (k + 8 < shares[t + 1])
                prefetch(keys[k + 8].constData());
            const auto pair = keyPair(keys[k]);
            bucket[size_t(k)] = quint8(std::upper_bound(splitters.begin(), splitters.end(), pair) -
                                       splitters.begin());
            ++counts[t][bucket[size_t(k)]];
        }
    });
    const std::vector<qsizetype> starts = bucketPlaces(counts);
    parallel.forEachShare(shares, [&](size_t t) {
        std::array<qsizetype, KEY_BUCKETS> &next = counts[t];
        for (qsizetype k = shares[t]; k < shares[t + 1]; ++k) {
            if (k + 8 < shares[t + 1])
                prefetch(keys[k + 8].constData());
            const auto [head, following] = keyPair(keys[k]);
            byKey[size_t(next[bucket[size_t(k)]]++)] = {head, following, k};
        }
    });
    return starts;
}

// Counts over positions 0..n-1 (a Fenwick tree): add to one, sum those before one, and find the
// position at which the running sum passes a count. Counts are of entries of one table, far below
// 2^32, and are held in 32 bits so that more of the tree stays in cache.
class PositionCounts
{
public:
    explicit PositionCounts(size_t n) : m_tree(n + 1, 0) {}
    void add(size_t p, qsizetype delta)
    {
        for (size_t i = p + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += quint32(delta);
    }
    qsizetype sumBefore(size_t p) const
    {
        quint32 sum = 0;
        for (size_t i = p; i > 0; i -= i & (~i + 1))
            sum += m_tree[i];
        return qsizetype(sum);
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
            if (p + step < m_tree.size() && qsizetype(m_tree[p + step]) <= count) {
                p += step;
                count -= m_tree[p];
            }
        }
        return p;
    }

private:
    std::vector<quint32> m_tree;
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
    // Writes the entries from the start round to the one before it, from `out` on.
    void writeInOrder(qsizetype *out)
    {
        const size_t g = m_entries.size();
        m_row.resize(g);
        PositionCounts free(g);
        for (size_t p = 0; p < g; ++p)
            free.add(p, 1);
        for (size_t k = g; k-- > 0;) {
            const size_t slot = free.positionAfterCount(qsizetype(m_insertAt[k]));
            m_row[slot] = m_entries[k];
            free.add(slot, -1);
        }
        for (size_t k = 0; k < g; ++k)
            out[k] = m_row[(m_start + k) % g];
    }

private:
    std::vector<qsizetype> m_entries;
    std::vector<size_t> m_insertAt;
    std::vector<qsizetype> m_row;
    size_t m_start = 0;
};

// Writes the order of the groups of ranks [fromRank, toRank) into order, each group at its
// start. An entry's place in its group's ring depends on the entries of smaller keys that stand
// before it in the file: those of ranks below the block are counted in one sweep of the file,
// those of the block's own ranks in counts over the block's ranks alone. So no block reads what
// another writes.
void orderGroups(const std::vector<qsizetype> &rank, const std::vector<qsizetype> &groupStart,
                 const std::vector<qsizetype> &byRank, qsizetype fromRank, qsizetype toRank,
                 std::vector<qsizetype> &before, std::vector<qsizetype> &order)
{
    // A block of distinct keys is in order already.
    if (groupStart[size_t(toRank)] - groupStart[size_t(fromRank)] == toRank - fromRank) {
        std::copy(byRank.begin() + groupStart[size_t(fromRank)],
                  byRank.begin() + groupStart[size_t(toRank)],
                  order.begin() + groupStart[size_t(fromRank)]);
        return;
    }
    const auto grouped = [&](qsizetype r) {
        return groupStart[size_t(r) + 1] - groupStart[size_t(r)] > 1;
    };
    PositionCounts smaller(size_t(toRank - fromRank));
    qsizetype below = 0;
    for (size_t p = 0; p < rank.size(); ++p) {
        const qsizetype r = rank[p];
        if (r < fromRank) {
            ++below;
        } else if (r < toRank) {
            // Asking for every entry costs less than looking up whether it is in a group.
            const size_t own = size_t(r - fromRank);
            before[p] = below + smaller.sumBefore(own);
            smaller.add(own, 1);
        }
    }
    GroupRing group;
    for (qsizetype r = fromRank; r < toRank; ++r) {
        const qsizetype first = groupStart[size_t(r)];
        if (!grouped(r)) {
            order[size_t(first)] = byRank[size_t(first)];
            continue;
        }
        group.clear();
        qsizetype passed = 0;
        for (qsizetype k = first; k < groupStart[size_t(r) + 1]; ++k) {
            const qsizetype p = byRank[size_t(k)];
            group.advance(before[size_t(p)] - passed);
            passed = before[size_t(p)];
            group.append(p);
        }
        // Every smaller entry has passed once the pass reaches the group's start.
        group.advance(first - passed);
        group.writeInOrder(order.data() + first);
    }
}

} // namespace

KeyRanks keyRanks(const Parallel &parallel, const QList<QString> &keys)
{
    const size_t n = size_t(keys.size());
    std::vector<ChunkedKey> byKey = tableOnHugePages<std::vector<ChunkedKey>>(qsizetype(n));
    std::vector<char> newRank(n, false);
    if (qsizetype(n) < parallel.sizes().entries) {
        for (size_t k = 0; k < n; ++k)
            byKey[k].index = qsizetype(k);
        ChunkSort(keys, byKey, newRank).sort(0, n, 0);
    } else {
        // The buckets are sorted side by side; each marks only its own keys.
        const std::vector<qsizetype> starts = bucketKeys(parallel, keys, byKey);
        for (size_t b = 1; b < KEY_BUCKETS; ++b) {
            if (starts[b] > 0 && starts[b] < qsizetype(n))
                newRank[size_t(starts[b])] = true;
        }
        parallel.forEachShare(starts, [&](size_t b) {
            if (starts[b] < starts[b + 1])
                ChunkSort(keys, byKey, newRank)
                    .sort(size_t(starts[b]), size_t(starts[b + 1]), 0, true);
        });
    }
    // The ranks are numbered in shares, each from the count of new ranks before it.
    const std::vector<qsizetype> shares = parallel.entryShares(qsizetype(n));
    std::vector<qsizetype> firstRank(shares.size(), 0);
    parallel.forEachShare(shares, [&](size_t t) {
        firstRank[t + 1] =
            std::count(newRank.begin() + shares[t], newRank.begin() + shares[t + 1], true);
    });
    std::partial_sum(firstRank.begin(), firstRank.end(), firstRank.begin());
    KeyRanks ranks;
    ranks.rank.resize(n);
    ranks.byRank.resize(n);
    ranks.groupStart.resize(n == 0 ? 1 : size_t(firstRank.back()) + 2);
    ranks.groupStart.back() = qsizetype(n);
    parallel.forEachShare(shares, [&](size_t t) {
        qsizetype r = firstRank[t];
        for (qsizetype k = shares[t]; k < shares[t + 1]; ++k) {
            if (newRank[size_t(k)])
                ranks.groupStart[size_t(++r)] = k;
            ranks.byRank[size_t(k)] = byKey[size_t(k)].index;
            ranks.rank[size_t(byKey[size_t(k)].index)] = r;
        }
    });
    return ranks;
}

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
std::vector<qsizetype> exchangeSortOrder(const Parallel &parallel, const QList<QString> &keys,
                                         const std::function<void(qsizetype)> &atPass,
                                         qsizetype every, qsizetype rankBlocks)
{
    const size_t n = size_t(keys.size());
    KeyRanks ranks = keyRanks(parallel, keys);
    const qsizetype rankCount = qsizetype(ranks.groupStart.size()) - 1;
    std::vector<qsizetype> order = std::move(ranks.byRank);
    // Keys come out in ascending order, and distinct keys leave nothing more to work out.
    if (rankCount < qsizetype(n)) {
        const std::vector<qsizetype> byRank = std::move(order);
        const std::vector<qsizetype> &groupStart = ranks.groupStart;
        order.assign(n, 0);
        std::vector<qsizetype> before(n);
        // Blocks of whole groups, of about as many entries each.
        if (rankBlocks == 0)
            rankBlocks = qsizetype(n) < parallel.sizes().entries ? 1 : qsizetype(KEY_BUCKETS);
        std::vector<qsizetype> blockRank;
        for (qsizetype b = 0; b <= rankBlocks; ++b) {
            const qsizetype entries = qsizetype(n) * b / rankBlocks;
            blockRank.push_back(std::lower_bound(groupStart.begin(), groupStart.end(), entries) -
                                groupStart.begin());
        }
        parallel.forEachShare(blockRank, [&](size_t b) {
            orderGroups(ranks.rank, groupStart, byRank, blockRank[b], blockRank[b + 1], before,
                        order);
        });
    }
    // The loop reports before the passes it would make.
    if (atPass) {
        for (qsizetype pass = 0; pass < qsizetype(n); pass += every)
            atPass(pass);
    }
    return order;
}

} // namespace netconv
