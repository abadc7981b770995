#include "netconv/netlist/netlist.h"

namespace netconv
{

QString withLfLineEnds(QString text)
{
    return text.replace(CRLF, QStringLiteral("\n"));
}

QStringList splitText(const QString &text, QChar separator)
{
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts);
}

} // namespace netconv
