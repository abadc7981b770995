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

// The digits of a number text without its leading zeros, and the zeros that widen it to four.
std::pair<qsizetype, QStringView> widened(QStringView digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    const QStringView significant = digits.sliced(first);
    return {std::max<qsizetype>(0, 4 - significant.size()), significant};
}

// make(head, zeros, digits) for the key of WORD: its head, the zeros that widen its trailing number
// and the number's significant digits; WORD itself with neither when it is its own key or
// only digits (a word made only of digits has no number after a non-digit).
template <typename Make> auto withLabelKey(QStringView WORD, Make make)
{
    qsizetype start = WORD.size();
    while (start > 0 && isAsciiDigit(WORD[start - 1]))
        --start;
    if (start == 0 || start == WORD.size())
        return make(WORD, 0, QStringView());
    const auto [zeros, significant] = widened(WORD.sliced(start));
    return make(WORD.first(start), zeros, significant);
}

// Writes head, then `zeros` zeros, then digits.
QChar *writeKey(QChar *to, QStringView head, qsizetype zeros, QStringView digits)
{
    to = std::copy(head.begin(), head.end(), to);
    to = std::fill_n(to, zeros, u'0');
    return std::copy(digits.begin(), digits.end(), to);
}

} // namespace

char *writeKeyBytes(QStringView key, char *to)
{
    for (const QChar c : key) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            *to++ = char(unit);
        } else if (unit < 0x800) {
            *to++ = char(0xC0 | unit >> 6);
            *to++ = char(0x80 | (unit & 0x3F));
        } else {
            *to++ = char(0xE0 | unit >> 12);
            *to++ = char(0x80 | (unit >> 6 & 0x3F));
            *to++ = char(0x80 | (unit & 0x3F));
        }
    }
    return to;
}

namespace
{

// The same as bytes (digits are ASCII).
char *writeBytes(char *to, QStringView head, qsizetype zeros, QStringView digits)
{
    to = writeKeyBytes(head, to);
    to = std::fill_n(to, zeros, '0');
    for (const QChar c : digits)
        *to++ = char(c.unicode());
    return to;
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
    return withLabelKey(WORD, [&](QStringView head, qsizetype zeros, QStringView digits) {
        return writeKey(to, head, zeros, digits);
    });
}

char *writeLabelKeyBytes(QStringView WORD, char *to)
{
    return withLabelKey(WORD, [&](QStringView head, qsizetype zeros, QStringView digits) {
        return writeBytes(to, head, zeros, digits);
    });
}

qsizetype keyBytesRoom(QStringView WORD)
{
    qsizetype room = WORD.size() + KEY_GROWTH;
    for (const QChar c : WORD)
        room += (c.unicode() >= 0x80) + (c.unicode() >= 0x800);
    return room;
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
    return withLabelKey(WORD, [&](QStringView head, qsizetype zeros, QStringView digits) {
        return packKey(head, zeros, digits, packed);
    });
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
