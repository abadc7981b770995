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
    bool afterComment = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed().toString();
        if (line.isEmpty())
            continue;
        // A net head of the source shape holds ";" or "[", which no other format's first line
        // does, so a label such as "*PADS*" or "$CCF" never makes a source another kind.
        const bool sourceHead = line.contains(u';') || line.contains(u'[');
        const QString upper = line.toUpper();
        if (upper == u"$NETS" || upper == u"$PACKAGES")
            return SourceKind::Telesis;
        if (afterComment)
            return SourceKind::Source;
        const QStringView rest = QStringView(line).sliced(qMin<qsizetype>(7, line.size()));
        if (line.startsWith(QStringLiteral("(export")) &&
            (rest.isEmpty() || rest[0].isSpace() || rest[0] == u'('))
            return SourceKind::KiCad;
        const QStringView word = firstWord(upper);
        // "*PADS*", "*PADS-PCB*", "*PADS2000*" ... and "!PADS-POWERPCB-V3.0-MILS!".
        if (!sourceHead && ((word.startsWith(u"*PADS") && word.endsWith(u'*')) ||
                            (word.startsWith(u"!PADS") && word.endsWith(u'!') && word.size() > 5)))
            return SourceKind::Pads;
        if (!sourceHead && firstWord(upper, u'{') == u"$CCF")
            return SourceKind::CR5000;
        if (line == u"(" || line == u"[")
            return SourceKind::Protel;
        // Netlisters head a Telesis or Allegro file with a comment "( ... )": the line after it
        // tells whether the file is one.
        if (line.size() > 1 && line.startsWith(u'(') && line.endsWith(u')') && !sourceHead) {
            afterComment = true;
            continue;
        }
        return SourceKind::Source;
    }
    return SourceKind::Source;
}

} // namespace netconv
