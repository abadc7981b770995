#include "netconv/netlist/netlist.h"

namespace netconv
{

QString NetElement::text() const
{
    if (malformed)
        return reference;
    QString t;
    t.reserve(textSize());
    t += reference;
    t += u'-';
    t += pin;
    return t;
}

NetElement sourceElement(QStringView text)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return NetElement{text.toString(), QString(), true};
    return NetElement{text.left(dash).toString(), text.mid(dash + 1).toString(), false};
}

NodeList sourceElements(QStringView text)
{
    NodeList nodes;
    if (text.isEmpty())
        return nodes;
    for (qsizetype start = 0;;) {
        const qsizetype comma = text.indexOf(u',', start);
        nodes.append(sourceElement(text.sliced(start, (comma < 0 ? text.size() : comma) - start)));
        if (comma < 0)
            return nodes;
        start = comma + 1;
    }
}

QString sourceText(const NodeList &nodes)
{
    QString text;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (i > 0)
            text += u',';
        text += nodes[i].text();
    }
    return text;
}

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
