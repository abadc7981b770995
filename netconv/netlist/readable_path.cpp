#include "netconv/netlist/readable_path.h"

#include "netconv/files/local_path.h"
#include "netconv/netlist/cp932.h"

#include <QList>
#include <QStringList>
#include <algorithm>

namespace netconv
{

QString readablePath(const QString &path)
{
    if (!hasUndecodedBytes(path))
        return path;
    QStringList shown;
    // 0x2F is never part of a CP932 character, so the components split the same either way.
    for (const QByteArray &component : localBytesFromPath(path).split('/')) {
        const QString decoded = pathFromLocalBytes(component);
        bool ok = false;
        const QString cp932 = decodeCp932(component, &ok);
        // A name that decodes only into control or private-use characters (0x80, 0xFD..0xFF
        // alone) is no more readable as CP932 than as bytes.
        ok = ok && std::none_of(cp932.cbegin(), cp932.cend(), [](QChar c) {
                 return c.category() == QChar::Other_Control ||
                        c.category() == QChar::Other_PrivateUse;
             });
        if (!hasUndecodedBytes(decoded)) {
            shown.append(decoded);
        } else if (ok) {
            shown.append(cp932);
        } else {
            QString escaped;
            for (qsizetype i = 0; i < decoded.size(); ++i) {
                if (isUndecodedByte(decoded, i))
                    escaped += QStringLiteral("\\x%1").arg(decoded[i].unicode() - 0xDC00, 2, 16,
                                                           QChar(u'0'));
                else
                    escaped += decoded[i];
            }
            shown.append(escaped);
        }
    }
    return shown.join(u'/');
}

} // namespace netconv
