#include "netconv/sources/readers.h"

namespace netconv
{

SourceKind recogniseSource(const QStringList &lines)
{
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QString upper = line.toUpper();
        if (line.startsWith(QStringLiteral("(export")))
            return SourceKind::KiCad;
        if (upper.startsWith(QStringLiteral("*PADS")))
            return SourceKind::Pads;
        if (upper.startsWith(QStringLiteral("$CCF")))
            return SourceKind::CR5000;
        if (upper == u"$NETS" || upper == u"$PACKAGES")
            return SourceKind::Telesis;
        if (line == u"(" || line == u"[")
            return SourceKind::Protel;
        return SourceKind::Source;
    }
    return SourceKind::Source;
}

SourceReader readerFor(SourceKind kind)
{
    switch (kind) {
    case SourceKind::KiCad:
        return readKiCad;
    case SourceKind::CR5000:
        return readCr5000;
    case SourceKind::Allegro:
    case SourceKind::Telesis:
        return readTelesis;
    case SourceKind::Pads:
        return readPads;
    case SourceKind::Protel:
        return readProtel;
    case SourceKind::Auto:
    case SourceKind::Source:
    case SourceKind::HalvoCAD:
    case SourceKind::DkMagic:
        break;
    }
    return nullptr;
}

QString sourceKindTitle(SourceKind kind)
{
    switch (kind) {
    case SourceKind::KiCad:
        return QStringLiteral("KiCad");
    case SourceKind::CR5000:
        return QStringLiteral("CR5000/3000");
    case SourceKind::Allegro:
        return QStringLiteral("Allegro");
    case SourceKind::Telesis:
        return QStringLiteral("Telesis");
    case SourceKind::Pads:
        return QStringLiteral("PADS");
    case SourceKind::Protel:
        return QStringLiteral("Protel");
    case SourceKind::HalvoCAD:
        return QStringLiteral("HalvoCAD");
    case SourceKind::DkMagic:
        return QStringLiteral("DK-Magic");
    case SourceKind::Auto:
    case SourceKind::Source:
        break;
    }
    return QStringLiteral("元ネット");
}

} // namespace netconv
