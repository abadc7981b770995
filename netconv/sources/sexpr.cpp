#include "netconv/sources/sexpr.h"

namespace netconv
{

namespace
{

bool endsAtom(QChar c)
{
    return c.isSpace() || c == u'(' || c == u')' || c == u'"';
}

} // namespace

SexprLexer::SexprLexer(const LineTable &lines, Escapes escapes)
    : m_text(lines.join(u'\n')), m_escapes(escapes)
{
}

void SexprLexer::skipSpace()
{
    while (!atEnd() && peek().isSpace()) {
        if (peek() == u'\n')
            ++m_line;
        ++m_pos;
    }
}

bool SexprLexer::open()
{
    if (atEnd() || peek() != u'(')
        return false;
    ++m_pos;
    return true;
}

bool SexprLexer::close()
{
    if (atEnd() || peek() != u')')
        return false;
    ++m_pos;
    return true;
}

QStringView SexprLexer::bareAtom()
{
    skipSpace();
    const qsizetype start = m_pos;
    while (!atEnd() && !endsAtom(peek()))
        ++m_pos;
    return QStringView(m_text).sliced(start, m_pos - start);
}

// At a "%" of an EDIF string: the codes up to the next "%" as characters, when the text there
// is decimal codes between blanks; otherwise nothing is taken and the "%" stands for itself
// ("100%" in a value).
bool SexprLexer::percentEscape(QString &text)
{
    qsizetype end = m_pos + 1;
    QString decoded;
    bool any = false;
    for (;;) {
        while (end < m_text.size() && m_text.at(end).isSpace() && m_text.at(end) != u'\n')
            ++end;
        if (end >= m_text.size())
            return false;
        if (m_text.at(end) == u'%')
            break;
        const qsizetype start = end;
        while (end < m_text.size() && m_text.at(end).isDigit())
            ++end;
        bool ok = false;
        const uint code = QStringView(m_text).sliced(start, end - start).toUInt(&ok);
        if (!ok || code == 0 || code > 0x10FFFF || QChar::isSurrogate(code))
            return false;
        decoded += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        any = true;
    }
    if (!any)
        return false;
    text += decoded;
    m_pos = end + 1;
    return true;
}

std::optional<QString> SexprLexer::atom()
{
    skipSpace();
    if (!atQuote())
        return bareAtom().toString();
    const qsizetype startLine = m_line;
    ++m_pos;
    QString text;
    for (;;) {
        if (atEnd()) {
            fail(startLine, QStringLiteral("「\"」が閉じていません"));
            return std::nullopt;
        }
        if (m_escapes == Escapes::Percent && peek() == u'%' && percentEscape(text))
            continue;
        QChar c = m_text.at(m_pos++);
        if (c == u'"')
            return text;
        if (c == u'\n')
            ++m_line;
        if (m_escapes == Escapes::Backslash && c == u'\\' && !atEnd()) {
            c = m_text.at(m_pos++);
            switch (c.unicode()) {
            case u'n':
                c = u'\n';
                break;
            case u't':
                c = u'\t';
                break;
            case u'r':
                c = u'\r';
                break;
            case u'\n':
                ++m_line;
                break;
            default:
                break; // \" \\ and any other escaped character stand for themselves
            }
        }
        text += c;
    }
}

bool SexprLexer::skipRest(qsizetype openLine)
{
    QList<qsizetype> opens = {openLine};
    while (!opens.isEmpty()) {
        skipSpace();
        if (atEnd())
            return fail(opens.last(), unclosedList());
        if (close()) {
            opens.removeLast();
        } else {
            const qsizetype at = m_line;
            if (open())
                opens.append(at);
            else if (!atom())
                return false;
        }
    }
    return true;
}

bool SexprLexer::fail(qsizetype line, const QString &reason)
{
    if (!m_fault)
        m_fault = ReadFault{line, reason};
    return false;
}

} // namespace netconv
