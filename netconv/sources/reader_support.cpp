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
    forEachWord(text, [&pieces](QStringView word) {
        pieces.append(word.toString());
        return true;
    });
    return pieces;
}

QString noMark(const QString &element, QChar mark)
{
    return QStringLiteral("ピン区切り「%1」のない要素があります: %2").arg(mark).arg(element);
}

std::optional<QString> appendSplit(NodeList &pins, QStringView element, QChar mark)
{
    const qsizetype at = element.indexOf(mark);
    if (at < 0)
        return noMark(element.toString(), mark);
    pins.append(ElementView{element.first(at), element.sliced(at + 1), false});
    return std::nullopt;
}

std::optional<QString> appendSplit(NodeList &pins, const QStringList &elements, QChar mark)
{
    for (const QString &element : elements)
        if (std::optional<QString> reason = appendSplit(pins, QStringView(element), mark))
            return reason;
    return std::nullopt;
}

QString unclosedList()
{
    return QStringLiteral("「(」が閉じていません");
}

} // namespace netconv
