#include "netconv/sources/readers.h"

namespace netconv
{

namespace
{

// Deeper nesting than this is no netlist; refusing it keeps the reader off the end of the stack.
constexpr int DEPTH_LIMIT = 200;

// One S-expression: an atom, or a list of them; `line` is where it starts.
struct Sexp {
    bool isList = false;
    QString atom;
    QList<Sexp> items;
    qsizetype line = 0;

    // The list's head atom, "" for an atom or an empty list.
    QString head() const
    {
        return isList && !items.isEmpty() && !items[0].isList ? items[0].atom : QString();
    }
    // The first child list headed by `name`.
    const Sexp *child(const QString &name) const
    {
        for (const Sexp &item : items)
            if (item.head() == name)
                return &item;
        return nullptr;
    }
    // The atom that follows `name` in the child list headed by it: (name VALUE).
    std::optional<QString> value(const QString &name) const
    {
        const Sexp *c = child(name);
        if (!c || c->items.size() < 2 || c->items[1].isList)
            return std::nullopt;
        return c->items[1].atom;
    }
};

class Parser
{
public:
    explicit Parser(const QStringList &lines) : m_text(lines.join(u'\n')) {}

    std::optional<Sexp> document()
    {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != u'(')
            return fail(QStringLiteral("「(export」で始まっていません"));
        std::optional<Sexp> root = list(0);
        if (!root)
            return std::nullopt;
        skipSpace();
        if (m_pos < m_text.size())
            return fail(QStringLiteral("最後の「)」の後に余分な内容があります"));
        return root;
    }

    ReadFault fault() const { return m_fault; }

private:
    std::nullopt_t fail(const QString &reason)
    {
        m_fault = ReadFault{m_line, reason};
        return std::nullopt;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) {
            if (m_text[m_pos] == u'\n')
                ++m_line;
            ++m_pos;
        }
    }

    // At "(": the list up to its ")".
    std::optional<Sexp> list(int depth)
    {
        if (depth >= DEPTH_LIMIT)
            return fail(QStringLiteral("括弧の入れ子が深すぎます"));
        Sexp result;
        result.isList = true;
        result.line = m_line;
        ++m_pos;
        for (;;) {
            skipSpace();
            if (m_pos >= m_text.size()) {
                m_line = result.line;
                return fail(QStringLiteral("「(」が閉じていません"));
            }
            const QChar c = m_text[m_pos];
            if (c == u')') {
                ++m_pos;
                return result;
            }
            std::optional<Sexp> item = c == u'(' ? list(depth + 1) : atom();
            if (!item)
                return std::nullopt;
            result.items.append(std::move(*item));
        }
    }

    std::optional<Sexp> atom()
    {
        Sexp result;
        result.line = m_line;
        if (m_text[m_pos] != u'"') {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && !m_text[m_pos].isSpace() && m_text[m_pos] != u'(' &&
                   m_text[m_pos] != u')' && m_text[m_pos] != u'"')
                ++m_pos;
            result.atom = m_text.sliced(start, m_pos - start);
            return result;
        }
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size()) {
                m_line = result.line;
                return fail(QStringLiteral("「\"」が閉じていません"));
            }
            QChar c = m_text[m_pos++];
            if (c == u'"')
                return result;
            if (c == u'\n')
                ++m_line;
            if (c == u'\\' && m_pos < m_text.size()) {
                c = m_text[m_pos++];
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
            result.atom += c;
        }
    }

    QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    ReadFault m_fault;
};

} // namespace

ReadNets readKiCad(const QStringList &lines)
{
    ReadNets result;
    Parser parser(lines);
    const std::optional<Sexp> root = parser.document();
    if (!root) {
        result.fault = parser.fault();
        return result;
    }
    if (root->head() != u"export") {
        result.fault = ReadFault{root->line, QStringLiteral("「(export」で始まっていません")};
        return result;
    }
    const Sexp *nets = root->child(QStringLiteral("nets"));
    if (!nets) {
        result.fault = ReadFault{root->line, QStringLiteral("「(nets」の項がありません")};
        return result;
    }
    for (qsizetype i = 1; i < nets->items.size(); ++i) {
        const Sexp &net = nets->items[i];
        if (net.head() != u"net") {
            result.fault =
                ReadFault{net.line, QStringLiteral("「(nets」の中に「(net」以外の項があります")};
            return result;
        }
        const std::optional<QString> name = net.value(QStringLiteral("name"));
        if (!name) {
            result.fault = ReadFault{net.line, QStringLiteral("ネットに「(name」がありません")};
            return result;
        }
        NET_REC source{*name, {}};
        for (const Sexp &node : net.items) {
            if (node.head() != u"node")
                continue;
            const std::optional<QString> ref = node.value(QStringLiteral("ref"));
            const std::optional<QString> pin = node.value(QStringLiteral("pin"));
            if (!ref || !pin) {
                result.fault = ReadFault{
                    node.line, QStringLiteral("「(node」に「(ref」か「(pin」がありません")};
                return result;
            }
            source.NODE_LIST.append(NetElement{*ref, *pin});
        }
        result.nets.append(std::move(source));
    }
    return result;
}

} // namespace netconv
