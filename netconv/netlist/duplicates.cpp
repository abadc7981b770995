#include "netconv/netlist/duplicates.h"

#include "netconv/display/display.h"
#include "netconv/netlist/ordering.h"

#include <QHashFunctions>
#include <algorithm>
#include <vector>

namespace netconv
{

namespace
{

// The order of the element texts REF-PIN, compared without building them.
int compareText(const NetElement &a, const NetElement &b)
{
    const QStringView dash(u"-");
    const QStringView aParts[] = {a.reference, a.malformed ? QStringView() : dash, a.pin};
    const QStringView bParts[] = {b.reference, b.malformed ? QStringView() : dash, b.pin};
    int ai = 0, bi = 0;
    qsizetype ao = 0, bo = 0;
    for (;;) {
        while (ai < 3 && ao == aParts[ai].size())
            ++ai, ao = 0;
        while (bi < 3 && bo == bParts[bi].size())
            ++bi, bo = 0;
        if (ai == 3 || bi == 3)
            return (ai == 3 ? 0 : 1) - (bi == 3 ? 0 : 1);
        const qsizetype n = std::min(aParts[ai].size() - ao, bParts[bi].size() - bo);
        const int c = QtPrivate::compareStrings(aParts[ai].sliced(ao, n), bParts[bi].sliced(bo, n),
                                                Qt::CaseSensitive);
        if (c != 0)
            return c;
        ao += n;
        bo += n;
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
    static const NetElement empty{QString(), QString(), true};
    const size_t seed = QHashSeed::globalSeed();
    const auto hashed = [seed](const NetElement &element) {
        return std::pair(qHashMulti(seed, element.reference, element.pin, element.malformed),
                         &element);
    };
    std::vector<std::pair<size_t, const NetElement *>> entries;
    qsizetype total = 1;
    for (const NET_REC &net : JOINED_NETS)
        total += std::max<qsizetype>(net.NODE_LIST.size(), 1);
    entries.reserve(size_t(total));
    for (const NET_REC &net : JOINED_NETS) {
        if (net.NODE_LIST.isEmpty())
            entries.push_back(hashed(empty));
        for (const NetElement &element : net.NODE_LIST)
            entries.push_back(hashed(element));
    }
    entries.push_back(hashed(empty));
    std::sort(entries.begin(), entries.end());

    // Each repeated element with its number of occurrences.
    std::vector<std::pair<const NetElement *, qsizetype>> repeated;
    for (size_t run = 0; run < entries.size();) {
        size_t end = run + 1;
        while (end < entries.size() && entries[end].first == entries[run].first)
            ++end;
        for (size_t i = run; i < end; ++i) {
            if (!entries[i].second)
                continue;
            qsizetype count = 1;
            for (size_t j = i + 1; j < end; ++j) {
                if (entries[j].second && *entries[j].second == *entries[i].second) {
                    entries[j].second = nullptr;
                    ++count;
                }
            }
            if (count > 1)
                repeated.emplace_back(entries[i].second, count);
        }
        run = end;
    }
    std::sort(repeated.begin(), repeated.end(), [](const auto &a, const auto &b) {
        const int c = compareText(*a.first, *b.first);
        return c != 0 ? c < 0 : a.first->reference < b.first->reference;
    });
    display.pump();

    QStringList repeats;
    for (const auto &[element, count] : repeated) {
        const QString text = element->text();
        for (qsizetype k = count; k > 1; --k)
            repeats.append(text);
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
