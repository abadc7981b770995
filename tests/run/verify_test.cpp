#include "netconv/compare/compared_file.h"
#include "netconv/compare/comparison.h"
#include "netconv/run/converter.h"
#include "netconv/writers/pads.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

const QStringList BOARD = {u"$NET"_s, u"GND ;U1-1,U2-1,U3-1"_s, u"N1 ;U1-2,U2-2"_s,
                           u"VCC ;U1-3,U2-3,U3-3"_s, u"$END"_s};

// PADS, but the writer puts the first pin of the last net into the first net.
StageResult misplacingWrite(Display &display, const Parallel &parallel, const OutputTarget &SE,
                            const NetTable &nets, EmptyNets empty)
{
    NetTable wrong = nets;
    const ElementView moved = nets.last().NODE_LIST[0];
    NodeList first = wrong.first().NODE_LIST;
    first.append(moved);
    wrong.first().NODE_LIST = first;
    NodeList last;
    for (qsizetype i = 1; i < nets.last().NODE_LIST.size(); ++i)
        last.append(nets.last().NODE_LIST[i]);
    wrong.last().NODE_LIST = last;
    return PADS_WRITE(display, parallel, SE, wrong, empty);
}

struct Conversion {
    RunOutcome outcome;
    QStringList messages;
};

Conversion convert(const QString &source, const TargetFormat &format, bool verify,
                   bool dryRun = false)
{
    TestHost host;
    host.answers = {Answer::No};
    Converter converter(host, format, u"/");
    converter.setVerify(verify);
    converter.setDryRun(dryRun);
    Conversion run{converter.MAIN_RTN(source), {}};
    run.messages = host.messages();
    return run;
}

} // namespace

