#include "netlist.h"

namespace netconv
{

QStringList splitText(const QString &text, QChar separator)
{
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts);
}

} // namespace netconv
