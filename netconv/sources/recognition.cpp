#include "netconv/sources/readers.h"

namespace netconv
{

namespace
{

// The first word of a line, up to white space or `stop`.
QStringView firstWord(QStringView line, QChar stop = QChar())
{
    qsizetype end = 0;
    while (end < line.size() && !line[end].isSpace() && line[end] != stop)
        ++end;
    return line.first(end);
}

} // namespace

SourceKind recogniseSource(const LineTable &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed().toString();
        if (line.isEmpty())
            continue;
        // A net head of the source shape holds ";" or "[", which no other format's first line
        // does, so a label such as "*PADS*" or "$CCF" never makes a source another kind.
        const bool sourceHead = line.contains(u';') || line.contains(u'[');
        const QString upper = line.toUpper();
        const QStringView rest = QStringView(line).sliced(qMin<qsizetype>(7, line.size()));
        if (line.startsWith(QStringLiteral("(export")) &&
            (rest.isEmpty() || rest[0].isSpace() || rest[0] == u'('))
            return SourceKind::KiCad;
        const QStringView word = firstWord(upper);
        if (!sourceHead && word.startsWith(u"*PADS") && word.endsWith(u'*'))
            return SourceKind::Pads;
        if (!sourceHead && firstWord(upper, u'{') == u"$CCF")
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