TEST(Verify, AWriterThatMisplacesAPinFailsTheRunNamingThePinAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"board.net"_s);
    writeBytes(source, cp932Lines(BOARD));
    TargetFormat misplacing = *formatByName(u"PADS"_s);
    misplacing.write = misplacingWrite;
    const QString output = dir.filePath(u"board-PADS.NET"_s);
    writeBytes(output, "earlier\r\n");

    const Conversion unverified = convert(source, misplacing, false);
    EXPECT_TRUE(unverified.outcome.ok);
    EXPECT_FALSE(unverified.outcome.verified.has_value());
    writeBytes(output, "earlier\r\n");

    const Conversion verified = convert(source, misplacing, true);
    EXPECT_FALSE(verified.outcome.ok);
    EXPECT_EQ(verified.outcome.verified, std::optional<bool>(false));
    EXPECT_EQ(verified.outcome.outputPath, QString());
    EXPECT_EQ(readBytes(output), QByteArray("earlier\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"board-PADS.NET"_s, u"board.net"_s}));
    ASSERT_GE(verified.messages.size(), 2);
    const QStringList lines = verified.messages[verified.messages.size() - 2].split(CRLF);
    EXPECT_EQ(lines.value(0), u"出力ファイルを書き込めません: "_s + output);
    EXPECT_EQ(lines.value(1),
              u"読み戻した出力のネットが書いたネットと違うため、出力を残しません"_s);
    EXPECT_TRUE(lines.contains(u"ほかのネットに移ったピン 1:"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"  U1-3: VCC → GND"_s)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(verified.messages.last(), u"ERRがありましたので終了します"_s);

    // A dry run reads back what it would have written, and fails the same way.
    const Conversion rehearsed = convert(source, misplacing, true, true);
    EXPECT_FALSE(rehearsed.outcome.ok);
    EXPECT_EQ(rehearsed.outcome.verified, std::optional<bool>(false));
    EXPECT_EQ(rehearsed.messages, verified.messages);
    EXPECT_EQ(readBytes(output), QByteArray("earlier\r\n"));

    // The true writer passes, and its output replaces the earlier file.
    const Conversion good = convert(source, *formatByName(u"PADS"_s), true);
    EXPECT_TRUE(good.outcome.ok);
    EXPECT_EQ(good.outcome.verified, std::optional<bool>(true));
    EXPECT_NE(readBytes(output), QByteArray("earlier\r\n"));
}

namespace
{

// Converts every board to every format with the output read back; each run must pass.
void expectVerifiedInEveryFormat(const QStringList &boards)
{
    for (const QString &board : boards) {
        for (const TargetFormat &format : targetFormats()) {
            SCOPED_TRACE(board.toStdString() + " to " + format.displayName.toStdString());
            QTemporaryDir dir;
            const QString copy = dir.filePath(u"board.net"_s);
            ASSERT_TRUE(QFile::copy(board, copy));
            const Conversion run = convert(copy, format, true);
            EXPECT_TRUE(run.outcome.ok) << run.messages.join(u'\n').toStdString();
            EXPECT_EQ(run.outcome.verified, std::optional<bool>(true));
        }
    }
}

QStringList filesIn(const QString &folder, const QStringList &patterns)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(patterns, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

// The boards kept with the tests: names that some formats cannot carry, KiCad netlists.
QStringList keptBoards()
{
    return filesIn(QStringLiteral(NETCONV_TEST_DATA "/run/boards"), {u"*.net"_s}) +
           filesIn(QStringLiteral(NETCONV_TEST_DATA "/sources/kicad"), {u"*.net"_s});
}

} // namespace

// A board of pinless nets only: formats that hold such nets write them, the others write no net
// at all, and either output reads back as what was written.
TEST(Verify, AnOutputWithoutNetsReadsBackAsNoNets)
{
    for (const TargetFormat &format : targetFormats()) {
        SCOPED_TRACE(format.displayName.toStdString());
        QTemporaryDir dir;
        const QString source = dir.filePath(u"pinless.net"_s);
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("$NET\r\nN1;\r\nN2 ;\r\n$END\r\n");
        file.close();
        const Conversion run = convert(source, format, true);
        EXPECT_TRUE(run.outcome.ok) << run.messages.join(u'\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(run.outcome.outputPath));
    }
}

TEST(Verify, BoardsKeptHereReadBackInEveryFormat)
{
    expectVerifiedInEveryFormat(keptBoards());
}

TEST(Verify, EveryCorpusBoardReadsBackInEveryFormat)
{
    const QDir boards(QStringLiteral(NETCONV_CORPUS));
    if (!boards.exists())
        GTEST_SKIP() << "skipped: no real boards, the corpus directory " << NETCONV_CORPUS
                     << " does not exist (set NETCONV_CORPUS_DIR when configuring to use another)";
    QStringList files = filesIn(boards.path(), {u"*.net"_s});
    files += filesIn(boards.filePath(u"../kicad"_s), {u"*.net"_s});
    expectVerifiedInEveryFormat(files);
}

// A board compared with itself after every conversion netconv can make, from the source to each
// format and from there to each format again, has the same nets: names may change, pins never.
// (The boards hold no reference with a format's pin mark, which a reader cannot tell apart.)
TEST(Verify, EveryConversionKeepsTheNetsOfTheBoard)
{
    const QStringList boards = {
        QStringLiteral(NETCONV_TEST_DATA "/run/boards/braces-and-colons.net"),
        QStringLiteral(NETCONV_TEST_DATA "/sources/kicad/crkbd-mix.net"),
        QStringLiteral(NETCONV_TEST_DATA "/sources/kicad/openmixr-camboard.net"),
    };
    for (const QString &board : boards) {
        ComparedFile original;
        ASSERT_TRUE(readComparedFile(testParallel(), board, {}, Answer::No, original));
        for (const TargetFormat &first : targetFormats()) {
            QTemporaryDir dir;
            const QString copy = dir.filePath(u"board.net"_s);
            ASSERT_TRUE(QFile::copy(board, copy));
            const Conversion there = convert(copy, first, false);
            ASSERT_TRUE(there.outcome.ok);
            for (const TargetFormat &second : targetFormats()) {
                SCOPED_TRACE(board.toStdString() + " to " + first.displayName.toStdString() +
                             " to " + second.displayName.toStdString());
                QTemporaryDir back;
                const QString again = back.filePath(u"again.net"_s);
                ASSERT_TRUE(QFile::copy(there.outcome.outputPath, again));
                const Conversion twice = convert(again, second, false);
                ASSERT_TRUE(twice.outcome.ok);
                for (const QString &converted :
                     {there.outcome.outputPath, twice.outcome.outputPath}) {
                    ComparedFile file;
                    ASSERT_TRUE(readComparedFile(testParallel(), converted, {}, Answer::No, file));
                    const NetlistComparison c =
                        compareNetlists(testParallel(), original.nets, file.nets);
                    EXPECT_TRUE(c.same(true))
                        << comparisonReport(c, board, converted, true).join(u'\n').toStdString();
                }
            }
        }
    }
}
