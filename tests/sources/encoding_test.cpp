#include "netconv/sources/encoding.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QStringEncoder>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

QByteArray utf16(const QString &text, bool littleEndian)
{
    QStringEncoder encoder(littleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                           QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

const QString JAPANESE = QStringLiteral("電源;U1-1\r\nラベル;U2-1\r\n");

TEST(DecodeSource, EncodingsAndTheirLines)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        EncodingChoice choice;
        Encoding encoding;
        QStringList lines;
    };
    const QStringList japaneseLines = {QStringLiteral("電源;U1-1"), QStringLiteral("ラベル;U2-1")};
    QList<Case> cases = {
        {"ascii is cp932",
         "A;U1-1\r\n\r\nB;U2-1",
         EncodingChoice::Auto,
         Encoding::Cp932,
         {QStringLiteral("A;U1-1"), QString(), QStringLiteral("B;U2-1")}},
        {"cp932 japanese", cp932Lines(japaneseLines), EncodingChoice::Auto, Encoding::Cp932,
         japaneseLines},
        {"utf-8 japanese", JAPANESE.toUtf8(), EncodingChoice::Auto, Encoding::Utf8, japaneseLines},
        {"utf-8 bom, ascii",
         "\xEF\xBB\xBF"
         "A;U1-1\nB;U2-1\n",
         EncodingChoice::Auto,
         Encoding::Utf8,
         {QStringLiteral("A;U1-1"), QStringLiteral("B;U2-1")}},
        {"utf-8 forced, bom dropped",
         "\xEF\xBB\xBF"
         "A;U1-1",
         EncodingChoice::Utf8,
         Encoding::Utf8,
         {QStringLiteral("A;U1-1")}},
        {"cp932 forced on utf-8",
         QStringLiteral("ア").toUtf8(),
         EncodingChoice::Cp932,
         Encoding::Cp932,
         {QStringLiteral("繧｢")}},
        {"utf-16le bom", utf16(JAPANESE, true), EncodingChoice::Auto, Encoding::Utf16LE,
         japaneseLines},
        {"utf-16be bom", utf16(JAPANESE, false), EncodingChoice::Auto, Encoding::Utf16BE,
         japaneseLines},
        {"lone CR and lone LF end lines",
         "A\rB\nC\r\nD",
         EncodingChoice::Auto,
         Encoding::Cp932,
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}},
    };
    // A long ASCII head, whose first character beyond ASCII comes at an odd place, and one at
    // the very end.
    QStringList longLines(999, QStringLiteral("N;R1-1"));
    longLines.append(QStringLiteral("X;電源-1"));
    cases.append({"utf-8 far into the file",
                  (longLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(),
                  EncodingChoice::Auto, Encoding::Utf8, longLines});
    cases.append({"utf-8 in the last byte",
                  QStringLiteral("ABCDEFGHIJ;é").toUtf8(),
                  EncodingChoice::Auto,
                  Encoding::Utf8,
                  {QStringLiteral("ABCDEFGHIJ;é")}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedSource decoded = decodeSource(testParallel(), c.bytes, c.choice);
        ASSERT_TRUE(decoded.text.has_value());
        EXPECT_EQ(encodingName(decoded.text->encoding), encodingName(c.encoding));
        EXPECT_EQ(decoded.text->lines, c.lines);
    }
}

TEST(DecodeSource, FaultsNameTheFirstOffendingLine)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        EncodingChoice choice;
        DecodeFault fault;
        qsizetype line;
    };
    QByteArray nulInUtf16 = utf16(QStringLiteral("A\r\nB\r\nC"), true);
    nulInUtf16[nulInUtf16.size() - 2] = 0;
    const QByteArray oddUtf16 = utf16(QStringLiteral("A\nB"), true) + 'x';
    QByteArray loneSurrogate = utf16(QStringLiteral("A\nB"), false);
    loneSurrogate.append("\xD8\x01", 2);
    const QList<Case> cases = {
        {"nul on line 3", QByteArray("A;U1-1\r\nB;U2-1\r\nC\0;U3-1", 23), EncodingChoice::Auto,
         DecodeFault::NotText, 3},
        {"nul counts lone LF lines", QByteArray("A\nB\n\0", 5), EncodingChoice::Utf8,
         DecodeFault::NotText, 3},
        {"utf-16 with a NUL character", nulInUtf16, EncodingChoice::Auto, DecodeFault::NotText, 3},
        {"utf-16 odd byte", oddUtf16, EncodingChoice::Auto, DecodeFault::NotUtf16, 2},
        {"utf-16 lone surrogate", loneSurrogate, EncodingChoice::Auto, DecodeFault::NotUtf16, 2},
        {"utf-16 read as the cp932 asked for", utf16(JAPANESE, true), EncodingChoice::Cp932,
         DecodeFault::NotText, 1},
        {"cp932 forced, bad byte", "A\r\nB\x81\r\n", EncodingChoice::Cp932, DecodeFault::NotCp932,
         2},
        {"utf-8 forced on cp932", cp932Lines({QStringLiteral("A"), QStringLiteral("電源")}),
         EncodingChoice::Utf8, DecodeFault::NotUtf8, 2},
        {"utf-8 bom then bad bytes",
         "\xEF\xBB\xBF"
         "A\n\xFF\n",
         EncodingChoice::Auto, DecodeFault::NotUtf8, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedSource decoded = decodeSource(testParallel(), c.bytes, c.choice);
        ASSERT_FALSE(decoded.text.has_value());
        EXPECT_EQ(decoded.fault, c.fault);
        EXPECT_EQ(decoded.faultLine, c.line);
    }
}

