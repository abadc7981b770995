#include "netconv/netlist/cp932.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

using namespace netconv;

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
    for (const QByteArray &bytes : {QByteArray("\x85\x40"), QByteArray("ab\x81"),
                                    QByteArray("\x81\x20"), QByteArray("\xfd")}) {
        decodeCp932(bytes, &ok);
        EXPECT_FALSE(ok) << bytes.toHex().toStdString();
    }
    for (const char16_t *text : {u"²", u"〜", u"€", u"😀"}) {
        encodeCp932(QString::fromUtf16(text), &ok);
        EXPECT_FALSE(ok) << QString::fromUtf16(text).toStdString();
    }
}
