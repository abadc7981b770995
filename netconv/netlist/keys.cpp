#include "netconv/netlist/keys.h"

#include <algorithm>

namespace netconv
{

namespace
{

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString NUM_GET(const QString &WORD)
{
    for (qsizetype i = WORD.size() - 1; i >= 0; --i) {
        if (!isAsciiDigit(WORD.at(i)))
            return WORD.mid(i + 1);
    }
    return QString();
}

namespace
{

// Writes head, then `zeros` zeros, then digits.
QChar *writeKey(QChar *to, QStringView head, qsizetype zeros, QStringView digits)
{
    to = std::copy(head.begin(), head.end(), to);
    to = std::fill_n(to, zeros, u'0');
    return std::copy(digits.begin(), digits.end(), to);
}

// The digits of a number text without its leading zeros, and the zeros that widen it to four.
std::pair<qsizetype, QStringView> widened(QStringView digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    const QStringView significant = digits.sliced(first);
    return {std::max<qsizetype>(0, 4 - significant.size()), significant};
}

// head, then `zeros` zeros, then digits, packed as packLabelKey packs a key.
qsizetype packKey(QStringView head, qsizetype zeros, QStringView digits, quint64 &packed)
{
    const qsizetype size = head.size() + zeros + digits.size();
    if (size > 8)
        return -1;
    quint64 bytes = 0;
    char16_t units = 0;
    for (const QChar c : head) {
        bytes = bytes << 8 | c.unicode();
        units |= c.unicode();
    }
    for (qsizetype k = 0; k < zeros; ++k)
        bytes = bytes << 8 | u'0';
    for (const QChar c : digits)
        bytes = bytes << 8 | c.unicode();
    if (units >= 0x100)
        return -1;
    packed = size == 0 ? 0 : bytes << (8 * (8 - size));
    return size;
}

// A key made by `write` into a text of its own.
template <typename Write> QString ownKey(QStringView text, Write write)
{
    QString out(text.size() + KEY_GROWTH, Qt::Uninitialized);
    out.truncate(write(text, out.data()) - out.constData());
    return out;
}

} // namespace

QChar *writeFourDigitForm(QStringView text, QChar *to)
{
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return std::copy(text.begin(), text.end(), to);
    }
    if (text.isEmpty())
        return to;
    const auto [zeros, significant] = widened(text);
    return writeKey(to, QStringView(), zeros, significant);
}

QChar *writeLabelKey(QStringView WORD, QChar *to)
{
    qsizetype start = WORD.size();
    while (start > 0 && isAsciiDigit(WORD[start - 1]))
        --start;
    // A word made only of digits has no number after a non-digit and is its own key.
    if (start == 0 || start == WORD.size())
        return std::copy(WORD.begin(), WORD.end(), to);
    const auto [zeros, significant] = widened(WORD.sliced(start));
    return writeKey(to, WORD.first(start), zeros, significant);
}

qsizetype packFourDigitForm(QStringView text, quint64 &packed)
{
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return packKey(text, 0, QStringView(), packed);
    }
    if (text.isEmpty())
        return packKey(QStringView(), 0, QStringView(), packed);
    const auto [zeros, significant] = widened(text);
    return packKey(QStringView(), zeros, significant, packed);
}

qsizetype packLabelKey(QStringView WORD, quint64 &packed)
{
    qsizetype start = WORD.size();
    while (start > 0 && isAsciiDigit(WORD[start - 1]))
        --start;
    if (start == 0 || start == WORD.size())
        return packKey(WORD, 0, QStringView(), packed);
    const auto [zeros, significant] = widened(WORD.sliced(start));
    return packKey(WORD.first(start), zeros, significant, packed);
}

QString fourDigitForm(const QString &text)
{
    return ownKey(text, writeFourDigitForm);
}

QString labelKey(const QString &WORD)
{
    return isOwnKey(WORD) ? WORD : ownKey(WORD, writeLabelKey);
}

bool isOwnKey(QStringView WORD)
{
    return WORD.isEmpty() || !isAsciiDigit(WORD.back());
}

} // namespace netconv