TEST(DecodeSource, InvalidUtf8FallsBackToCp932)
{
    // Bytes that are CP932 but happen to hold a valid UTF-8 sequence only in part stay CP932.
    const QByteArray bytes = cp932Lines({QStringLiteral("電源;U1-1")});
    const DecodedSource decoded = decodeSource(testParallel(), bytes, EncodingChoice::Auto);
    ASSERT_TRUE(decoded.text.has_value());
    EXPECT_EQ(decoded.text->encoding, Encoding::Cp932);
    // A line that is UTF-8 (and CP932 too) before one that is only CP932 makes no UTF-8 file.
    const QByteArray mixed = "A;U1-1\r\n" + QStringLiteral("é;U2-1\r\n").toUtf8() +
                             cp932Lines({QStringLiteral("電源;U3-1")});
    const DecodedSource fallback = decodeSource(testParallel(), mixed, EncodingChoice::Auto);
    ASSERT_TRUE(fallback.text.has_value());
    EXPECT_EQ(fallback.text->encoding, Encoding::Cp932);
    ASSERT_GE(fallback.text->lines.size(), 2);
    EXPECT_EQ(fallback.text->lines[1], QStringLiteral("ﾃｩ;U2-1"));
}

TEST(DecodeSource, FaultMessagesNameFileAndLine)
{
    EXPECT_EQ(decodeFaultMessage(DecodeFault::NotText, QStringLiteral("/w/a.net"), 4),
              QStringLiteral("元ネットファイルはテキストファイルではありません（NUL "
                             "文字があります）: /w/a.net\r\n4 行目"));
    EXPECT_EQ(
        decodeFaultMessage(DecodeFault::NotCp932, QStringLiteral("/w/a.net"), 2),
        QStringLiteral("元ネットファイルの文字コードが CP932 ではありません: /w/a.net\r\n2 行目"));
}

TEST(SourceKinds, NamesRoundTrip)
{
    QStringList names;
    for (const SourceKindName &row : sourceKinds()) {
        names.append(row.name);
        EXPECT_EQ(sourceKindFromName(row.name), row.kind);
    }
    EXPECT_EQ(
        names.join(u'|'),
        QStringLiteral("auto|source|kicad|halvocad|dk-magic|cr5000|allegro|telesis|pads|protel|"
                       "tedax|geda|orcad|edif|calay"));
    // Kinds are taken in any case, as people write them.
    EXPECT_EQ(sourceKindFromName(u"PADS"), SourceKind::Pads);
    EXPECT_EQ(sourceKindFromName(u"KiCad"), SourceKind::KiCad);
    EXPECT_FALSE(sourceKindFromName(u"eagle").has_value());
    for (const EncodingChoice &choice : encodingChoices())
        EXPECT_TRUE(encodingChoiceFromName(encodingChoiceName(choice)) == choice);
}

