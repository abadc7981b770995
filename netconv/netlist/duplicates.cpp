#include "netconv/netlist/duplicates.h"

#include "netconv/display/display.h"
#include "netconv/files/files.h"
#include "netconv/netlist/ordering.h"
#include "netconv/netlist/shares.h"

#include <QHashFunctions>
#include <algorithm>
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

// Sorts the entries by hash, eleven bits a pass from the lowest: three linear passes over a
// board's million entries instead of a comparison sort, each scattering into few enough
// buckets for the caches to keep up.
void sortByHash(std::vector<Entry> &entries)
{
    constexpr int BITS = 11;
    constexpr quint32 MASK = (1u << BITS) - 1;
    std::vector<Entry> other;
    resizeOnHugePages(other, qsizetype(entries.size()));
    std::vector<size_t> counts(size_t(1) << BITS);
    for (int shift = 0; shift < 32; shift += BITS) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const Entry &e : entries)
            ++counts[(e.hash >> shift) & MASK];
        size_t total = 0;
        for (size_t &count : counts)
            total += std::exchange(count, total);
        for (const Entry &e : entries)
            other[counts[(e.hash >> shift) & MASK]++] = e;
        entries.swap(other);
    }
}

} // namespace

void PINDABURI(Display &display, const NetTable &JOINED_NETS, QString &ERR_LOG)
{
    // The entries are every net's element text followed by a comma, split: a net without
    // elements adds one "", and the final comma adds the "" that sorts first and is never
    // reported. An entry that occurs k times is reported k - 1 times, in the text order of
    // REF-PIN; repeats are equal references with equal pins. Equal entries have equal hashes,
    // so sorting by hash brings every group of equal entries together, among entries that
    // merely share their hash; the seed of the process keeps crafted collisions out.
    const size_t seed = QHashSeed::globalSeed();
    const ElementView empty{QStringView(), QStringView(), true};
    const auto hashOf = [seed](const NodeList &list, qsizetype i) {
        // REF-PIN and where the pin starts tell one element from another.
        const ElementView e = list[i];
        return quint32(qHash(list.textAt(i), seed) ^
                       (size_t(e.reference.size()) * 2 + e.malformed));
    };
    const quint32 emptyHash = quint32(qHash(QStringView(), seed) ^ 1);

    // The place of each net's first entry, and of the final one; places are 32 bits, as a
    // net's text places are.
    std::vector<quint32> firstPlace;
    firstPlace.reserve(size_t(JOINED_NETS.size()) + 1);
    qsizetype total = 0;
    for (const NET_REC &net : JOINED_NETS) {
        firstPlace.push_back(quint32(total));
        total += std::max<qsizetype>(net.NODE_LIST.size(), 1);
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
        return list ? (*list)[i] : empty;
    };
    const auto text = [&](const Entry &e) {
        const auto [list, i] = locate(e);
        return list ? list->textAt(i) : QStringView();
    };

    std::vector<Entry> entries;
    resizeOnHugePages(entries, total);
    // Each net's entries have their places already, so the nets are hashed in shares.
    const NET_REC *const nets = JOINED_NETS.constData();
    inShares(JOINED_NETS.size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype n = from; n < to; ++n) {
            prefetchAhead(nets, n, to);
            const NodeList &list = nets[n].NODE_LIST;
            quint32 place = firstPlace[size_t(n)];
            if (list.isEmpty())
                entries[place] = Entry{emptyHash, place};
            for (qsizetype i = 0; i < list.size(); ++i, ++place) {
                list.prefetchElement(i + 8);
                entries[place] = Entry{hashOf(list, i), place};
            }
        }
    });
    entries.back() = Entry{emptyHash, quint32(total - 1)};
    sortByHash(entries);

    // Each repeated element with its number of occurrences.
    std::vector<std::pair<Entry, qsizetype>> repeated;
    std::vector<bool> counted;
    for (size_t run = 0; run < entries.size();) {
        size_t end = run + 1;
        while (end < entries.size() && entries[end].hash == entries[run].hash)
            ++end;
        if (end - run > 1) {
            counted.assign(end - run, false);
            for (size_t i = run; i < end; ++i) {
                if (counted[i - run])
                    continue;
                const ElementView e = element(entries[i]);
                qsizetype count = 1;
                for (size_t j = i + 1; j < end; ++j) {
                    if (!counted[j - run] && element(entries[j]) == e) {
                        counted[j - run] = true;
                        ++count;
                    }
                }
                if (count > 1)
                    repeated.emplace_back(entries[i], count);
            }
        }
        run = end;
    }
    // In the text order of REF-PIN; equal texts of different elements by their references.
    std::sort(repeated.begin(), repeated.end(), [&](const auto &a, const auto &b) {
        const int c = QtPrivate::compareStrings(text(a.first), text(b.first), Qt::CaseSensitive);
        return c != 0 ? c < 0 : element(a.first).reference < element(b.first).reference;
    });
    display.pump();

    QStringList repeats;
    for (const auto &[entry, count] : repeated) {
        const QString t = text(entry).toString();
        for (qsizetype k = count; k > 1; --k)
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
