/*
 * Checks how CP932 source bytes become lines of text, and how those lines are then loaded and
 * listed. A plain reference, which decodes one line at a time, is compared with the decoders that
 * take the whole input at once, first with awkward bytes at many positions and then in buffers of
 * exact size. READIN and DISP_WK_LI run on a Display over a TestHost that records messages and
 * display steps, so the order of the steps is checked as well as the results. Each run gets its
 * own host, which keeps the recorded messages apart.
 */
#include "netconv/display/display.h"
#include "netconv/netlist/cp932.h"
#include "netconv/netlist/reading.h"
#include "support/buffer_end.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// Every line of `bytes` decoded alone; `ok` is cleared when one does not decode.
QStringList linesDecodedAlone(const QByteArray &bytes, bool &ok)
{
    QStringList lines;
    forEachLine(QByteArrayView(bytes), [&](QByteArrayView line) {
        bool lineOk = false;
        lines.append(decodeCp932(line, &lineOk));
        // A failure sticks, so the caller must pass `ok` in as true. The failed line's text is
        // still appended, which keeps the list at one entry per line for the count and text
        // comparisons.
        ok = ok && lineOk;
    });
    return lines;
}

} // namespace

TEST(DecodeSourceLines, EveryLineEndEndsALineAndEmptyLinesAreSkipped)
{
    // Only a line without any bytes is skipped: three spaces are still a line. A lone CR, a lone
    // LF and CR LF each end a line, and the last line needs no end.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"A;U1-1\r\n\r\nB;U2-1\r\n", {u"A;U1-1"_s, u"B;U2-1"_s}},
        {"A\nB\n", {u"A"_s, u"B"_s}},
        {"A\rB\r\rC", {u"A"_s, u"B"_s, u"C"_s}},
        {"A\r\n\nB\n\r", {u"A"_s, u"B"_s}},
        {"   \r\n", {u"   "_s}},
        {"", {}},
        {"\r\n\n\r", {}},
        // 0x5C and 0x7E are a backslash and a tilde; 0x8160 is the CP932 wave dash.
        {"a\\b~c\r\n\x81\x60\r\n", {u"a\\b~c"_s, u"～"_s}},
        {"\x93\xfa\x96\x7b;U1-1", {u"日本;U1-1"_s}},
    };
    for (const auto &c : cases) {
        const DecodedLines decoded = decodeSourceLines(testParallel(), c.bytes);
        EXPECT_FALSE(decoded.failedLine) << c.bytes.toStdString();
        EXPECT_EQ(decoded.lines, c.lines) << c.bytes.toStdString();
    }
}

TEST(DecodeSourceLines, NamesTheFirstLineThatDoesNotDecode)
{
    const std::pair<QByteArray, qsizetype> cases[] = {
        {"$NET\r\n\r\nGND;U1-1\x81\r\nX\x85\x40\r\n", 3}, // empty lines count too
        {"A\nB\n\x85\x40", 3},
        {"\x81", 1},
        {"ok\r\nlead\x81\r\n", 2}, // a lead byte cut off by the line end
    };
    for (const auto &[bytes, line] : cases) {
        const DecodedLines decoded = decodeSourceLines(testParallel(), bytes);
        // Must stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(decoded.failedLine) << bytes.toStdString();
        EXPECT_EQ(*decoded.failedLine, line) << bytes.toStdString();
    }
}

// The lines are decoded sixteen bytes at a time and in shares: wherever a two-byte character, a
// lead byte that its line's end cuts off, a byte that does not decode or a line end falls
// against them, the lines and the verdict are those of each line decoded alone.
TEST(DecodeCp932Lines, EqualEveryLineDecodedAlone)
{
    const QByteArray pieces[] = {
        "\x93\xfa",     "\r\n",   "\r",   "\n",   "\n\r",     "\r\n\r\n", "\x81\r\n",
        "\x81\r",       "\x81\n", "\x81", "\xa0", "\x85\x40", "\x7f",     "\x93\xfa\r\n\x96\x7b",
        "\x81\x40\x81",
    };
    for (const QByteArray &piece : pieces) {
        for (int at = 0; at < 70; ++at) {
            // The first piece starts at each offset from 0 to 69, so it crosses several
            // sixteen-byte borders. The gap of `at % 23` puts the second piece at a different
            // distance: at 25 there are 25 a's, the piece, 2 b's, the piece and no c's. At 0, 23,
            // 46 and 69 the gap is empty and the two pieces touch, so a trailing lead byte meets
            // the piece's own first byte.
            const QByteArray bytes = QByteArray(at, 'a') + piece + QByteArray(at % 23, 'b') +
                                     piece + QByteArray(at % 5, 'c');
            bool aloneOk = true;
            const QStringList alone = linesDecodedAlone(bytes, aloneOk);
            EXPECT_EQ(lineCount(bytes), alone.size()) << bytes.toHex().toStdString();
            // The result must not depend on how the work is shared out, so the same bytes also go
            // through a single thread.
            for (const Parallel *parallel : {&testParallel(), &oneThread()}) {
                // Starts as false, so good input passes only if the call itself sets it to true.
                bool ok = false;
                const LineTable lines = decodeCp932Lines(*parallel, bytes, &ok);
                EXPECT_EQ(ok, aloneOk) << bytes.toHex().toStdString();
                EXPECT_EQ(lines, alone) << bytes.toHex().toStdString();
            }
        }
    }
}

