#include "netconv/netlist/duplicates.h"

#include "netconv/display/display.h"
#include "netconv/netlist/ordering.h"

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
    // Every net's element text followed by a comma, split: a net without elements adds one "",
    // and the final comma adds the "" that sorts first and is never reported. Repeats are equal
    // references with equal pins; they are listed in the text order of REF-PIN.
    static const NetElement empty{QString(), QString(), true};
    std::vector<const NetElement *> entries;
    for (const NET_REC &net : JOINED_NETS) {
        if (net.NODE_LIST.isEmpty())
            entries.push_back(&empty);
        for (const NetElement &element : net.NODE_LIST)
            entries.push_back(&element);
    }
    entries.push_back(&empty);
    std::sort(entries.begin(), entries.end(), [](const NetElement *a, const NetElement *b) {
        const int c = compareText(*a, *b);
        return c != 0 ? c < 0 : a->reference < b->reference;
    });
    display.pump();

    QStringList repeats;
    const NetElement *current = entries[0];
    for (size_t i = 1; i < entries.size(); ++i) {
        if (*entries[i] != *current)
            current = entries[i];
        else
            repeats.append(entries[i]->text());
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
