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

QString TextPool::text(QStringView view)
{
    if (view.isEmpty())
        return QString();
    const auto found = m_texts.constFind(view);
    if (found != m_texts.cend())
        return found.value();
    QString text = view.toString();
    m_texts.insert(QStringView(text), text);
    return text;
}

NetElement sourceElement(QStringView text, TextPool *pool)
{
    const auto make = [pool](QStringView part) {
        return pool ? pool->text(part) : part.toString();
    };
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return NetElement{make(text), QString(), true};
    return NetElement{make(text.first(dash)), make(text.sliced(dash + 1)), false};
}

NodeList sourceElements(QStringView text, TextPool *pool)
{
    NodeList nodes;
    if (text.isEmpty())
        return nodes;
    nodes.reserve(text.count(u',') + 1);
    for (qsizetype start = 0;;) {
        const qsizetype comma = text.indexOf(u',', start);
        nodes.append(
            sourceElement(text.sliced(start, (comma < 0 ? text.size() : comma) - start), pool));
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
    // One pass in place: replacing the pattern moves the rest of the text at every match, which
    // on a message of thousands of lines takes seconds.
    const qsizetype first = text.indexOf(CRLF);
    if (first < 0)
        return text;
    QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype out = first;
    for (qsizetype i = first; i < size; ++i) {
        if (!(data[i] == u'\r' && i + 1 < size && data[i + 1] == u'\n'))
            data[out++] = data[i];
    }
    text.truncate(out);
    return text;
}

QStringList splitText(const QString &text, QChar separator)
{
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts);
}

} // namespace netconv