TEST(DecodeCp932Lines, LoopsReadAndWriteNothingPastTheirTexts)
{
    // Bytes and characters of every length and alignment, as views that end where their
    // buffer's elements end, and outputs with no room beyond what each call asks for.
    const QByteArray patterns[] = {"abcdefgh", "abc\r\nde\n", "abcdefg\r",
                                   "\x93\xfa"
                                   "abcdef",
                                   "abcdefg\x93"};
    const Cp932Codec &codec = cp932();
    for (const QByteArray &pattern : patterns) {
        for (qsizetype size = 0; size <= 40; ++size) {
            QByteArray bytes;
            while (bytes.size() < size)
                bytes += pattern;
            // Keeping the tail makes the buffer end where the pattern ends, whatever the size. For
            // size 10 an eight-byte pattern is repeated to 16 bytes and the last 10 are kept. The
            // pattern ending in 0x93 thus leaves a lead byte last, where a careless loop would
            // fetch its second byte from beyond the buffer.
            bytes = bytes.right(size);
            bool aloneOk = true;
            const QStringList alone = linesDecodedAlone(bytes, aloneOk);
            bool wholeOk = false;
            const QString whole = decodeCp932(bytes, &wholeOk);
            const std::string shown = bytes.toHex().toStdString();
            for (qsizetype offset = 0; offset < 16; ++offset) {
                const std::vector<char> in = atBufferEnd(bytes.constData(), size, offset);
                const QByteArrayView view(in.data() + offset, size);
                // Checked before decoding because `lines` below has room for exactly this many
                // entries; a larger count would mean writes past its end.
                ASSERT_EQ(lineCount(view), alone.size()) << shown << " at " << offset;

                std::vector<char16_t> out = atBufferEnd<char16_t>(nullptr, 0, 0);
                // One UTF-16 unit per byte is the upper bound: a single byte gives one unit, and a
                // two-byte character gives one for its two bytes.
                out.resize(size_t(size));
                std::vector<LineTable::Line> lines(size_t(alone.size()));
                bool ok = true;
                codec.decodeLinesTo(view, out.data(), out.data(), lines.data(), &ok);
                EXPECT_EQ(ok, aloneOk) << shown << " at " << offset;
                for (qsizetype i = 0; i < alone.size(); ++i) {
                    const LineTable::Line &line = lines[size_t(i)];
                    // Line starts are offsets from the beginning of `out`, not pointers, and the
                    // text is compared even when decoding failed.
                    EXPECT_EQ(QStringView(out.data() + line.start, line.size), alone[i])
                        << shown << " at " << offset;
                }

                // Reset because the line decoder may have cleared it. `out` is reused, which is
                // fine since its lines have already been compared.
                ok = true;
                const char16_t *const end = codec.decodeTo(view, out.data(), &ok);
                EXPECT_EQ(ok, wholeOk) << shown << " at " << offset;
                EXPECT_EQ(QStringView(out.data(), end - out.data()), whole)
                    << shown << " at " << offset;
            }
            // Bytes that did not decode have no faithful text, so the round trip back to bytes
            // applies only to the others.
            if (!wholeOk)
                continue;
            // Eight offsets suffice here: a char16_t takes two bytes, so they cover the same
            // sixteen bytes of alignment as the loop above.
            for (qsizetype offset = 0; offset < 8; ++offset) {
                const std::vector<char16_t> text =
                    atBufferEnd(QStringView(whole).utf16(), whole.size(), offset);
                std::vector<char> encoded = atBufferEnd<char>(nullptr, 0, 0);
                // Two bytes per UTF-16 unit is the most CP932 needs, so the encoder gets its worst
                // case and nothing more.
                encoded.resize(size_t(2 * whole.size()));
                const char *const end =
                    codec.encodeTo(QStringView(text.data() + offset, whole.size()), encoded.data());
                // A null end signals failure, and the subtraction below needs a real pointer.
                ASSERT_NE(end, nullptr) << shown << " at " << offset;
                EXPECT_EQ(QByteArrayView(encoded.data(), end - encoded.data()), bytes)
                    << shown << " at " << offset;
            }
        }
    }
}

