#include "netconv/netlist/keys.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string_view>

using namespace netconv;
using namespace std::literals;

namespace
{

struct KeyCase {
    const char16_t *word;
    const char16_t *numGet;
    const char16_t *key;
};

const KeyCase keyCases[] = {
    {u"N12", u"12", u"N0012"},
    {u"U7", u"7", u"U0007"},
    {u"R103", u"103", u"R0103"},
    {u"C12345", u"12345", u"C12345"},
    {u"D007", u"007", u"D0007"},
    {u"X00000", u"00000", u"X0000"},
    {u"GND", u"", u"GND"},
    {u"A1B", u"", u"A1B"},
    {u"123", u"", u"123"},
    {u"", u"", u""},
    {u"N１２", u"", u"N１２"}, // full-width digits are not digits
    {u"ＶＣＣ1", u"1", u"ＶＣＣ0001"},
};

} // namespace

TEST(Keys, NumGetAndLabelKey)
{
    for (const KeyCase &c : keyCases) {
        const QString word = QString::fromUtf16(c.word);
        EXPECT_EQ(NUM_GET(word), QString::fromUtf16(c.numGet)) << word.toStdString();
        EXPECT_EQ(labelKey(word), QString::fromUtf16(c.key)) << word.toStdString();
    }
}

TEST(Keys, FourDigitForm)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"3", u"0003"},
        {u"12", u"0012"},
        {u"A1", u"A1"},
        {u"1A", u"1A"},
        {u"", u""},
        {u"0", u"0000"},
        {u"00000", u"0000"},
        {u"02", u"0002"},
        {u"12345", u"12345"},
        {u"-3", u"-3"},
        {u"1.5", u"1.5"},
        {u"１", u"１"},
        // Long digit runs stay exact: no floating-point rounding.
        {u"0012345678901234567890", u"12345678901234567890"},
    };
    for (const auto &[text, form] : cases)
        EXPECT_EQ(fourDigitForm(QString::fromUtf16(text)), QString::fromUtf16(form))
            << QString::fromUtf16(text).toStdString();
}

TEST(Keys, OrderIsByCodeUnitWithoutLocale)
{
    // Plain digit labels keep their text as key: 10, 100, 9.
    EXPECT_TRUE(keyLess(labelKey(QStringLiteral("10")), labelKey(QStringLiteral("100"))));
    EXPECT_TRUE(keyLess(labelKey(QStringLiteral("100")), labelKey(QStringLiteral("9"))));
    EXPECT_EQ(labelKey(QStringLiteral("N1")), labelKey(QStringLiteral("N01")));
    const QStringList ascending = {QStringLiteral("0012"), QStringLiteral("1A"),
                                   QStringLiteral("A1"),   QStringLiteral("VCC"),
                                   QStringLiteral("a1"),   QStringLiteral("vcc")};
    for (qsizetype i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_TRUE(keyLess(ascending[i], ascending[i + 1])) << i;
        EXPECT_FALSE(keyLess(ascending[i + 1], ascending[i])) << i;
    }
    EXPECT_TRUE(keyLess(QStringLiteral("N"), QStringLiteral("N0")));
    // Five-digit keys compare as text against four-digit ones.
    EXPECT_TRUE(keyLess(labelKey(QStringLiteral("N10000")), labelKey(QStringLiteral("N9999"))));
    // Outside ASCII: by UTF-16 code unit, so U+FF21 (Ａ) sorts after U+3042 (あ).
    EXPECT_TRUE(keyLess(QStringLiteral("あ"), QStringLiteral("Ａ")));
    EXPECT_FALSE(keyLess(QStringLiteral("x"), QStringLiteral("x")));
}

