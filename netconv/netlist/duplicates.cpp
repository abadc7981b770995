#include "netconv/netlist/duplicates.h"

#include "netconv/display/display.h"
#include "netconv/netlist/ordering.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace netconv
{

namespace
{

// One entry of the check: its place in the entries, one after the other over every net, with
// the hash that brings equal entries together.
struct Entry {
    quint32 hash;
    quint32 place;
};

// Entries are first put in buckets by the top bits of their hash, each bucket then sorted on its
// own: equal entries share a bucket, and the buckets are sorted side by side.
constexpr int BUCKET_BITS = 8;
constexpr size_t BUCKETS = size_t(1) << BUCKET_BITS;

size_t bucketOf(quint32 hash)
{
    return hash >> (32 - BUCKET_BITS);
}

// Sorts a bucket by the rest of its hash bits, twelve a pass from the lowest, through `other`:
// two linear passes over counts that stay in the cache.
void sortBucket(Entry *begin, Entry *end, std::vector<Entry> &other)
{
    constexpr int BITS = 12;
    constexpr quint32 MASK = (1u << BITS) - 1;
    static_assert(BUCKET_BITS + 2 * BITS == 32);
    const size_t n = size_t(end - begin);
    other.resize(n);
    std::array<quint32, size_t(1) << BITS> counts;
    Entry *from = begin;
    Entry *to = other.data();
    for (int shift = 0; shift < 2 * BITS; shift += BITS) {
        counts.fill(0);
        for (size_t i = 0; i < n; ++i)
            ++counts[(from[i].hash >> shift) & MASK];
        quint32 total = 0;
        for (quint32 &count : counts)
            total += std::exchange(count, total);
        for (size_t i = 0; i < n; ++i)
            to[counts[(from[i].hash >> shift) & MASK]++] = from[i];
        std::swap(from, to);
    }
    // An even number of passes ends where it began.
}

// A seeded hash of an element's text, four characters a step: most texts are two or three steps,
// where a general string hash pays more for its set-up than for the text.
inline quint32 textHash(QStringView text, quint64 seed)
{
    constexpr quint64 MULTIPLIER = 0xBF58476D1CE4E5B9u;
    const char16_t *p = text.utf16();
    qsizetype n = text.size();
    quint64 h = seed ^ (quint64(n) * 0x9E3779B97F4A7C15u);
    const auto step = [&h](quint64 word) {
        h = (h ^ word) * MULTIPLIER;
        h ^= h >> 31;
    };
    for (; n >= 4; p += 4, n -= 4) {
        quint64 word;
        std::memcpy(&word, p, 8);
        step(word);
    }
    if (n > 0) {
        quint64 word = 0;
        for (qsizetype k = 0; k < n; ++k)
            word |= quint64(p[k]) << (16 * k);
        step(word);
    }
    h = (h ^ (h >> 29)) * 0x94D049BB133111EBu;
    return quint32(h ^ (h >> 32));
}

} // namespace

void PINDABURI(Display &display, const Parallel &parallel, const NetTable &JOINED_NETS,
               QString &ERR_LOG, EmptyNets empty)
{
    // The entries are every net's element text followed by a comma, split: a source record
    // without elements adds one "" (a net without pins adds nothing), and the final comma adds the
    // "" that sorts first and is never reported. An entry that occurs k times is reported k - 1
    // times, in the text order of REF-PIN; repeats are equal references with equal pins. Equal
    // entries have equal hashes, so sorting by hash brings every group of equal entries together,
    // among entries that merely share their hash; the seed of the process keeps crafted collisions
    // out.
    const quint64 seed = QHashSeed::globalSeed();
    const ElementView emptyElement{QStringView(), QStringView(), true};
    const qsizetype emptyEntries = empty == EmptyNets::SourceRecords ? 1 : 0;
    const auto hashOf = [seed](const NodeList &list, qsizetype i) {
        // REF-PIN and where the pin starts tell one element from another.
        const ElementView e = list[i];
        return textHash(list.textAt(i), seed) ^ quint32(e.reference.size() * 2 + e.malformed);
    };
    const quint32 emptyHash = textHash(QStringView(), seed) ^ 1;

    // The place of each net's first entry, and of the final one; places are 32 bits, as a
    // net's text places are.
    std::vector<quint32> firstPlace;
    firstPlace.reserve(size_t(JOINED_NETS.size()) + 1);
    qsizetype total = 0;
    for (const NET_REC &net : JOINED_NETS) {
        firstPlace.push_back(quint32(total));
        total += std::max<qsizetype>(net.NODE_LIST.size(), emptyEntries);
    }
    firstPlace.push_back(quint32(total));
    if (++total > qsizetype(std::numeric_limits<quint32>::max()))
        throw std::bad_alloc();
    // The list and the place in it of an entry; no list for the entry of a net without
    // elements, nor for the final one.
    const auto locate = [&](const Entry &e) -> std::pair<const NodeList *, qsizetype> {
        const auto after = std::upper_bound(firstPlace.begin(), firstPlace.end(), e.place);
        const qsizetype n = after - firstPlace.begin() - 1;
        if (n == JOINED_NETS.size() || JOINED_NETS[n].NODE_LIST.isEmpty())
            return {nullptr, 0};
        return {&JOINED_NETS[n].NODE_LIST, qsizetype(e.place - firstPlace[size_t(n)])};
    };
    const auto element = [&](const Entry &e) {
        const auto [list, i] = locate(e);
        return list ? (*list)[i] : emptyElement;
    };
    const auto text = [&](const Entry &e) {
        const auto [list, i] = locate(e);
        return list ? list->textAt(i) : QStringView();
    };

    // The check's four parts, hashing, bucketing, finding and ordering the repeats, each show
    // a quarter of its progress.
    constexpr int PARTS = 4;
    display.showStep(Step::RepeatedPins, 0, PARTS);
    // The hash of each entry at its place. Each net's entries have their places already, so the
    // nets are hashed in shares; each share's entries, which stand side by side, are then moved to
    // their buckets with their places.
    QArrayDataPointer<quint32> hashTable = blockOnHugePages<quint32>(total);
    quint32 *const hashes = hashTable.data();
    const NET_REC *const nets = JOINED_NETS.constData();
    const std::vector<qsizetype> starts = parallel.netShares(JOINED_NETS.size());
    const size_t shares = starts.size() - 1;
    // Entries of each share in each bucket, then where the share puts its next one there.
    PerShare<std::array<qsizetype, BUCKETS>> counts(shares);
    hashes[size_t(total - 1)] = emptyHash;
    parallel.forEachShare(starts, [&](size_t t) {
        std::array<qsizetype, BUCKETS> &count = counts[t];
        count.fill(0);
        for (qsizetype n = starts[t]; n < starts[t + 1]; ++n) {
            prefetchAhead(nets, n, starts[t + 1]);
            const NodeList &list = nets[n].NODE_LIST;
            quint32 place = firstPlace[size_t(n)];
            if (list.isEmpty() && emptyEntries != 0) {
                hashes[place] = emptyHash;
                ++count[bucketOf(emptyHash)];
            }
            for (qsizetype i = 0; i < list.size(); ++i, ++place) {
                list.prefetchElement(i + ELEMENTS_AHEAD);
                const quint32 hash = hashOf(list, i);
                hashes[place] = hash;
                ++count[bucketOf(hash)];
            }
        }
        if (t + 1 == shares)
            ++count[bucketOf(emptyHash)];
    });
    display.showStep(Step::RepeatedPins, 1, PARTS);
    const std::vector<qsizetype> bucketStart = bucketPlaces(counts);
    QArrayDataPointer<Entry> bucketTable = blockOnHugePages<Entry>(total);
    Entry *const bucketed = bucketTable.data();
    parallel.forEachShare(starts, [&](size_t t) {
        std::array<qsizetype, BUCKETS> &next = counts[t];
        const quint32 last = t + 1 == shares ? quint32(total) : firstPlace[size_t(starts[t + 1])];
        for (quint32 p = firstPlace[size_t(starts[t])]; p < last; ++p)
            bucketed[size_t(next[bucketOf(hashes[p])]++)] = Entry{hashes[p], p};
    });
    hashTable = QArrayDataPointer<quint32>();
    display.showStep(Step::RepeatedPins, 2, PARTS);

    // Each repeated element with its number of occurrences, found bucket by bucket in shares
    // of buckets: a run of equal hashes is sorted by element, each group of equal elements
    // represented by its first entry, so that one element listed a million times costs a sort,
    // not a comparison of every pair.
    struct Repeat {
        QStringView text; // REF-PIN, the reference its first referenceSize characters
        qsizetype referenceSize;
        qsizetype count;
    };
    PerShare<std::vector<Repeat>> found(shares);
    parallel.forEachShare(starts, [&](size_t t) {
        std::vector<Repeat> &repeated = found[t];
        std::vector<std::pair<ElementView, Entry>> group;
        std::vector<Entry> other;
        const auto byElement = [](const auto &a, const auto &b) {
            const ElementView &x = a.first;
            const ElementView &y = b.first;
            if (const int c = x.reference.compare(y.reference))
                return c < 0;
            if (const int c = x.pin.compare(y.pin))
                return c < 0;
            if (x.malformed != y.malformed)
                return x.malformed < y.malformed;
            return a.second.place < b.second.place;
        };
        for (size_t b = t * BUCKETS / shares; b < (t + 1) * BUCKETS / shares; ++b) {
            Entry *const begin = bucketed + bucketStart[b];
            Entry *const end = bucketed + bucketStart[b + 1];
            sortBucket(begin, end, other);
            for (auto run = begin; run != end;) {
                auto runEnd = run + 1;
                while (runEnd != end && runEnd->hash == run->hash)
                    ++runEnd;
                if (runEnd - run > 1) {
                    group.clear();
                    for (auto e = run; e != runEnd; ++e)
                        group.emplace_back(element(*e), *e);
                    std::sort(group.begin(), group.end(), byElement);
                    for (size_t i = 0; i < group.size();) {
                        size_t j = i + 1;
                        while (j < group.size() && group[j].first == group[i].first)
                            ++j;
                        if (j - i > 1)
                            repeated.push_back({text(group[i].second),
                                                group[i].first.reference.size(), qsizetype(j - i)});
                        i = j;
                    }
                }
                run = runEnd;
            }
        }
    });
    display.showStep(Step::RepeatedPins, 3, PARTS);
    std::vector<Repeat> repeated;
    for (size_t t = 0; t < shares; ++t)
        repeated.insert(repeated.end(), found[t].begin(), found[t].end());
    // In the text order of REF-PIN; equal texts of different elements by their references.
    std::sort(repeated.begin(), repeated.end(), [](const Repeat &a, const Repeat &b) {
        const int c = QtPrivate::compareStrings(a.text, b.text, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.text.first(a.referenceSize) < b.text.first(b.referenceSize);
    });
    display.showStep(Step::RepeatedPins, PARTS, PARTS);
    display.pump();

    QStringList repeats;
    for (const Repeat &r : repeated) {
        const QString t = r.text.toString();
        for (qsizetype k = r.count; k > 1; --k)
            repeats.append(t);
    }
    if (repeats.isEmpty())
        return;
    repeats.append(QString());
    display.message(
        repeatListMessage(QStringLiteral("要素の重複がありました確認ください "), repeats));
    ERR_LOG += QStringLiteral("重複のあるピン") + CRLF;
    for (const QString &entry : repeats)
        ERR_LOG += entry + CRLF;
}

} // namespace netconv
