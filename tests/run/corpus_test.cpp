#include "netconv/run/converter.h"
#include "support/connectivity.h"
#include "support/test_host.h"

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

// Converts the board to every format and reads the output back with netconv's reader of that
// format: every net keeps its pins, under the names the run reported (a source netlist's records
// of one label are one net), so that no rename goes unreported. Gives the formats whose run
// changed a name.
QStringList keepsItsPinsInEveryFormat(const QString &board)
{
    const QString heading = u"そのまま出力できない名前がありましたので変更します（旧名→新名）"_s;
    const NetTable source = readBack(readBytes(board));
    QStringList renaming;
    for (const TargetFormat &format : targetFormats()) {
        SCOPED_TRACE(QFileInfo(board).fileName().toStdString() + " to " +
                     format.displayName.toStdString());
        QTemporaryDir dir;
        const QString copy = dir.filePath(u"board.net"_s);
        EXPECT_TRUE(QFile::copy(board, copy));
        TestHost host;
        host.answers = {Answer::No};
        Converter converter(host, format, u"/");
        const RunOutcome outcome = converter.MAIN_RTN(copy);
        EXPECT_TRUE(outcome.ok);
        if (!outcome.ok)
            continue;
        const LoggedRenames renames =
            outcome.logPath.isEmpty() ? LoggedRenames{} : loggedRenames(outcome.logPath);
        const bool renamedAny =
            !renames.nets.isEmpty() || !renames.references.isEmpty() || !renames.pins.isEmpty();
        EXPECT_EQ(host.messages().join(u'\n').contains(heading), renamedAny);
        if (renamedAny)
            renaming.append(format.displayName);
        EXPECT_TRUE(sameConnectivity(readBack(readBytes(outcome.outputPath)),
                                     expectedReadBack(source, renames, format.names.pinMark),
                                     Names::Compared));
    }
    return renaming;
}

} // namespace

// Boards kept with the tests that hold names some formats cannot carry: CR5000/3000 braces and
// colons in labels and in a power symbol's reference and pin.
TEST(Corpus, BoardsKeptHereKeepTheirPinsInEveryFormat)
{
    for (const char16_t *name : {u"braces-and-colons.net", u"olimex-a64-revG-cut.net"}) {
        const QStringList renaming = keepsItsPinsInEveryFormat(
            QStringLiteral(NETCONV_TEST_DATA "/run/boards/") + QString::fromUtf16(name));
        EXPECT_TRUE(renaming.contains(u"CR5000/3000"_s)) << QString::fromUtf16(name).toStdString();
    }
}

// Every real board of the corpus, when it lies beside the project.
TEST(Corpus, EveryBoardKeepsItsPinsInEveryFormat)
{
    const QDir boards(QStringLiteral(NETCONV_CORPUS));
    if (!boards.exists())
        GTEST_SKIP() << "skipped: no real boards, the corpus directory " << NETCONV_CORPUS
                     << " does not exist (set NETCONV_CORPUS_DIR when configuring to use another)";
    const QStringList files = boards.entryList({u"*.net"_s}, QDir::Files, QDir::Name);
    qsizetype converted = 0;
    for (const QString &file : files) {
        if (file.endsWith(u"-bracket.net"_s))
            continue; // converts to the same bytes as its $NET shape, as the test below shows
        keepsItsPinsInEveryFormat(boards.filePath(file));
        ++converted;
    }
    if (converted == 0)
        GTEST_SKIP() << "skipped: the corpus directory " << NETCONV_CORPUS << " holds no board";
}

// Real boards, when a corpus of them lies beside the project: each comes in the $NET shape and
// in the bracket shape, which must convert to the same bytes in every format.
TEST(Corpus, BothSourceShapesConvertAlikeInEveryFormat)
{
    const QDir boards(QStringLiteral(NETCONV_CORPUS));
    if (!boards.exists())
        GTEST_SKIP() << "skipped: no real boards, the corpus directory " << NETCONV_CORPUS
                     << " does not exist (set NETCONV_CORPUS_DIR when configuring to use another)";
    const QStringList bracketFiles = boards.entryList({u"*-bracket.net"_s}, QDir::Files);
    if (bracketFiles.isEmpty())
        GTEST_SKIP() << "skipped: the corpus directory " << NETCONV_CORPUS
                     << " holds no board pair (NAME.net with NAME-bracket.net)";
    for (const QString &bracketFile : bracketFiles) {
        const QString name = bracketFile.chopped(int(qstrlen("-bracket.net")));
        for (const TargetFormat &format : targetFormats()) {
            QTemporaryDir dir;
            QByteArray outputs[2];
            const QString sources[2] = {name + u".net"_s, bracketFile};
            for (int shape = 0; shape < 2; ++shape) {
                ASSERT_TRUE(boards.exists(sources[shape]))
                    << "the corpus lacks " << sources[shape].toStdString() << " beside "
                    << bracketFile.toStdString();
                const QString source = dir.filePath(u"shape%1.net"_s.arg(shape));
                ASSERT_TRUE(QFile::copy(boards.filePath(sources[shape]), source));
                TestHost host;
                host.answers = {Answer::Yes};
                Converter converter(host, format, u"/");
                const RunOutcome outcome = converter.MAIN_RTN(source);
                ASSERT_TRUE(outcome.ok) << sources[shape].toStdString();
                EXPECT_EQ(converter.display().label(Element::Label7).text,
                          converter.display().label(Element::Label9).text)
                    << sources[shape].toStdString();
                outputs[shape] = readBytes(outcome.outputPath);
            }
            EXPECT_FALSE(outputs[0].isEmpty());
            EXPECT_EQ(outputs[0], outputs[1])
                << name.toStdString() << " " << format.displayName.toStdString();
        }
    }
}
