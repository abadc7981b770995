#include "netconv/netlist/exchange_sort.h"

#include "netconv/netlist/keys.h"

#include <QtAlgorithms>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace netconv
{

namespace
{

using Record = KeyRecord;
using Groups = std::vector<std::pair<qsizetype, qsizetype>>;

// How many code units a record's head holds: eight below 256, packed as bytes, or any four.
constexpr qsizetype NARROW = 8;
constexpr qsizetype WIDE = 4;

// `width` code units of a key from `from` on, packed so that a smaller number is a smaller key:
// eight of them as bytes, which `units` collects to tell whether they all are below 256, or four
// of them whole. A key that ends earlier is filled with zeros, so equal heads leave it to the
// sizes.
std::uint64_t keyHead(QStringView key, qsizetype from, qsizetype width, char16_t &units)
{
    const int bits = width == NARROW ? 8 : 16;
    const char16_t *p = key.utf16() + std::min(from, key.size());
    std::uint64_t head = 0;
    if (from + width <= key.size()) {
        for (qsizetype k = 0; k < width; ++k) {
            head = head << bits | p[k];
            units |= p[k];
        }
        return head;
    }
    for (qsizetype k = 0; k < width; ++k) {
        const char16_t unit = from + k < key.size() ? p[k] : u'\0';
        head = head << bits | unit;
        units |= unit;
    }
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

// How the sort reads keys given as views: the record of a key with its first units as head,
// the heads of records from some depth on, and the rest of two keys compared whole.
class ViewTexts
{
public:
    explicit ViewTexts(const SortKeys &keys) : m_keys(keys) {}

    Record record(size_t k, qsizetype width, char16_t &units) const
    {
        if (k + 8 < m_keys.size())
            prefetch(m_keys[k + 8].utf16());
        return Record{keyHead(m_keys[k], 0, width, units), quint32(m_keys[k].size()), quint32(k)};
    }
    // Reads the heads of records[from, to) from `depth` on, as bytes when all their code units
    // there allow it; returns the width read.
    qsizetype readHeads(Record *records, size_t from, size_t to, qsizetype depth) const
    {
        for (qsizetype width : {NARROW, WIDE}) {
            char16_t units = 0;
            for (size_t k = from; k < to; ++k) {
                if (k + 8 < to)
                    prefetch(m_keys[records[k + 8].index].utf16() + depth);
                records[k].head = keyHead(m_keys[records[k].index], depth, width, units);
            }
            if (width == WIDE || units < 0x100)
                return width;
        }
        return WIDE;
    }
    int compareFrom(const Record &a, const Record &b, qsizetype depth) const
    {
        return keyCompare(m_keys[a.index].sliced(depth), m_keys[b.index].sliced(depth));
    }

private:
    const SortKeys &m_keys;
};

// The same for keys given as bytes: a head is eight of them read at once.
class ByteTexts
{
public:
    explicit ByteTexts(const ByteKeys &keys)
        : m_bytes(keys.bytes.constData()), m_spans(keys.spans.data())
    {
    }

    Record record(size_t k, qsizetype, char16_t &) const
    {
        const ByteKeys::Span span = m_spans[k];
        return Record{head(span.start, span.size), span.size, quint32(k)};
    }
    qsizetype readHeads(Record *records, size_t from, size_t to, qsizetype depth) const
    {
        // The records lie in key order, their keys all over the block: the span of a record
        // some steps ahead is asked for first, and its bytes once the span has come.
        for (size_t k = from; k < to; ++k) {
            if (k + 16 < to)
                prefetch(m_spans + records[k + 16].index);
            if (k + 8 < to)
                prefetch(m_bytes + m_spans[records[k + 8].index].start + depth);
            Record &r = records[k];
            r.head = head(m_spans[r.index].start + quint32(depth), qsizetype(r.size) - depth);
        }
        return NARROW;
    }
    int compareFrom(const Record &a, const Record &b, qsizetype depth) const
    {
        const qsizetype shorter = std::min(a.size, b.size) - depth;
        const int c = std::memcmp(m_bytes + m_spans[a.index].start + depth,
                                  m_bytes + m_spans[b.index].start + depth, size_t(shorter));
        return c != 0 ? c : a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    }

private:
    // The eight bytes from `at` as a number, the first the highest; those from the key's end
    // on (`left` is what is left of the key) as zeros.
    std::uint64_t head(quint32 at, qsizetype left) const
    {
        if (left <= 0)
            return 0;
        std::uint64_t bytes;
        std::memcpy(&bytes, m_bytes + at, sizeof bytes);
        bytes = qFromBigEndian(bytes);
        return left >= 8 ? bytes : bytes & (~std::uint64_t(0) << (8 * (8 - left)));
    }

    const char *m_bytes;
    const ByteKeys::Span *m_spans;
};

// Orders records by key, then by index, some code units at a time: names share long beginnings
// ("/power_3/", "Net-(U12-Pad"), so each range of keys that agree so far is ordered by its next
// units, packed in the records' heads, and the keys' texts are read once for every head, not in
// every comparison. A range is ordered by the bytes of its heads from the highest on, each byte
// counted and the records moved into its places, keeping their order (a range's records come
// in the order of their indices); the bytes that all records of a range share are found in the
// pass that counts the first, and skipped. A short range is sorted by comparison. Runs of equal
// keys are noted in `groups`. Texts reads the keys (ViewTexts, ByteTexts).
template <typename Texts> class KeySort
{
public:
    KeySort(const Texts &texts, Record *records, Record *spare, Groups &groups)
        : m_texts(texts), m_records(records), m_spare(spare), m_groups(groups)
    {
    }

    // Orders records[from, to), whose keys agree in their first `depth` code units and are at
    // least that long, in the order of their indices, and whose heads hold the `width` after
    // them.
    void sort(size_t from, size_t to, qsizetype depth, qsizetype width)
    {
        if (depth >= DEEPEST) {
            sortWhole(from, to, depth);
            return;
        }
        byBytes(m_records, from, to, 0, depth + width);
    }

private:
    // Beyond this depth a range is sorted by its whole keys, which bounds the recursion.
    static constexpr qsizetype DEEPEST = 64;
    // Shorter ranges are sorted by comparison.
    static constexpr size_t SHORT_RANGE = 256;
    // Ranges up to this long are sorted by insertion.
    static constexpr size_t INSERTED_RANGE = 64;

    // Orders the range [from, to), whose records are in r (the table or the spare one), into
    // the table, by their heads from byte `byte` (0: the highest) on; their heads agree before
    // it; their keys agree in their units before `reach` but for the heads'. The records move
    // from one table to the other with each byte and back only at the end of their range.
    void byBytes(Record *r, size_t from, size_t to, int byte, qsizetype reach)
    {
        if (byte == 8) {
            settle(r, from, to);
            sortAgreeing(from, to, reach);
            return;
        }
        if (to - from < SHORT_RANGE) {
            settle(r, from, to);
            sortShort(from, to, reach);
            return;
        }
        std::array<quint32, 256> counts{};
        int shift = 56 - 8 * byte;
        const std::uint64_t first = r[from].head;
        std::uint64_t differ = 0;
        for (size_t k = from; k < to; ++k) {
            differ |= r[k].head ^ first;
            ++counts[(r[k].head >> shift) & 0xFF];
        }
        differ &= ~std::uint64_t(0) >> (8 * byte);
        if (differ == 0) {
            settle(r, from, to);
            sortAgreeing(from, to, reach);
            return;
        }
        // The first byte in which two heads differ.
        if (const int differing = qCountLeadingZeroBits(differ) / 8; differing != byte) {
            byte = differing;
            shift = 56 - 8 * byte;
            counts.fill(0);
            for (size_t k = from; k < to; ++k)
                ++counts[(r[k].head >> shift) & 0xFF];
        }
        std::array<size_t, 256> place;
        size_t at = from;
        for (size_t d = 0; d < 256; ++d) {
            place[d] = at;
            at += counts[d];
        }
        Record *const other = r == m_records ? m_spare : m_records;
        for (size_t k = from; k < to; ++k)
            other[place[(r[k].head >> shift) & 0xFF]++] = r[k];
        size_t start = from;
        for (size_t d = 0; d < 256; ++d) {
            if (place[d] - start > 1)
                byBytes(other, start, place[d], byte + 1, reach);
            else if (place[d] > start)
                settle(other, start, place[d]);
            start = place[d];
        }
    }

    // Puts records[from, to) of r into the table, when r is the spare one.
    void settle(const Record *r, size_t from, size_t to)
    {
        if (r != m_records)
            std::copy(r + from, r + to, m_records + from);
    }

    // A short range by comparison of heads and indices; runs of equal heads go on.
    void sortShort(size_t from, size_t to, qsizetype reach)
    {
        Record *const r = m_records;
        // The records come in the order of their indices, which an insertion by head keeps.
        if (to - from <= INSERTED_RANGE) {
            for (size_t k = from + 1; k < to; ++k) {
                const Record c = r[k];
                size_t at = k;
                for (; at > from && r[at - 1].head > c.head; --at)
                    r[at] = r[at - 1];
                r[at] = c;
            }
        } else {
            std::sort(r + from, r + to, [](const Record &a, const Record &b) {
                return a.head != b.head ? a.head < b.head : a.index < b.index;
            });
        }
        for (size_t run = from; run < to;) {
            size_t end = run + 1;
            while (end < to && r[end].head == r[run].head)
                ++end;
            if (end - run > 1)
                sortAgreeing(run, end, reach);
            run = end;
        }
    }

    // Orders records[from, to), whose keys agree in their first `reach` code units (counting the
    // zeros after a key's end), in the order of their indices.
    void sortAgreeing(size_t from, size_t to, qsizetype reach)
    {
        Record *const r = m_records;
        // Most such runs are one key's: all of one size, ending within those units.
        const quint32 size = r[from].size;
        if (size <= reach &&
            std::all_of(r + from + 1, r + to, [size](const Record &c) { return c.size == size; })) {
            addGroup(from, to);
            return;
        }
        // A key that ends within those units is the beginning of every longer one: keys of one
        // such size are equal, and come before the longer ones.
        if (std::any_of(r + from, r + to, [reach](const Record &c) { return c.size <= reach; })) {
            // By size, keeping the order of the indices: the sizes from reach - NARROW up to
            // reach, and the longer ones last.
            const auto sizeClass = [reach](const Record &c) {
                return size_t(std::min<qsizetype>(c.size, reach + 1) - (reach - NARROW));
            };
            std::array<size_t, NARROW + 2> place{};
            for (size_t k = from; k < to; ++k)
                ++place[sizeClass(r[k])];
            std::exclusive_scan(place.begin(), place.end(), place.begin(), from);
            for (size_t k = from; k < to; ++k)
                m_spare[place[sizeClass(r[k])]++] = r[k];
            std::copy(m_spare + from, m_spare + to, r + from);
            while (from < to && r[from].size <= reach) {
                size_t end = from + 1;
                while (end < to && r[end].size == r[from].size)
                    ++end;
                addGroup(from, end);
                from = end;
            }
            if (to - from < 2)
                return;
        }
        sort(from, to, reach, m_texts.readHeads(r, from, to, reach));
    }

    void sortWhole(size_t from, size_t to, qsizetype depth)
    {
        Record *const r = m_records;
        std::sort(r + from, r + to, [&](const Record &a, const Record &b) {
            const int c = m_texts.compareFrom(a, b, depth);
            return c != 0 ? c < 0 : a.index < b.index;
        });
        for (size_t run = from; run < to;) {
            size_t end = run + 1;
            while (end < to && m_texts.compareFrom(r[end], r[run], depth) == 0)
                ++end;
            addGroup(run, end);
            run = end;
        }
    }

    void addGroup(size_t from, size_t to)
    {
        if (to - from > 1)
            m_groups.emplace_back(qsizetype(from), qsizetype(to));
    }

    const Texts &m_texts;
    Record *m_records;
    Record *m_spare;
    Groups &m_groups;
};

// Key sets of the entry share size or more are sorted in KEY_BUCKETS buckets side by side when
// there are threads to sort them.
constexpr size_t KEY_BUCKETS = 8;

// Puts the records of n keys, recordOf(k, width, units) for key k with its first `width` code
// units as head, into `records` bucket after bucket, each bucket holding the keys whose heads
// fall between two of its splitters, taken from an even sample of the keys: keys whose heads
// differ order as the heads do, so every key of a bucket comes before every key of the next, and
// keys of equal heads share a bucket. The keys are read and placed in shares side by side.
// Returns where each bucket starts, and n; none when a code unit does not fit the width.
template <typename RecordOf>
std::vector<qsizetype> bucketKeys(const Parallel &parallel, size_t n, RecordOf recordOf,
                                  Record *records, Record *spare, qsizetype width)
{
    constexpr size_t SAMPLES = 64 * KEY_BUCKETS;
    char16_t units = 0;
    std::vector<std::uint64_t> sample;
    for (size_t i = 0; i < SAMPLES; ++i)
        sample.push_back(recordOf(i * n / SAMPLES, width, units).head);
    std::sort(sample.begin(), sample.end());
    std::array<std::uint64_t, KEY_BUCKETS - 1> splitters;
    for (size_t b = 1; b < KEY_BUCKETS; ++b)
        splitters[b - 1] = sample[b * SAMPLES / KEY_BUCKETS];
    // The number of splitters up to the head, without a branch to mispredict.
    const auto bucketOf = [&splitters](std::uint64_t head) {
        size_t b = 0;
        for (const std::uint64_t splitter : splitters)
            b += head >= splitter;
        return b;
    };

    // The records are made once, into `spare` in the keys' order, and then placed.
    const std::vector<qsizetype> shares = parallel.entryShares(qsizetype(n));
    // Keys of each share in each bucket, then where the share places its first one there.
    PerShare<std::array<qsizetype, KEY_BUCKETS>> counts(shares.size() - 1);
    PerShare<char16_t> shareUnits(shares.size() - 1);
    parallel.forEachShare(shares, [&](size_t t) {
        counts[t].fill(0);
        for (size_t k = size_t(shares[t]); k < size_t(shares[t + 1]); ++k) {
            spare[k] = recordOf(k, width, shareUnits[t]);
            ++counts[t][bucketOf(spare[k].head)];
        }
    });
    for (size_t t = 0; t < shareUnits.size(); ++t)
        units |= shareUnits[t];
    if (width == NARROW && units >= 0x100)
        return {};
    const std::vector<qsizetype> starts = bucketPlaces(counts);
    parallel.forEachShare(shares, [&](size_t t) {
        std::array<qsizetype, KEY_BUCKETS> &next = counts[t];
        for (size_t k = size_t(shares[t]); k < size_t(shares[t + 1]); ++k)
            records[next[bucketOf(spare[k].head)]++] = spare[k];
    });
    return starts;
}

// Sorts n keys, recordOf(k, width, units) for key k as bucketKeys takes it, into `records`;
// `texts` reads the keys beyond the records' first heads.
template <typename Texts, typename RecordOf>
void sortRecords(const Parallel &parallel, const Texts &texts, size_t n, RecordOf recordOf,
                 std::vector<Record> &table, std::vector<Record> &spareTable, KeyGroups &sorted)
{
    Q_ASSERT(n < (size_t(1) << 32));
    for (std::vector<Record> *t : {&table, &spareTable}) {
        if (t->capacity() < n)
            *t = tableOnHugePages<std::vector<Record>>(qsizetype(n));
        else
            t->resize(n);
    }
    Record *const records = table.data();
    Record *const spare = spareTable.data();
    Groups &groups = sorted.groups;
    groups.clear();
    // Buckets pay only for the threads that sort them side by side.
    if (qsizetype(n) < parallel.sizes().entries || parallel.workers().threads() == 1) {
        qsizetype width = NARROW;
        char16_t units = 0;
        for (size_t k = 0; k < n; ++k)
            records[k] = recordOf(k, width, units);
        if (units >= 0x100) {
            width = WIDE;
            for (size_t k = 0; k < n; ++k)
                records[k] = recordOf(k, width, units);
        }
        KeySort(texts, records, spare, groups).sort(0, n, 0, width);
    } else {
        // The buckets are sorted side by side, each noting its own groups.
        qsizetype width = NARROW;
        std::vector<qsizetype> starts = bucketKeys(parallel, n, recordOf, records, spare, width);
        if (starts.empty()) {
            width = WIDE;
            starts = bucketKeys(parallel, n, recordOf, records, spare, width);
        }
        std::vector<Groups> bucketGroups(KEY_BUCKETS);
        parallel.forEachShare(starts, [&](size_t b) {
            KeySort(texts, records, spare, bucketGroups[b])
                .sort(size_t(starts[b]), size_t(starts[b + 1]), 0, width);
        });
        for (const Groups &own : bucketGroups)
            groups.insert(groups.end(), own.begin(), own.end());
    }
    std::vector<qsizetype> &byKey = sorted.byKey;
    byKey.resize(n);
    parallel.inShares(parallel.entryShares(qsizetype(n)), [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            byKey[size_t(k)] = records[k].index;
    });
}

// A set of positions 0..n-1 that answers how many of its positions lie below one: a bit for
// each position and counts of whole words of bits over the words (a Fenwick tree), so that a
// large set stays in the cache.
class PositionSet
{
public:
    explicit PositionSet(size_t n) : m_bits((n + 63) / 64, 0), m_tree(m_bits.size() + 1, 0) {}

    // Puts the indices of records [0, count) in at once.
    void fill(const Record *records, size_t count)
    {
        for (size_t k = 0; k < count; ++k)
            m_bits[records[k].index >> 6] |= std::uint64_t(1) << (records[k].index & 63);
        for (size_t w = 0; w < m_bits.size(); ++w)
            m_tree[w + 1] = quint32(qPopulationCount(m_bits[w]));
        for (size_t i = 1; i < m_tree.size(); ++i) {
            const size_t up = i + (i & (~i + 1));
            if (up < m_tree.size())
                m_tree[up] += m_tree[i];
        }
    }
    void insert(size_t p)
    {
        m_bits[p >> 6] |= std::uint64_t(1) << (p & 63);
        for (size_t i = (p >> 6) + 1; i < m_tree.size(); i += i & (~i + 1))
            ++m_tree[i];
    }
    qsizetype countBelow(size_t p) const
    {
        quint32 sum = 0;
        for (size_t i = p >> 6; i > 0; i -= i & (~i + 1))
            sum += m_tree[i];
        const std::uint64_t below = (std::uint64_t(1) << (p & 63)) - 1;
        return qsizetype(sum) + qPopulationCount(m_bits[p >> 6] & below);
    }

private:
    std::vector<std::uint64_t> m_bits;
    std::vector<quint32> m_tree; // counts over words 1-based: word w at w + 1
};

// Counts over positions 0..n-1 (a Fenwick tree): add to one, and find the position at which the
// running sum passes a count.
class PositionCounts
{
public:
    explicit PositionCounts(size_t n) : m_tree(n + 1, 0) {}
    void add(size_t p, qsizetype delta)
    {
        for (size_t i = p + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] += quint32(delta);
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
// follows from sizes alone, and the row is then built from those indices: a small group by
// inserting each entry in turn, a large one from the last entry back, each taking the free slot
// that its index names, O(g log g) for g entries, however far the start moves.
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
        if (g <= SMALL) {
            m_row.clear();
            for (size_t k = 0; k < g; ++k)
                m_row.insert(m_row.begin() + qsizetype(m_insertAt[k]), m_entries[k]);
        } else {
            m_row.resize(g);
            PositionCounts free(g);
            for (size_t p = 0; p < g; ++p)
                free.add(p, 1);
            for (size_t k = g; k-- > 0;) {
                const size_t slot = free.positionAfterCount(qsizetype(m_insertAt[k]));
                m_row[slot] = m_entries[k];
                free.add(slot, -1);
            }
        }
        for (size_t k = 0; k < g; ++k)
            out[k] = m_row[(m_start + k) % g];
    }

private:
    // Groups up to this size are built by inserting into the row: a few short moves.
    static constexpr size_t SMALL = 64;

    std::vector<qsizetype> m_entries;
    std::vector<size_t> m_insertAt;
    std::vector<qsizetype> m_row;
    size_t m_start = 0;
};

// Writes the order of groups [first, last) into `order` (the sorted indices), each group over
// its own place. An entry's place in its group's ring depends on the entries of smaller keys
// that stand before it in the file: those are the records sorted before its group, so the
// records are read in their sorted order and each record's index put into a set of positions,
// which the group's entries then ask. A block starts from all the records before its first
// group, so no block of groups reads what another writes.
void orderBlock(const Record *records, size_t n, const Groups &groups, size_t first, size_t last,
                qsizetype *order)
{
    PositionSet smaller(n);
    size_t read = size_t(groups[first].first);
    smaller.fill(records, read);
    GroupRing ring;
    for (size_t g = first; g < last; ++g) {
        const auto [from, to] = groups[g];
        for (; read < size_t(from); ++read)
            smaller.insert(records[read].index);
        ring.clear();
        qsizetype passed = 0;
        for (qsizetype k = from; k < to; ++k) {
            const size_t p = records[k].index;
            const qsizetype before = smaller.countBelow(p);
            ring.advance(before - passed);
            passed = before;
            ring.append(qsizetype(p));
        }
        // Every smaller entry has passed once the pass reaches the group's start.
        ring.advance(from - passed);
        ring.writeInOrder(order + from);
    }
}

// Sorts the keys that `texts` reads.
template <typename Texts>
void sortTexts(const Parallel &parallel, const Texts &texts, size_t n, std::vector<Record> &table,
               std::vector<Record> &spareTable, KeyGroups &sorted)
{
    const auto recordOf = [&texts](size_t k, qsizetype width, char16_t &units) {
        return texts.record(k, width, units);
    };
    sortRecords(parallel, texts, n, recordOf, table, spareTable, sorted);
}

} // namespace

const KeyGroups &ExchangeSort::sortKeys(const Parallel &parallel, const SortKeys &keys)
{
    sortTexts(parallel, ViewTexts(keys), keys.size(), m_records, m_spare, m_sorted);
    return m_sorted;
}

const KeyGroups &ExchangeSort::sortKeys(const Parallel &parallel, const ByteKeys &keys)
{
    sortTexts(parallel, ByteTexts(keys), keys.spans.size(), m_records, m_spare, m_sorted);
    return m_sorted;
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
std::vector<qsizetype> &ExchangeSort::order(const Parallel &parallel, const SortKeys &keys,
                                            qsizetype groupBlocks)
{
    sortKeys(parallel, keys);
    return orderGroups(parallel, groupBlocks);
}

std::vector<qsizetype> &ExchangeSort::order(const Parallel &parallel, const ByteKeys &keys,
                                            qsizetype groupBlocks)
{
    sortKeys(parallel, keys);
    return orderGroups(parallel, groupBlocks);
}

std::vector<qsizetype> &ExchangeSort::order(const Parallel &parallel,
                                            const std::vector<KeyRecord> &packed,
                                            qsizetype groupBlocks)
{
    // Packed keys are whole in their heads: the sort never reads a text.
    Q_ASSERT(std::all_of(packed.begin(), packed.end(),
                         [](const KeyRecord &r) { return r.size <= NARROW; }));
    const auto recordOf = [&packed](size_t k, qsizetype, char16_t &) { return packed[k]; };
    const SortKeys none;
    sortRecords(parallel, ViewTexts(none), packed.size(), recordOf, m_records, m_spare, m_sorted);
    return orderGroups(parallel, groupBlocks);
}

std::vector<qsizetype> &ExchangeSort::orderGroups(const Parallel &parallel, qsizetype groupBlocks)
{
    const size_t n = m_records.size();
    std::vector<qsizetype> &order = m_sorted.byKey;
    const Groups &groups = m_sorted.groups;
    // Distinct keys leave nothing more to work out.
    if (groups.empty())
        return order;
    if (groupBlocks == 0) {
        groupBlocks = qsizetype(n) < parallel.sizes().entries
                          ? 1
                          : std::min(parallel.workers().threads(), MAX_SHARES);
    }
    // Blocks of whole groups, of about as many entries each.
    std::vector<qsizetype> blockGroup;
    for (qsizetype b = 0; b <= groupBlocks; ++b) {
        const qsizetype entries = qsizetype(n) * b / groupBlocks;
        blockGroup.push_back(std::lower_bound(groups.begin(), groups.end(), entries,
                                              [](const std::pair<qsizetype, qsizetype> &g,
                                                 qsizetype at) { return g.first < at; }) -
                             groups.begin());
    }
    blockGroup.back() = qsizetype(groups.size());
    parallel.forEachShare(blockGroup, [&](size_t b) {
        if (blockGroup[b] < blockGroup[b + 1])
            orderBlock(m_records.data(), n, groups, size_t(blockGroup[b]),
                       size_t(blockGroup[b + 1]), order.data());
    });
    return order;
}

namespace
{

template <typename Keys>
std::vector<qsizetype> orderReporting(const Parallel &parallel, const Keys &keys, qsizetype n,
                                      const std::function<void(qsizetype)> &atPass, qsizetype every,
                                      qsizetype groupBlocks)
{
    ExchangeSort sort;
    std::vector<qsizetype> order = std::move(sort.order(parallel, keys, groupBlocks));
    // The loop reports before the passes it would make.
    if (atPass) {
        for (qsizetype pass = 0; pass < n; pass += every)
            atPass(pass);
    }
    return order;
}

} // namespace

std::vector<qsizetype> exchangeSortOrder(const Parallel &parallel, const SortKeys &keys,
                                         const std::function<void(qsizetype)> &atPass,
                                         qsizetype every, qsizetype groupBlocks)
{
    return orderReporting(parallel, keys, qsizetype(keys.size()), atPass, every, groupBlocks);
}

std::vector<qsizetype> exchangeSortOrder(const Parallel &parallel, const ByteKeys &keys,
                                         const std::function<void(qsizetype)> &atPass,
                                         qsizetype every, qsizetype groupBlocks)
{
    return orderReporting(parallel, keys, qsizetype(keys.spans.size()), atPass, every, groupBlocks);
}

} // namespace netconv