// Packed keys order as their texts do, and a key packs only when it has at most eight code units,
// all below 256: words whose keys fit, end at and after eight units, hold a zero, a unit of 255 or
// 256, and those that are digits only (a pin's four-digit form).
TEST(Keys, PackedKeysOrderAsTheirTexts)
{
    const struct {
        std::u16string_view word;
        qsizetype labelKeySize; // -1: does not fit
        qsizetype fourDigitSize;
    } cases[] = {
        {u""sv, 0, 0},
        {u"U1"sv, 5, 2},
        {u"U01"sv, 5, 3},
        {u"U"sv, 1, 1},
        {u"U\0"sv, 2, 2},
        {u"U\0"
         "1"sv,
         6, 3},
        {u"R149022"sv, 7, 7},
        {u"RN12345"sv, 7, 7},
        {u"ABCDEFG1"sv, -1, 8},
        {u"ABCD1234"sv, 8, 8},
        {u"ABCDEFGH"sv, 8, 8},
        {u"ABCDEFG12"sv, -1, -1},
        {u"ABCDEFGHI"sv, -1, -1},
        {u"\u00FF1"sv, 5, 2},
        {u"\u01001"sv, -1, -1},
        {u"7"sv, 1, 4},
        {u"00000"sv, 5, 4},
        {u"123456789"sv, -1, -1},
        {u"12345678"sv, 8, 8},
        {u"-3"sv, 5, 2},
    };
    struct Packed {
        QString key;
        quint64 head;
        qsizetype size;
    };
    for (const bool pin : {false, true}) {
        std::vector<Packed> fitting;
        for (const auto &c : cases) {
            const QString word = QString::fromUtf16(c.word.data(), qsizetype(c.word.size()));
            const QString key = pin ? fourDigitForm(word) : labelKey(word);
            quint64 head = 0;
            const qsizetype size = pin ? packFourDigitForm(word, head) : packLabelKey(word, head);
            const qsizetype expected = pin ? c.fourDigitSize : c.labelKeySize;
            ASSERT_EQ(size, expected < 0 ? -1 : expected) << word.toStdString() << pin;
            if (size >= 0) {
                EXPECT_EQ(size, key.size()) << word.toStdString();
                fitting.push_back({key, head, size});
            }
        }
        for (const Packed &a : fitting) {
            for (const Packed &b : fitting) {
                const bool packedLess = a.head != b.head ? a.head < b.head : a.size < b.size;
                EXPECT_EQ(packedLess, keyLess(a.key, b.key))
                    << a.key.toStdString() << " " << b.key.toStdString();
            }
        }
    }
}

// Keys written as bytes order as their texts do, whatever their code units: below and from
// 0x80 and 0x800, the highest, surrogates taken alone, zeros inside and at the end, keys that
// are the beginning of others; a label's key as bytes is its key, widened number included, in
// no more than keyBytesRoom bytes.
TEST(Keys, KeyBytesOrderAsTheirTexts)
{
    QList<QString> words;
    for (const std::u16string_view w : {u""sv,
                                        u"A"sv,
                                        u"A\0"sv,
                                        u"A\0B"sv,
                                        u"AB"sv,
                                        u"\u007F"sv,
                                        u"\u0080"sv,
                                        u"\u00FF"sv,
                                        u"\u0100"sv,
                                        u"\u07FF"sv,
                                        u"\u0800"sv,
                                        u"\u0801"sv,
                                        u"\uFFFF"sv,
                                        u"\uFFFFA"sv,
                                        u"電源"sv,
                                        u"電源1"sv,
                                        u"/入出力/TX9"sv,
                                        u"N1"sv,
                                        u"N01"sv,
                                        u"N9"sv,
                                        u"N10"sv,
                                        u"ＶＣＣ1"sv,
                                        u"Net-(R1-Pad2)"sv,
                                        u"\u00E91"sv,
                                        u"123"sv,
                                        u"X00000"sv})
        words.append(QString::fromUtf16(w.data(), qsizetype(w.size())));
    for (const char16_t surrogate : {u'\xD800', u'\xDBFF', u'\xDC00', u'\xDFFF'})
        words.append(QString(QChar(surrogate)) + u'1');
    struct Written {
        QString key;
        std::string bytes;
    };
    std::vector<Written> written;
    for (const QString &word : words) {
        std::string bytes(size_t(keyBytesRoom(word)), '\xAA');
        const char *const end = writeLabelKeyBytes(word, bytes.data());
        ASSERT_LE(end, bytes.data() + bytes.size()) << word.toStdString();
        bytes.resize(size_t(end - bytes.data()));
        const QString key = labelKey(word);
        std::string own(size_t(key.size()) * 3, '\0');
        own.resize(size_t(writeKeyBytes(key, own.data()) - own.data()));
        EXPECT_EQ(bytes, own) << word.toStdString();
        written.push_back({key, bytes});
    }
    for (const Written &a : written) {
        for (const Written &b : written) {
            // std::string compares its chars as unsigned, as the sort reads the bytes.
            EXPECT_EQ(keyLess(a.key, b.key), a.bytes < b.bytes)
                << a.key.toStdString() << " " << b.key.toStdString();
            EXPECT_EQ(a.key == b.key, a.bytes == b.bytes);
        }
    }
}
