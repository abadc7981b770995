#include "netconv/sources/reader_support.h"

#include <QHash>

namespace netconv
{

namespace
{

// The fields of a tEDAx line, split at unescaped blanks and tabs: a backslash takes the next
// character as it stands, "\n" and "\t" standing for a line break and a tab. Nothing when the
// line ends in a backslash, which escapes nothing.
std::optional<QStringList> tedaxFields(QStringView line)
{
    QStringList fields;
    QString field;
    bool inField = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        QChar c = line[i];
        if (c == u' ' || c == u'\t') {
            if (inField)
                fields.append(field);
            field.clear();
            inField = false;
            continue;
        }
        if (c == u'\\') {
            if (++i == line.size())
                return std::nullopt;
            c = line[i];
            if (c == u'n')
                c = u'\n';
            else if (c == u't')
                c = u'\t';
        }
        field += c;
        inField = true;
    }
    if (inField)
        fields.append(field);
    return fields;
}

} // namespace

ReadNets readTedax(const LineTable &lines)
{
    // The header "tEDAx v1", then blocks "begin TYPE VERSION ID" ... "end TYPE". Only netlist
    // blocks hold nets: "conn NET REF PIN" connects a pin, "nettag NET KEY VALUE" names a net
    // that may have no pin; a net stands where it is first named, as the format orders nothing.
    // Lines starting "#" are comments; every other block and line is skipped.
    ReadNets result;
    bool header = false;
    qsizetype blockLine = 0; // where the netlist block being read began; 0 outside one
    QString block;           // the type of the block being skipped, "" outside one
    QHash<QString, qsizetype> netAt;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = QStringView(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const std::optional<QStringList> fields = tedaxFields(line);
        if (!fields)
            return failed(i + 1, QStringLiteral("行末の「\\」の後に文字がありません"));
        const QString &command = fields->first();
        if (!header) {
            if (command != u"tEDAx" || fields->size() != 2)
                return failed(i + 1, QStringLiteral("「tEDAx v1」で始まっていません"));
            if (fields->at(1) != u"v1")
                return failed(i + 1,
                              QStringLiteral("tEDAx の版「%1」は読めません").arg(fields->at(1)));
            header = true;
            continue;
        }
        if (blockLine == 0 && block.isEmpty()) {
            if (command != u"begin" || fields->size() < 3)
                return failed(i + 1, QStringLiteral("ブロックの外に「begin」以外の行があります"));
            if (fields->at(1) != u"netlist") {
                block = fields->at(1);
                continue;
            }
            if (fields->at(2) != u"v1")
                return failed(
                    i + 1,
                    QStringLiteral("netlist ブロックの版「%1」は読めません").arg(fields->at(2)));
            blockLine = i + 1;
            netAt.clear();
            continue;
        }
        if (command == u"end") {
            const QString &type = blockLine != 0 ? QStringLiteral("netlist") : block;
            if (fields->value(1) != type)
                return failed(i + 1,
                              QStringLiteral("「begin %1」が「end %1」で閉じていません").arg(type));
            blockLine = 0;
            block.clear();
            continue;
        }
        if (blockLine == 0 || (command != u"conn" && command != u"nettag"))
            continue;
        if (command == u"conn" && fields->size() != 4)
            return failed(i + 1, QStringLiteral("「conn」にネット、部品、ピンの３つがありません"));
        if (command == u"nettag" && fields->size() < 2)
            return failed(i + 1, QStringLiteral("「nettag」にネットがありません"));
        const QString &name = fields->at(1);
        auto at = netAt.constFind(name);
        if (at == netAt.cend()) {
            at = netAt.insert(name, result.nets.size());
            result.nets.append(NET_REC{name, {}});
        }
        if (command == u"conn")
            result.nets[*at].NODE_LIST.append(NetElement{fields->at(2), fields->at(3)});
    }
    if (blockLine != 0)
        return failed(blockLine,
                      QStringLiteral("「begin netlist」が「end netlist」で閉じていません"));
    if (!block.isEmpty())
        return failed(lines.size(), QStringLiteral("「begin %1」が閉じていません").arg(block));
    if (!header)
        return failed(1, QStringLiteral("「tEDAx v1」で始まっていません"));
    return result;
}

ReadNets readGeda(const LineTable &lines)
{
    // A net a line, "NAME REF-PIN REF-PIN ...", split at white space; a line ending in "\" goes
    // on in the next one. An element splits at its first "-".
    ReadNets result;
    bool goesOn = false;
    qsizetype lastLine = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList pieces = words(lines[i]);
        if (pieces.isEmpty() && !goesOn)
            continue;
        const bool continued = goesOn;
        goesOn = !pieces.isEmpty() && pieces.last().endsWith(u'\\');
        if (goesOn) {
            pieces.last().chop(1);
            if (pieces.last().isEmpty())
                pieces.removeLast();
        }
        lastLine = i + 1;
        if (!continued) {
            if (pieces.isEmpty())
                return failed(i + 1, QStringLiteral("ネット名がありません"));
            result.nets.append(NET_REC{pieces.takeFirst(), {}});
        }
        if (const std::optional<QString> reason =
                appendSplit(result.nets.last().NODE_LIST, pieces, u'-'))
            return failed(i + 1, *reason);
    }
    if (goesOn)
        return failed(lastLine, QStringLiteral("「\\」で続くネットが終わっていません"));
    return result;
}

} // namespace netconv
