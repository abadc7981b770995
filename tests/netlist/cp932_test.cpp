#include "netconv/netlist/cp932.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace Qt::StringLiterals;

TEST(Cp932, EverySingleByteBelow0x80IsItsOwnCharacter)
{
    for (int b = 0; b < 0x80; ++b) {
        const QByteArray bytes(1, char(b));
        bool ok = false;
        const QString text = decodeCp932(bytes, &ok);
        ASSERT_TRUE(ok) << b;
        ASSERT_EQ(text, QString(QChar(char16_t(b)))) << "byte " << b;
        ASSERT_EQ(encodeCp932(text, &ok), bytes) << "byte " << b;
        ASSERT_TRUE(ok) << b;
    }
}

TEST(Cp932, DoubleByteAndKanaCharacters)
{
    const std::pair<QByteArray, const char16_t *> cases[] = {
        {"\x93\xfa\x96\x7b", u"日本"}, {"\xb1\xdf", u"ｱﾟ"}, // half-width kana
        {"\x81\x60\x81\x5f", u"～＼"}, // the Windows wave dash and full-width backslash
        {"\x81\x7c\x81\x61", u"－∥"},  {"\x87\x40\xfa\x40", u"①ⅰ"}, // NEC and IBM extensions
        {"\x95\x5c\x83\x5c", u"表ソ"},                              // 0x5C as a second byte
        {"\xf0\x40", u"\ue000"},                                    // user-defined area
    };
    for (const auto &[bytes, text] : cases) {
        bool ok = false;
        EXPECT_EQ(decodeCp932(bytes, &ok), QString::fromUtf16(text));
        EXPECT_TRUE(ok);
        EXPECT_EQ(encodeCp932(QString::fromUtf16(text), &ok), bytes);
        EXPECT_TRUE(ok);
    }
}

TEST(Cp932, WhatIsNotCp932)
{
    bool ok = true;
    for (const QByteArray &bytes :
         {QByteArray("\x85\x40"), QByteArray("ab\x81"), QByteArray("\x81\x20"),
          QByteArray("\x81\xfd"), QByteArray("\xfd\x85\x40")}) {
        decodeCp932(bytes, &ok);
        EXPECT_FALSE(ok) << bytes.toHex().toStdString();
    }
    for (const char16_t *text : {u"²", u"〜", u"€", u"😀"}) {
        encodeCp932(QString::fromUtf16(text), &ok);
        EXPECT_FALSE(ok) << QString::fromUtf16(text).toStdString();
    }
}

// Bytes that Windows reads although the converter's table has no character for them: alone, in
// text, and as the second byte of a double-byte character, where they are no such byte.
TEST(Cp932, BytesThatWindowsReadsComeBackAsTheSameBytes)
{
    const std::pair<QByteArray, const char16_t *> cases[] = {
        {"\x80", u"\u0080"},
        {"\xa0", u"\uf8f0"},
        {"\xfd", u"\uf8f1"},
        {"\xfe", u"\uf8f2"},
        {"\xff", u"\uf8f3"},
        {"A\x80;U1-\xff\r\n", u"A\u0080;U1-\uf8f3\r\n"},
        {"\x93\xfa\xfd\xfe\x96\x7b", u"日\uf8f1\uf8f2本"},
        {"\x81\x80\x81\xa0", u"÷□"}, // 0x80 and 0xA0 as second bytes
        {"\xb1\xa0\xdf", u"ｱ\uf8f0ﾟ"},
        {"\x1a\x80\x7f", u"\u001a\u0080\u007f"},
    };
    for (const auto &[bytes, text] : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        bool ok = false;
        EXPECT_EQ(decodeCp932(bytes, &ok), QString::fromUtf16(text));
        EXPECT_TRUE(ok);
        EXPECT_EQ(encodeCp932(QString::fromUtf16(text), &ok), bytes);
        EXPECT_TRUE(ok);
    }
}

