#include "netconv/sources/reader_support.h"

#include <QRegularExpression>
#include <algorithm>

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

// Whether a line holds none of the marks that the other formats' first lines hold.
bool unmarked(const QString &line)
{
    static const QString marks = QStringLiteral(";[],\"");
    static const QString heads = QStringLiteral("$*!(#'");
    return std::none_of(line.cbegin(), line.cend(), [](QChar c) { return marks.contains(c); }) &&
           !heads.contains(line.front());
}

// A line of a gEDA PCB netlist: a net name, then elements REF-PIN (the last one may end in
// "\"), and nothing that the other formats mark their first lines with.
bool gedaLine(const QString &line)
{
    if (!unmarked(line))
        return false;
    QStringList pieces = words(line);
    if (pieces.last().endsWith(u'\\')) {
        pieces.last().chop(1);
        if (pieces.last().isEmpty())
            pieces.removeLast();
        if (pieces.size() == 1)
            return true;
    }
    return pieces.size() >= 2 &&
           std::all_of(pieces.cbegin() + 1, pieces.cend(), [](const QString &element) {
               return element.indexOf(u'-') > 0 && !element.contains(u'(') &&
                      !element.contains(u')');
           });
}

// OrCAD PCB II opens with "(" and a comment "{ ... }"; a source-shape head would hold ";" or
// "[" after the comment.
bool isOrcadHead(QStringView line)
{
    if (!line.startsWith(u'(') || !line.sliced(1).trimmed().startsWith(u'{'))
        return false;
    const qsizetype close = line.indexOf(u'}');
    const QStringView after = close < 0 ? QStringView() : line.sliced(close + 1);
    return !after.contains(u';') && !after.contains(u'[');
}

// A Calay net "/NAME REF(PIN) ...": the second word is an element "REF(PIN)", which no
// source-shape head starting with "/" holds before its ";".
bool isCalayHead(QStringView line)
{
    static const QRegularExpression element(QStringLiteral("^[^(;,\\[\\]]+\\([^()]+\\)[;,]?$"));
    if (!line.startsWith(u'/'))
        return false;
    const QStringList parts = words(line);
    return parts.size() >= 2 && !parts[0].contains(u';') && element.match(parts[1]).hasMatch();
}

// The kind that a file's first line (trimmed, not empty) shows; Source for none.
SourceKind kindOfFirstLine(const QString &line)
{
    // A net head of the source shape holds ";" or "[", which no other format's first line
    // does, so a label such as "*PADS*" or "$CCF" never makes a source another kind.
    const bool sourceHead = line.contains(u';') || line.contains(u'[');
    const QString upper = line.toUpper();
    if (upper == u"$NETS" || upper == u"$PACKAGES")
        return SourceKind::Telesis;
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
    if (line == u"(" || line == u"[" || upper.startsWith(QStringLiteral("PROTEL NETLIST")))
        return SourceKind::Protel;
    if (isOrcadHead(line))
        return SourceKind::Orcad;
    if (!sourceHead && upper.startsWith(u"(EDIF") &&
        (upper.size() == 5 || upper[5].isSpace() || upper[5] == u'('))
        return SourceKind::Edif;
    if (!sourceHead && firstWord(line) == u"tEDAx")
        return SourceKind::Tedax;
    if (isCalayHead(line))
        return SourceKind::Calay;
    if (gedaLine(line))
        return SourceKind::Geda;
    return SourceKind::Source;
}

// The kind whose files may begin with lines such as this one, which do not tell the kind alone:
// "( ... )" heads Telesis and Allegro files that netlisters wrote, "#" is a tEDAx comment, and a
// net name alone is a net without pins in a gEDA PCB netlist.
std::optional<SourceKind> commentedKind(const QString &line)
{
    if (line.size() > 1 && line.startsWith(u'(') && line.endsWith(u')') && !line.contains(u';') &&
        !line.contains(u'['))
        return SourceKind::Telesis;
    if (line.startsWith(u'#'))
        return SourceKind::Tedax;
    if (unmarked(line) && words(line).size() == 1)
        return SourceKind::Geda;
    return std::nullopt;
}

} // namespace

SourceKind recogniseSource(const LineTable &lines)
{
    // After a comment line only the kind that allows it can follow.
    std::optional<SourceKind> commented;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed().toString();
        if (line.isEmpty())
            continue;
        const SourceKind kind = kindOfFirstLine(line);
        if (commented) {
            if (kind == *commented)
                return kind;
            if (commentedKind(line) == commented)
                continue;
            return SourceKind::Source;
        }
        if (kind != SourceKind::Source)
            return kind;
        commented = commentedKind(line);
        if (!commented)
            return SourceKind::Source;
    }
    return SourceKind::Source;
}

} // namespace netconv
