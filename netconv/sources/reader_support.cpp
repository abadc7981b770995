#include "netconv/sources/reader_support.h"

namespace netconv
{

ReadNets failed(qsizetype line, const QString &reason)
{
    ReadNets result;
    result.fault = ReadFault{line, reason};
    return result;
}

QStringList words(QStringView text)
{
    QStringList pieces;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (space && start >= 0) {
            pieces.append(text.sliced(start, i - start).toString());
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return pieces;
}

std::optional<NetElement> splitAtMark(const QString &element, QChar mark)
{
    const qsizetype at = element.indexOf(mark);
    if (at < 0)
        return std::nullopt;
    return NetElement{element.left(at), element.mid(at + 1)};
}

QString noMark(const QString &element, QChar mark)
{
    return QStringLiteral("ピン区切り「%1」のない要素があります: %2").arg(mark).arg(element);
}

std::optional<QString> appendSplit(NodeList &pins, const QStringList &elements, QChar mark)
{
    for (const QString &element : elements) {
        const std::optional<NetElement> pin = splitAtMark(element, mark);
        if (!pin)
            return noMark(element, mark);
        pins.append(*pin);
    }
    return std::nullopt;
}

QString unclosedList()
{
    return QStringLiteral("「(」が閉じていません");
}

} // namespace netconv
