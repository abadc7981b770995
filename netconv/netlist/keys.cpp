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

// Appends head, then `zeros` zeros, then digits, growing `out` once.
void appendKey(QString &out, QStringView head, qsizetype zeros, QStringView digits)
{
    const qsizetype at = out.size();
    out.resize(at + head.size() + zeros + digits.size());
    QChar *to = out.data() + at;
    to = std::copy(head.begin(), head.end(), to);
    to = std::fill_n(to, zeros, u'0');
    std::copy(digits.begin(), digits.end(), to);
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

} // namespace

void appendFourDigitForm(QString &out, QStringView text)
{
    for (QChar c : text) {
        if (!isAsciiDigit(c)) {
            out += text;
            return;
        }
    }
    if (text.isEmpty())
        return;
    const auto [zeros, significant] = widened(text);
    appendKey(out, QStringView(), zeros, significant);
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
    const auto [zeros, significant] = widened(WORD.sliced(start));
    appendKey(out, WORD.first(start), zeros, significant);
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
