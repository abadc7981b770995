#pragma once

#include <QString>
#include <algorithm>

namespace netconv
{

// The run of ASCII digits at the end of WORD after its last non-digit; "" when WORD has no
// non-digit at all.
QString NUM_GET(const QString &WORD);

// A text made only of ASCII digits becomes its value with at least four digits (leading zeros
// dropped, then padded: "3" -> "0003", "00000" -> "0000", "12345" -> "12345"); every other text,
// "" included, stays as it is.
QString fourDigitForm(const QString &text);

// The word with its trailing number widened to four digits, so "N9" sorts before "N10".
QString labelKey(const QString &WORD);
// Whether a word is its own key: it does not end in a digit.
bool isOwnKey(QStringView WORD);

// A key is at most this many code units longer than its text ("0" -> "0000").
constexpr qsizetype KEY_GROWTH = 3;

// The same keys written from `to` on, returning their end, so that the keys of many words can
// share one buffer; `to` has room for the text and KEY_GROWTH more.
QChar *writeFourDigitForm(QStringView text, QChar *to);
QChar *writeLabelKey(QStringView WORD, QChar *to);
// A key as bytes, written from `to` on, returning their end: each code unit as UTF-8 writes a
// code point of its value (one byte below 0x80, two below 0x800, three from there), so that keys
// order as their bytes do, byte by byte and then by size.
char *writeKeyBytes(QStringView key, char *to);
// The key of WORD so, into room for keyBytesRoom(WORD) bytes.
char *writeLabelKeyBytes(QStringView WORD, char *to);
qsizetype keyBytesRoom(QStringView WORD);

// The same keys packed, for keys of at most eight code units that are all below 256: the units
// as bytes from the highest byte of `packed` on, zeros after the key's end, so that two keys order
// as their packed forms and then their sizes do. Returns the key's size, or -1 (and `packed`
// unset) for a key that does not fit.
qsizetype packLabelKey(QStringView WORD, quint64 &packed);
qsizetype packFourDigitForm(QStringView text, quint64 &packed);

// Key order: exact comparison by UTF-16 code unit, no case folding and no locale. Keys are
// short, so a plain loop here beats the library's call into its vector comparison.
inline bool keyLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != q[i])
            return p[i] < q[i];
    }
    return a.size() < b.size();
}

} // namespace netconv
