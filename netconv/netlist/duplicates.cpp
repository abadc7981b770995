#include "netconv/netlist/duplicates.h"

#include "netconv/display/display.h"
#include "netconv/netlist/keys.h"
#include "netconv/netlist/ordering.h"

#include <algorithm>

namespace netconv
{

void PINDABURI(Display &display, const NetTable &JOINED_NETS, QString &ERR_LOG)
{
    // Every net's element text followed by a comma: a net without elements adds one "", and the
    // final comma adds the "" that sorts first and is never reported.
    QStringList entries;
    for (const NET_REC &net : JOINED_NETS) {
        if (net.NODE_LIST.isEmpty())
            entries.append(QString());
        else
            entries.append(splitText(net.NODE_LIST, u','));
    }
    entries.append(QString());
    // Equal entries are identical texts, so any correct sort leaves the order the exchange sort
    // leaves.
    std::sort(entries.begin(), entries.end(), keyLess);
    display.pump();

    QString R;
    const QString *current = &entries[0];
    for (qsizetype i = 1; i < entries.size(); ++i) {
        if (entries[i] != *current)
            current = &entries[i];
        else
            R += entries[i] + u',';
    }
    if (R.isEmpty())
        return;
    const QStringList repeats = splitText(R, u',');
    display.message(
        repeatListMessage(QStringLiteral("要素の重複がありました確認ください "), repeats));
    ERR_LOG += QStringLiteral("重複のあるピン") + CRLF;
    for (const QString &entry : repeats)
        ERR_LOG += entry + CRLF;
}

} // namespace netconv