TEST(Readin, ReportsFilesThatCannotBeRead)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.net"));
    // A path that looks like a placeholder must come out as it is.
    const QString badBytes = dir.filePath(QStringLiteral("bad%1%10.net"));
    writeBytes(badBytes, "GND;U1-1\r\n\x85\x40\r\n");
    // The undecodable file must be reported with its path and, after a line break, the number of
    // the bad line, here 2. An empty path has nothing to show, so a fixed message is expected
    // instead.
    const std::pair<QString, QString> cases[] = {
        {missing, missing},
        {dir.path(), dir.path()}, // a directory is not a source file
        {badBytes, badBytes + QStringLiteral("\r\n2 行目")},
        {QString(), QStringLiteral("元ネットファイルを開けません")},
    };
    for (const auto &[path, mentioned] : cases) {
        TestHost host;
        Display display(host);
        LineTable wk;
        EXPECT_EQ(READIN(display, testParallel(), path, wk), StageResult::Err)
            << path.toStdString();
        ASSERT_EQ(host.messages().size(), 1);
        EXPECT_TRUE(host.messages()[0].contains(mentioned)) << host.messages()[0].toStdString();
        // A failed read leaves no partial table, even when the first line of the file was good.
        EXPECT_TRUE(wk.isEmpty());
    }
}

TEST(Readin, ShowsThePathAndFillsTheLineTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.net"));
    writeBytes(path, "A;U1-1\r\n\r\nB;U2-1\r\n");
    TestHost host;
    Display display(host);
    LineTable wk;
    ASSERT_EQ(READIN(display, testParallel(), path, wk), StageResult::Ok);
    EXPECT_EQ(wk, (QStringList{u"A;U1-1"_s, u"B;U2-1"_s}));
    EXPECT_EQ(host.trace(), QStringList{u"Label1.text="_s + path + u" 読み込み中"_s});
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST(DispWkLi, ListsLinesThroughTheReadingPhase)
{
    QStringList wk;
    for (int i = 1; i <= 200; ++i)
        wk.append(QStringLiteral("L%1").arg(i));
    TestHost host;
    Display display(host);
    ASSERT_EQ(DISP_WK_LI(display, wk), StageResult::Ok);
    EXPECT_EQ(display.list().lines, wk);
    EXPECT_EQ(display.list().color, Color::Black);
    EXPECT_EQ(display.list().selected, 198);
    // The selection moves once per 50 lines and stays two below the count: 50 - 2 = 48, and so on
    // up to 200 - 2 = 198.
    EXPECT_EQ(traceOnly(host.trace(), {u"List1.select"_s}),
              (QStringList{u"List1.select=48"_s, u"List1.select=98"_s, u"List1.select=148"_s,
                           u"List1.select=198"_s}));
    EXPECT_EQ(display.progress(), 20);
    EXPECT_EQ(display.label(Element::Label1).text, u"変換中!");
    EXPECT_EQ(host.trace().mid(0, 5),
              (QStringList{u"Label1.text=読み込み中"_s, u"List1.clear"_s, u"List1.color=black"_s,
                           u"List1.add=L1"_s, u"PB1.value=0"_s}));
    EXPECT_EQ(host.trace().mid(host.trace().size() - 3),
              (QStringList{u"PB1.value=20"_s, u"Label1.text=変換中!"_s, u"!wait 1000"_s}));
    // Line 100 of 200: Int(99 / 199 * 20) = 9.
    const QStringList progress = traceOnly(host.trace(), {u"PB1.value"_s});
    EXPECT_EQ(progress[99], u"PB1.value=9");
}

TEST(DispWkLi, SingleLineAndEmptyTable)
{
    TestHost host;
    Display display(host);
    // With one line the progress quotient would be 0 / 0, yet the bar must still end at 20.
    EXPECT_EQ(DISP_WK_LI(display, LineTable(QStringList{u"GND;U1-1"_s})), StageResult::Ok);
    EXPECT_EQ(display.progress(), 20);

    TestHost emptyHost;
    Display emptyDisplay(emptyHost);
    // An empty table is an error with exactly one message, not a listing of nothing.
    EXPECT_EQ(DISP_WK_LI(emptyDisplay, LineTable()), StageResult::Err);
    EXPECT_EQ(emptyHost.messages(),
              QStringList{u"元ネット読み込み中でエラーがありましたネットの書式を確認ください"_s});
}
