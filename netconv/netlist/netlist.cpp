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
    size_t slot = size_t(view.size());
    for (QChar c : view)
        slot = slot * 31 + c.unicode();
    QString &recent = m_recent[slot % m_recent.size()];
    if (recent == view)
        return recent;
    const auto found = m_texts.constFind(view);
    if (found != m_texts.cend()) {
        recent = found.value();
        return recent;
    }
    QString text = view.toString();
    m_texts.insert(QStringView(text), text);
    recent = text;
    return text;
}

namespace
{

// The element of `text` whose first "-" is at `dash`, -1 for none.
NetElement splitElement(QStringView text, qsizetype dash, TextPool *pool)
{
    const auto make = [pool](QStringView part) {
        return pool ? pool->text(part) : part.toString();
    };
    if (dash < 0)
        return NetElement{make(text), QString(), true};
    return NetElement{make(text.first(dash)), make(text.sliced(dash + 1)), false};
}

} // namespace

NetElement sourceElement(QStringView text, TextPool *pool)
{
    return splitElement(text, text.indexOf(u'-'), pool);
}

NodeList sourceElements(QStringView text, TextPool *pool)
{
    NodeList nodes;
    if (text.isEmpty())
        return nodes;
    nodes.reserve(text.count(u',') + 1);
    // One pass finds each piece's end and its first "-".
    qsizetype start = 0;
    qsizetype dash = -1;
    for (qsizetype i = 0;; ++i) {
        if (i == text.size() || text[i] == u',') {
            nodes.append(splitElement(text.sliced(start, i - start), dash, pool));
            if (i == text.size())
                return nodes;
            start = i + 1;
            dash = -1;
        } else if (dash < 0 && text[i] == u'-') {
            dash = i - start;
        }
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
