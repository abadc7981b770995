#include "netconv/netlist/duplicates.h"

#include "netconv/display/display.h"
#include "netconv/netlist/ordering.h"

#include <QHash>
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

// An element of some net, hashed and compared as reference and pin.
struct Entry {
    const NetElement *element;

    friend bool operator==(Entry a, Entry b) { return *a.element == *b.element; }
    friend size_t qHash(Entry e, size_t seed)
    {
        return qHashMulti(seed, e.element->reference, e.element->pin, e.element->malformed);
    }
};

} // namespace

void PINDABURI(Display &display, const NetTable &JOINED_NETS, QString &ERR_LOG)
{
    // The entries are every net's element text followed by a comma, split: a net without
    // elements adds one "", and the final comma adds the "" that sorts first and is never
    // reported. An entry that occurs k times is reported k - 1 times, in the text order of
    // REF-PIN; repeats are equal references with equal pins.
    static const NetElement empty{QString(), QString(), true};
    qsizetype total = 1;
    for (const NET_REC &net : JOINED_NETS)
        total += std::max<qsizetype>(net.NODE_LIST.size(), 1);
    QHash<Entry, qsizetype> seen;
    seen.reserve(total);
    std::vector<const NetElement *> repeated;
    const auto count = [&](const NetElement &element) {
        qsizetype &n = seen[Entry{&element}];
        if (++n == 2)
            repeated.push_back(&element);
    };
    for (const NET_REC &net : JOINED_NETS) {
        if (net.NODE_LIST.isEmpty())
            count(empty);
        for (const NetElement &element : net.NODE_LIST)
            count(element);
    }
    count(empty);
    std::sort(repeated.begin(), repeated.end(), [](const NetElement *a, const NetElement *b) {
        const int c = compareText(*a, *b);
        return c != 0 ? c < 0 : a->reference < b->reference;
    });
    display.pump();

    QStringList repeats;
    for (const NetElement *element : repeated) {
        const QString text = element->text();
        for (qsizetype k = seen.value(Entry{element}); k > 1; --k)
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