// The converter is probed once: a missing one is named, the control bytes are swapped back only
// where its table swaps them, and a table that maps them otherwise is not used.
TEST(Cp932, TheConverterIsProbedBeforeUse)
{
    const struct {
        const char *converter;
        bool available;
        bool swaps;
        const char16_t *reasonHolds;
    } cases[] = {
        {"CP932", true, true, u""},        // ICU's table maps them as IBM does
        {"ISO-8859-1", true, false, u""},  // a table that maps them to themselves
        {"IBM037", false, false, u"0x1A"}, // EBCDIC: neither
        {"x-no-such-table", false, false, u"ICU"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.converter);
        const Cp932Codec codec(c.converter);
        EXPECT_EQ(codec.available(), c.available);
        EXPECT_EQ(codec.swapsControlBytes(), c.swaps);
        bool ok = !c.available;
        EXPECT_EQ(codec.decode("\x1a\x1c\x7f", &ok), c.available ? u"\x1a\x1c\x7f"_s : QString());
        EXPECT_EQ(ok, c.available);
        ok = !c.available;
        EXPECT_EQ(codec.encode(u"\x1a\x1c\x7f"_s, &ok), c.available ? "\x1a\x1c\x7f" : "");
        EXPECT_EQ(ok, c.available);
        if (!c.available) {
            const QString message = cp932UnavailableMessage(codec);
            EXPECT_TRUE(message.contains(u"CP932"_s)) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.converter)))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf16(c.reasonHolds)))
                << message.toStdString();
        }
    }
    EXPECT_TRUE(cp932Available());
}

// The tables must convert exactly as the converter does, run by run: every character of the
// basic plane, every byte and every pair of bytes, and mixed texts of the kinds that meet at
// the seams (lead bytes before bytes that only Windows reads, controls, kana, line ends).
TEST(Cp932, TablesConvertExactlyAsTheConverter)
{
    const Cp932Codec &codec = cp932();
    ASSERT_TRUE(codec.available());
    const auto sameEncoding = [&](const QString &text) {
        bool ok = false;
        bool referenceOk = false;
        const QByteArray bytes = codec.encode(text, &ok);
        const QByteArray reference = codec.encodeByConverterRuns(text, &referenceOk);
        EXPECT_EQ(ok, referenceOk) << text.toStdString();
        if (ok && referenceOk) {
            EXPECT_EQ(bytes, reference) << text.toStdString();
        }
        return ok == referenceOk && (!ok || bytes == reference);
    };
    const auto sameDecoding = [&](const QByteArray &bytes) {
        bool ok = false;
        bool referenceOk = false;
        const QString text = codec.decode(bytes, &ok);
        const QString reference = codec.decodeByConverterRuns(bytes, &referenceOk);
        EXPECT_EQ(ok, referenceOk) << bytes.toHex().toStdString();
        if (ok && referenceOk) {
            EXPECT_EQ(text, reference) << bytes.toHex().toStdString();
        }
        return ok == referenceOk && (!ok || text == reference);
    };
    int encodable = 0;
    for (int c = 0; c < 0x10000; ++c) {
        ASSERT_TRUE(sameEncoding(QString(QChar(char16_t(c))))) << c;
        bool ok = false;
        codec.encode(QString(QChar(char16_t(c))), &ok);
        encodable += ok;
    }
    // JIS X 0208 with the NEC and IBM extensions, the user-defined area, ASCII and kana.
    EXPECT_GT(encodable, 9000);
    ASSERT_TRUE(sameEncoding(QString::fromUtf16(u"😀")));
    for (int first = 0; first < 256; ++first) {
        ASSERT_TRUE(sameDecoding(QByteArray(1, char(first)))) << first;
        for (int second = 0; second < 256; ++second) {
            const char pair[2] = {char(first), char(second)};
            ASSERT_TRUE(sameDecoding(QByteArray(pair, 2))) << first << " " << second;
        }
    }

    const QByteArray alphabet("\x81\x82\x9f\xe0\xfc\x40\x7e\x80\xa0\xfd\xfe\xff\xb1\xdf\x1a\x1c"
                              "\x7f\r\n\x5c\x41\x20\x85\xf0\xeb",
                              25);
    quint32 seed = 1;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        for (quint32 n = next() % 9; n > 0; --n)
            bytes += alphabet[next() % alphabet.size()];
        ASSERT_TRUE(sameDecoding(bytes));
        bool ok = false;
        const QString text = codec.decode(bytes, &ok);
        if (ok) {
            ASSERT_TRUE(sameEncoding(text));
        }
        ASSERT_TRUE(sameEncoding(QString::fromLatin1(bytes)));
    }
}
