#include "netconv/sources/readers.h"

namespace netconv
{

namespace
{

// Reads the S-expression text as it goes, keeping only the nets: every other list (the design
// header, components, library parts) is stepped over without being built, so the reader's work
// and memory follow the size of the nets.
class Reader
{
public:
    explicit Reader(const QStringList &lines) : m_text(lines.join(u'\n')) {}

    ReadNets read()
    {
        skipSpace();
        const qsizetype rootLine = m_line;
        if (!open() || atomView() != u"export")
            return fail(rootLine, QStringLiteral("「(export」で始まっていません"));
        bool sawNets = false;
        for (;;) {
            skipSpace();
            if (atEnd())
                return fail(rootLine, QStringLiteral("「(」が閉じていません"));
            if (close())
                break;
            const qsizetype line = m_line;
            if (!open()) {
                if (!skipAtom())
                    return m_result;
                continue;
            }
            if (atomView() == u"nets") {
                sawNets = true;
                if (!readNets(line))
                    return m_result;
            } else if (!skipRest(line)) {
                return m_result;
            }
        }
        skipSpace();
        if (!atEnd())
            return fail(m_line, QStringLiteral("最後の「)」の後に余分な内容があります"));
        if (!sawNets)
            return fail(rootLine, QStringLiteral("「(nets」の項がありません"));
        return std::move(m_result);
    }

private:
    ReadNets fail(qsizetype line, const QString &reason)
    {
        if (!m_result.fault)
            m_result.fault = ReadFault{line, reason};
        m_result.nets.clear();
        return m_result;
    }
    bool failed(qsizetype line, const QString &reason)
    {
        fail(line, reason);
        return false;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return m_text.at(m_pos); }
    void skipSpace()
    {
        while (!atEnd() && peek().isSpace()) {
            if (peek() == u'\n')
                ++m_line;
            ++m_pos;
        }
    }
    bool open()
    {
        if (atEnd() || peek() != u'(')
            return false;
        ++m_pos;
        return true;
    }
    bool close()
    {
        if (atEnd() || peek() != u')')
            return false;
        ++m_pos;
        return true;
    }
    static bool endsAtom(QChar c) { return c.isSpace() || c == u'(' || c == u')' || c == u'"'; }

    // The unquoted atom at the current place, or "" (a list's head is never quoted in a netlist).
    QStringView atomView()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (!atEnd() && !endsAtom(peek()))
            ++m_pos;
        return QStringView(m_text).sliced(start, m_pos - start);
    }

    // An atom, quoted or not; nothing after a fault.
    std::optional<QString> atom()
    {
        skipSpace();
        if (atEnd() || peek() != u'"')
            return atomView().toString();
        const qsizetype startLine = m_line;
        ++m_pos;
        QString text;
        for (;;) {
            if (atEnd()) {
                failed(startLine, QStringLiteral("「\"」が閉じていません"));
                return std::nullopt;
            }
            QChar c = m_text.at(m_pos++);
            if (c == u'"')
                return text;
            if (c == u'\n')
                ++m_line;
            if (c == u'\\' && !atEnd()) {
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

    bool skipAtom() { return atom().has_value(); }

    // Steps over the rest of a list whose "(" opened at `line`, nested lists included.
    bool skipRest(qsizetype line)
    {
        QList<qsizetype> opens = {line};
        while (!opens.isEmpty()) {
            skipSpace();
            if (atEnd())
                return failed(opens.last(), QStringLiteral("「(」が閉じていません"));
            if (close()) {
                opens.removeLast();
            } else {
                const qsizetype at = m_line;
                if (open())
                    opens.append(at);
                else if (!skipAtom())
                    return false;
            }
        }
        return true;
    }

    // The value of a list (KEY VALUE ...) after its head, its first atom, into `slot` unless
    // that holds one already; the rest of the list is skipped.
    bool value(qsizetype line, std::optional<QString> &slot)
    {
        skipSpace();
        if (!atEnd() && peek() != u'(' && peek() != u')') {
            std::optional<QString> text = atom();
            if (!text)
                return false;
            if (!slot)
                slot = std::move(text);
        }
        return skipRest(line);
    }

    bool readNets(qsizetype netsLine)
    {
        for (;;) {
            skipSpace();
            if (atEnd())
                return failed(netsLine, QStringLiteral("「(」が閉じていません"));
            if (close())
                return true;
            const qsizetype line = m_line;
            if (!open() || atomView() != u"net")
                return failed(line, QStringLiteral("「(nets」の中に「(net」以外の項があります"));
            if (!readNet(line))
                return false;
        }
    }

    bool readNet(qsizetype netLine)
    {
        std::optional<QString> name;
        NodeList nodes;
        for (;;) {
            skipSpace();
            if (atEnd())
                return failed(netLine, QStringLiteral("「(」が閉じていません"));
            if (close())
                break;
            const qsizetype line = m_line;
            if (!open()) {
                if (!skipAtom())
                    return false;
                continue;
            }
            const QStringView head = atomView();
            if (head == u"name") {
                if (!value(line, name))
                    return false;
            } else if (head == u"node") {
                std::optional<NetElement> node = readNode(line);
                if (!node)
                    return false;
                nodes.append(std::move(*node));
            } else if (!skipRest(line)) {
                return false;
            }
        }
        if (!name)
            return failed(netLine, QStringLiteral("ネットに「(name」がありません"));
        m_result.nets.append(NET_REC{std::move(*name), std::move(nodes)});
        return true;
    }

    std::optional<NetElement> readNode(qsizetype nodeLine)
    {
        std::optional<QString> reference;
        std::optional<QString> pin;
        for (;;) {
            skipSpace();
            if (atEnd()) {
                failed(nodeLine, QStringLiteral("「(」が閉じていません"));
                return std::nullopt;
            }
            if (close())
                break;
            const qsizetype line = m_line;
            if (!open()) {
                if (!skipAtom())
                    return std::nullopt;
                continue;
            }
            const QStringView head = atomView();
            std::optional<QString> *slot = head == u"ref"   ? &reference
                                           : head == u"pin" ? &pin
                                                            : nullptr;
            if (!slot) {
                if (!skipRest(line))
                    return std::nullopt;
                continue;
            }
            if (!value(line, *slot))
                return std::nullopt;
        }
        if (!reference || !pin) {
            failed(nodeLine, QStringLiteral("「(node」に「(ref」か「(pin」がありません"));
            return std::nullopt;
        }
        return NetElement{std::move(*reference), std::move(*pin)};
    }

    const QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    ReadNets m_result;
};

} // namespace

ReadNets readKiCad(const QStringList &lines)
{
    return Reader(lines).read();
}

} // namespace netconv
