#include "netconv/sources/reader_support.h"

namespace netconv
{

namespace
{

bool separates(QChar c)
{
    return c.isSpace() || c == u',' || c == u';';
}

} // namespace

ReadNets readCalay(const LineTable &lines)
{
    // One statement a net, "/NAME REF(PIN) REF(PIN) ... ;", over as many lines as it takes; the
    // elements stand between blanks or commas. "/NAME;" is a net without pins.
    const QString text = lines.join(u'\n');
    qsizetype pos = 0;
    qsizetype line = 1;
    const auto skipSpace = [&] {
        while (pos < text.size() && (text[pos].isSpace() || text[pos] == u',')) {
            if (text[pos] == u'\n')
                ++line;
            ++pos;
        }
    };
    const auto word = [&] {
        const qsizetype start = pos;
        while (pos < text.size() && !separates(text[pos]))
            ++pos;
        return text.sliced(start, pos - start);
    };

    ReadNets result;
    for (;;) {
        skipSpace();
        if (pos >= text.size())
            break;
        const qsizetype netLine = line;
        if (text[pos] != u'/')
            return failed(line, QStringLiteral("ネットが「/」で始まっていません"));
        ++pos;
        NET_REC net{word(), {}};
        for (;;) {
            skipSpace();
            if (pos >= text.size())
                return failed(netLine, QStringLiteral("ネットが「;」で終わっていません"));
            if (text[pos] == u';') {
                ++pos;
                break;
            }
            const qsizetype elementLine = line;
            const QString element = word();
            const qsizetype open = element.indexOf(u'(');
            if (open <= 0 || !element.endsWith(u')') || element.size() - open < 3)
                return failed(
                    elementLine,
                    QStringLiteral("「REF(PIN)」の形でない要素があります: %1").arg(element));
            net.NODE_LIST.append(
                NetElement{element.left(open), element.mid(open + 1, element.size() - open - 2)});
        }
        result.nets.append(std::move(net));
    }
    return result;
}

} // namespace netconv