// Besides auto, cp932 and utf-8, in any case, every encoding that Qt's converter knows is taken
// by any of its names and reported by the converter's own name.
TEST(EncodingChoices, AnyEncodingQtKnowsInAnyCase)
{
    const struct {
        const char *name;
        EncodingChoice::Kind kind;
        const char *reported; // the choice's name
    } cases[] = {
        {"auto", EncodingChoice::Auto, "auto"},
        {"CP932", EncodingChoice::Cp932, "cp932"},
        {"UTF-8", EncodingChoice::Utf8, "utf-8"},
        {"windows-1251", EncodingChoice::Named, "windows-1251"},
        {"WINDOWS-1251", EncodingChoice::Named, "windows-1251"},
        {"latin1", EncodingChoice::Named, "iso-8859-1"},
        {"Latin1", EncodingChoice::Named, "iso-8859-1"},
        {"euc-jp", EncodingChoice::Named, "euc-jp"},
        {"EUC-JP", EncodingChoice::Named, "euc-jp"},
        {"koi8-r", EncodingChoice::Named, "koi8-r"},
        // Another name of an offered choice is that choice.
        {"utf8", EncodingChoice::Utf8, "utf-8"},
        // Every name Japanese users give their files' encoding is Windows' code page 932.
        {"Shift_JIS", EncodingChoice::Cp932, "cp932"},
        {"shift-jis", EncodingChoice::Cp932, "cp932"},
        {"SJIS", EncodingChoice::Cp932, "cp932"},
        {"MS932", EncodingChoice::Cp932, "cp932"},
        {"Windows-31J", EncodingChoice::Cp932, "cp932"},
        // UTF-16 without a byte order is told it from the text; with one it is that converter's.
        {"UTF-16", EncodingChoice::Utf16, "utf-16"},
        {"utf16", EncodingChoice::Utf16, "utf-16"},
        {"UTF-16LE", EncodingChoice::Named, "utf-16le"},
        {"utf-16be", EncodingChoice::Named, "utf-16be"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EncodingChoice> choice =
            encodingChoiceFromName(QString::fromLatin1(c.name));
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->kind, c.kind);
        EXPECT_EQ(encodingChoiceName(*choice).toStdString(), c.reported);
    }
    for (const QString &unknown :
         {QStringLiteral("no-such-code"), QString(), QStringLiteral("windows‐1251")})
        EXPECT_FALSE(encodingChoiceFromName(unknown).has_value()) << unknown.toStdString();
}

// A named encoding decodes the whole source through Qt's converter; bytes it does not decode are
// refused at their line, naming the encoding, and NUL characters as for every source.
TEST(EncodingChoices, NamedEncodingsDecodeOrNameTheLine)
{
    const auto named = [](const char *name) {
        return *encodingChoiceFromName(QString::fromLatin1(name));
    };
    const DecodedSource cyrillic = decodeSource(
        testParallel(), QByteArray("$NET\r\n\xcf\xf0\xe8\xe1\xee\xf0;U1-1\r\n$END\r\n"),
        named("windows-1251"));
    ASSERT_TRUE(cyrillic.text.has_value());
    EXPECT_EQ(cyrillic.text->lines.toStringList(),
              (QStringList{QStringLiteral("$NET"), QStringLiteral("Прибор;U1-1"),
                           QStringLiteral("$END")}));
    EXPECT_EQ(encodingName(*cyrillic.text), u"windows-1251");

    const DecodedSource japanese =
        decodeSource(testParallel(), QByteArray("\xc5\xc5\xb8\xbb;U1-1\n"), named("EUC-JP"));
    ASSERT_TRUE(japanese.text.has_value());
    EXPECT_EQ(japanese.text->lines.toStringList(), QStringList{QStringLiteral("電源;U1-1")});

    // A UTF-16 mark does not override an encoding asked for.
    const DecodedSource latin = decodeSource(testParallel(),
                                             QByteArray("\xff\xfe"
                                                        "A;U1-1"),
                                             named("latin1"));
    ASSERT_TRUE(latin.text.has_value());
    EXPECT_EQ(latin.text->lines.toStringList(), QStringList{QStringLiteral("ÿþA;U1-1")});

    const DecodedSource bad = decodeSource(
        testParallel(), QByteArray("A;U1-1\r\nB;U2-1\r\n\xff\xfe;U3-1\r\n"), named("euc-jp"));
    ASSERT_FALSE(bad.text.has_value());
    EXPECT_EQ(bad.fault, DecodeFault::NotNamed);
    EXPECT_EQ(bad.faultLine, 3);
    EXPECT_EQ(
        decodeFaultMessage(bad.fault, QStringLiteral("/w/a.net"), bad.faultLine, bad.named),
        QStringLiteral("元ネットファイルの文字コードが euc-jp ではありません: /w/a.net\r\n3 行目"));

    // UTF-16 without a byte-order mark, as some tools save it: in either byte order, told from
    // the text when only "utf-16" is given; a mark, when there is one, still decides.
    const QString text = QStringLiteral("電源;U1-1\r\nGND;U2-1\r\n");
    const QByteArray le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray be = le;
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    const struct {
        QByteArray bytes;
        const char *name;
        const char *reported;
    } utf16[] = {
        {le, "utf-16", "utf-16le"},
        {be, "utf-16", "utf-16be"},
        {le, "UTF-16LE", "utf-16le"},
        {be, "UTF-16BE", "utf-16be"},
        {"\xfe\xff" + be, "utf-16", "utf-16be"},
    };
    for (const auto &c : utf16) {
        SCOPED_TRACE(std::string(c.name) + " " + c.reported);
        const DecodedSource decoded = decodeSource(testParallel(), c.bytes, named(c.name));
        ASSERT_TRUE(decoded.text.has_value());
        EXPECT_EQ(decoded.text->lines.toStringList(),
                  (QStringList{QStringLiteral("電源;U1-1"), QStringLiteral("GND;U2-1")}));
        EXPECT_EQ(encodingName(*decoded.text).toStdString(), c.reported);
    }

    const DecodedSource nul =
        decodeSource(testParallel(), QByteArray("A;U1-1\nB\0;U2-1\n", 15), named("latin1"));
    ASSERT_FALSE(nul.text.has_value());
    EXPECT_EQ(nul.fault, DecodeFault::NotText);
    EXPECT_EQ(nul.faultLine, 2);
}

} // namespace

