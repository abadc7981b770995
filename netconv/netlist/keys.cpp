#include "netconv/netlist/keys.h"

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

QString fourDigitForm(const QString &text)
{
    if (text.isEmpty())
        return text;
    qsizetype firstNonZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isAsciiDigit(c))
            return text;
        if (firstNonZero < 0 && c != u'0')
            firstNonZero = i;
    }
    const QString digits = firstNonZero < 0 ? QString() : text.mid(firstNonZero);
    return digits.size() >= 4 ? digits : QString(4 - digits.size(), u'0') + digits;
}

QString labelKey(const QString &WORD)
{
    const QString number = NUM_GET(WORD);
    if (number.isEmpty())
        return WORD;
    return WORD.left(WORD.size() - number.size()) + fourDigitForm(number);
}

} // namespace netconv
