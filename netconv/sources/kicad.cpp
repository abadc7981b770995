#include "netconv/sources/readers.h"
#include "netconv/sources/sexpr.h"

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
    explicit Reader(const LineTable &lines) : m_in(lines, SexprLexer::Escapes::Backslash) {}

    ReadNets read()
    {
        ReadNets result;
        if (readExport())
            result.nets = std::move(m_nets);
        else
            result.fault = m_in.fault();
        return result;
    }

private:
    bool readExport()
    {
        m_in.skipSpace();
        const qsizetype rootLine = m_in.line();
        if (!m_in.open() || m_in.bareAtom() != u"export")
            return m_in.fail(rootLine, QStringLiteral("「(export」で始まっていません"));
        bool sawNets = false;
        for (;;) {
            m_in.skipSpace();
            if (m_in.atEnd())
                return m_in.fail(rootLine, unclosedList());
            if (m_in.close())
                break;
            const qsizetype line = m_in.line();
            if (!m_in.open()) {
                if (!m_in.atom())
                    return false;
                continue;
            }
            if (m_in.bareAtom() == u"nets") {
                sawNets = true;
                if (!readNets(line))
                    return false;
            } else if (!m_in.skipRest(line)) {
                return false;
            }
        }
        m_in.skipSpace();
        if (!m_in.atEnd())
            return m_in.fail(m_in.line(), QStringLiteral("最後の「)」の後に余分な内容があります"));
        if (!sawNets)
            return m_in.fail(rootLine, QStringLiteral("「(nets」の項がありません"));
        return true;
    }

    // The value of a list (KEY VALUE ...) after its head, its first atom, into `slot` unless
    // that holds one already; the rest of the list is skipped.
    bool value(qsizetype line, std::optional<QString> &slot)
    {
        m_in.skipSpace();
        if (!m_in.atEnd() && !m_in.atParen()) {
            std::optional<QString> text = m_in.atom();
            if (!text)
                return false;
            if (!slot)
                slot = std::move(text);
        }
        return m_in.skipRest(line);
    }

    bool readNets(qsizetype netsLine)
    {
        for (;;) {
            m_in.skipSpace();
            if (m_in.atEnd())
                return m_in.fail(netsLine, unclosedList());
            if (m_in.close())
                return true;
            const qsizetype line = m_in.line();
            if (!m_in.open() || m_in.bareAtom() != u"net")
                return m_in.fail(line, QStringLiteral("「(nets」の中に「(net」以外の項があります"));
            if (!readNet(line))
                return false;
        }
    }

    bool readNet(qsizetype netLine)
    {
        std::optional<QString> name;
        NodeList nodes;
        for (;;) {
            m_in.skipSpace();
            if (m_in.atEnd())
                return m_in.fail(netLine, unclosedList());
            if (m_in.close())
                break;
            const qsizetype line = m_in.line();
            if (!m_in.open()) {
                if (!m_in.atom())
                    return false;
                continue;
            }
            const QStringView head = m_in.bareAtom();
            if (head == u"name") {
                if (!value(line, name))
                    return false;
            } else if (head == u"node") {
                std::optional<NetElement> node = readNode(line);
                if (!node)
                    return false;
                nodes.append(std::move(*node));
            } else if (!m_in.skipRest(line)) {
                return false;
            }
        }
        if (!name)
            return m_in.fail(netLine, QStringLiteral("ネットに「(name」がありません"));
        m_nets.append(NET_REC{std::move(*name), std::move(nodes)});
        return true;
    }

    std::optional<NetElement> readNode(qsizetype nodeLine)
    {
        std::optional<QString> reference;
        std::optional<QString> pin;
        for (;;) {
            m_in.skipSpace();
            if (m_in.atEnd()) {
                m_in.fail(nodeLine, unclosedList());
                return std::nullopt;
            }
            if (m_in.close())
                break;
            const qsizetype line = m_in.line();
            if (!m_in.open()) {
                if (!m_in.atom())
                    return std::nullopt;
                continue;
            }
            const QStringView head = m_in.bareAtom();
            std::optional<QString> *slot = head == u"ref"   ? &reference
                                           : head == u"pin" ? &pin
                                                            : nullptr;
            if (!slot) {
                if (!m_in.skipRest(line))
                    return std::nullopt;
                continue;
            }
            if (!value(line, *slot))
                return std::nullopt;
        }
        if (!reference || !pin) {
            m_in.fail(nodeLine, QStringLiteral("「(node」に「(ref」か「(pin」がありません"));
            return std::nullopt;
        }
        return NetElement{std::move(*reference), std::move(*pin)};
    }

    SexprLexer m_in;
    NetTable m_nets;
};

} // namespace

ReadNets readKiCad(const LineTable &lines)
{
    return Reader(lines).read();
}

} // namespace netconv
