#include "netconv/sources/reader_support.h"

#include <QHash>
#include <QRegularExpression>

namespace netconv
{

namespace
{

// Whether a word looks like a reference designator: letters, then digits, then at most a letter
// ("R1", "Bat1", "U1A").
bool looksLikeReference(const QString &word)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_]+[0-9]+[A-Za-z]?$"));
    return pattern.match(word).hasMatch();
}

// The reference among the words of a component line after its time stamp: footprint, reference
// and value, where the footprint and the value may hold blanks ("M3 Spade Hole J7 8 MHz"). The
// footprint takes the first word. With a blank at the end of the line the value is empty, and the
// last word is the reference when it looks like one (a blank left behind after a value is no
// empty value); otherwise the value takes the last word, and of the words between, the first that
// looks like a designator is the reference, else the second word.
QString referenceOf(const QStringList &fields, bool emptyValue)
{
    if (fields.size() <= 2 || (emptyValue && looksLikeReference(fields.last())))
        return fields.last();
    for (qsizetype i = 1; i + 1 < fields.size(); ++i)
        if (looksLikeReference(fields[i]))
            return fields[i];
    return fields[1];
}

} // namespace

ReadNets readOrcad(const LineTable &lines)
{
    // "( { comment }" opens the file; each component is a block
    // "( STAMP FOOTPRINT REF VALUE" with one line "( PIN NET )" per pin and ")"; ")" ends the
    // file. The depth tells a component line from a pin line, so that names may hold brackets
    // ("Net-(U1--)"). A pin on net "?" is on no net. Comments "{ ... }" may run over lines.
    ReadNets result;
    QHash<QString, qsizetype> netAt;
    int depth = 0;
    bool closed = false;
    qsizetype commentLine = 0; // where an open comment started, 0 outside one
    qsizetype fileLine = 0;
    qsizetype componentLine = 0;
    QString reference;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView rest = QStringView(lines[i]).trimmed();
        while (!rest.isEmpty()) {
            if (commentLine > 0) {
                const qsizetype end = rest.indexOf(u'}');
                if (end < 0)
                    break;
                commentLine = 0;
                rest = rest.sliced(end + 1).trimmed();
                continue;
            }
            if (rest.startsWith(u'{') && depth < 2) {
                commentLine = i + 1;
                rest = rest.sliced(1);
                continue;
            }
            if (closed) {
                if (rest == u"*")
                    break;
                return failed(i + 1, QStringLiteral("最後の「)」の後に余分な内容があります"));
            }
            if (rest.startsWith(u')')) {
                if (depth == 0)
                    return failed(i + 1, QStringLiteral("「)」に合う「(」がありません"));
                closed = --depth == 0;
                rest = rest.sliced(1).trimmed();
                continue;
            }
            if (!rest.startsWith(u'('))
                return failed(i + 1, QStringLiteral("「(」で始まらない行があります"));
            if (depth == 0) {
                depth = 1;
                fileLine = i + 1;
                rest = rest.sliced(1).trimmed();
                continue;
            }
            if (depth == 1) {
                const bool emptyValue = lines[i].size() > 1 && lines[i].back().isSpace() &&
                                        !lines[i].trimmed().endsWith(u'(');
                QStringList fields = words(rest.sliced(1));
                if (fields.size() < 2)
                    return failed(i + 1, QStringLiteral("部品の行に部品番号がありません"));
                fields.removeFirst(); // the time stamp
                reference = referenceOf(fields, emptyValue);
                depth = 2;
                componentLine = i + 1;
                break;
            }
            if (!rest.endsWith(u')'))
                return failed(i + 1, QStringLiteral("ピンの行が「)」で閉じていません"));
            const QStringView inside = rest.sliced(1, rest.size() - 2).trimmed();
            qsizetype blank = 0;
            while (blank < inside.size() && !inside[blank].isSpace())
                ++blank;
            const QString pin = inside.first(blank).toString();
            const QString net = inside.sliced(blank).trimmed().toString();
            if (pin.isEmpty() || net.isEmpty())
                return failed(i + 1,
                              QStringLiteral("ピンの行に「( ピン番号 ネット名 )」がありません"));
            if (net != u"?") {
                auto at = netAt.constFind(net);
                if (at == netAt.cend()) {
                    at = netAt.insert(net, result.nets.size());
                    result.nets.append(NET_REC{net, {}});
                }
                result.nets[*at].NODE_LIST.append(NetElement{reference, pin});
            }
            break;
        }
    }
    if (commentLine > 0)
        return failed(commentLine, QStringLiteral("「{」が「}」で閉じていません"));
    if (depth == 2)
        return failed(componentLine, unclosedList());
    if (depth == 1)
        return failed(fileLine, unclosedList());
    if (!closed)
        return failed(1, QStringLiteral("「(」で始まっていません"));
    return result;
}

} // namespace netconv