// Line ends and double-byte characters at every place within the eight bytes read at a time.
TEST(DecodeSource, LineEndsAndCharactersAnywhereInAWord)
{
    const QByteArray ends[] = {"\r\n", "\n", "\r"};
    QByteArray bytes;
    QStringList lines;
    for (int length = 0; length < 24; ++length) {
        QByteArray line;
        QString text;
        for (int k = 0; k < length; ++k) {
            if ((k + length) % 7 == 3) {
                line += "\x93\xfa"; // 日
                text += u'日';
            } else {
                line += char('a' + k);
                text += QChar(u'a' + k);
            }
        }
        bytes += line + ends[length % 3];
        lines.append(text);
    }
    for (const QByteArray &tail : {QByteArray(), QByteArray("xyz0123456789")}) {
        const DecodedSource decoded =
            decodeSource(testParallel(), bytes + tail, EncodingChoice::Auto);
        ASSERT_TRUE(decoded.text.has_value());
        EXPECT_EQ(decoded.text->encoding, Encoding::Cp932);
        EXPECT_EQ(decoded.text->lines,
                  tail.isEmpty() ? lines : lines + QStringList{QString::fromLatin1(tail)});
    }
}

// A file large enough to be decoded in shares: lines with double-byte characters, every line
// end, empty lines and a long line across the even split points decode as one piece would, and a
// byte that does not decode in a late share is named by its line.
TEST(DecodeSource, LargeCp932FilesDecodeInShares)
{
    const QByteArray ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    QByteArray bytes;
    QStringList lines;
    for (int k = 0; k < 3000; ++k) {
        QByteArray line = "N" + QByteArray::number(k) + ";";
        QString text = u"N%1;"_s.arg(k);
        const int repeats = k == 1500 ? 4000 : k % 9;
        for (int r = 0; r < repeats; ++r) {
            line += r % 2 ? "\x93\xfa" : "U1-1,"; // 日
            text += r % 2 ? u"日"_s : u"U1-1,"_s;
        }
        const QByteArray &end = ends[k % 4];
        bytes += line + end;
        lines.append(text);
        if (end.size() == 4)
            lines.append(QString());
    }
    const DecodedSource decoded = decodeSource(testParallel(), bytes, EncodingChoice::Cp932);
    ASSERT_TRUE(decoded.text.has_value());
    EXPECT_EQ(decoded.text->lines, lines);

    QByteArray bad = bytes;
    const qsizetype at = bad.lastIndexOf("N2997;");
    bad[at] = char(0x85); // with "2" after it, no CP932 character
    bad[at + 1] = char(0x40);
    const DecodedSource refused = decodeSource(testParallel(), bad, EncodingChoice::Cp932);
    ASSERT_FALSE(refused.text.has_value());
    EXPECT_EQ(refused.faultLine, lines.indexOf(u"N2997;"_s) + 1);
}
