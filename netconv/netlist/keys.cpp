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

void appendFourDigitForm(QString &out, QStringView text)
{
    qsizetype firstNonZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isAsciiDigit(c)) {
            out += text;
            return;
        }
        if (firstNonZero < 0 && c != u'0')
            firstNonZero = i;
    }
    if (text.isEmpty())
        return;
    const QStringView digits = firstNonZero < 0 ? QStringView() : text.sliced(firstNonZero);
    for (qsizetype pad = 4 - digits.size(); pad > 0; --pad)
        out += u'0';
    out += digits;
}

void appendLabelKey(QString &out, QStringView WORD)
{
    qsizetype start = WORD.size();
    while (start > 0 && isAsciiDigit(WORD[start - 1]))
        --start;
    // A word made only of digits has no number after a non-digit and is its own key.
    if (start == 0 || start == WORD.size()) {
        out += WORD;
        return;
    }
    out += WORD.first(start);
    appendFourDigitForm(out, WORD.sliced(start));
}

QString fourDigitForm(const QString &text)
{
    QString out;
    appendFourDigitForm(out, text);
    return out;
}

QString labelKey(const QString &WORD)
{
    if (WORD.isEmpty() || !isAsciiDigit(WORD.back()))
        return WORD;
    QString out;
    appendLabelKey(out, WORD);
    return out;
}

} // namespace netconv
