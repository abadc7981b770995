#include "batch/batch_support.h"
#include "support/test_host.h"
#include "support/typical_run.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

} // namespace

TEST(Batch, TypicalRunWithJsonAndTrace)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"main.net"_s), cp932Lines(TYPICAL));
    const BatchResult r = runNetconv({u"--format"_s, u"pads"_s, u"--join-marks"_s, u"yes"_s,
                                      u"--trace"_s, u"t.txt"_s, u"--json"_s, u"main.net"_s},
                                     dir.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err,
              u"重複ラベルは統合します\nN2\n\n\n詳細はext_veldrix_log.txtをご確認ください\n"_s);
    ASSERT_TRUE(r.out.endsWith(u'\n'));
    ASSERT_EQ(r.out.count(u'\n'), 1);
    const QJsonObject o = jsonLine(r.out.trimmed());
    EXPECT_EQ(o[u"source"_s].toString(), u"main.net");
    EXPECT_EQ(o[u"output"_s].toString(), u"main-PADS.NET");
    EXPECT_EQ(o[u"log"_s].toString(), u"ext_veldrix_log.txt");
    EXPECT_TRUE(o[u"ok"_s].toBool());
    EXPECT_EQ(o[u"nets_read"_s].toInt(), 3);
    EXPECT_EQ(o[u"nodes_read"_s].toInt(), 6);
    EXPECT_EQ(o[u"nets_written"_s].toInt(), 2);
    EXPECT_EQ(o[u"nodes_written"_s].toInt(), 6);
    EXPECT_EQ(o[u"net_check"_s].toString(),
              u"<<NO MATCH>>未結線、複数行で同じラベルがある可能性あり");
    EXPECT_EQ(o[u"node_check"_s].toString(), u"MATCH OK!");
    EXPECT_EQ(o[u"messages"_s].toArray(),
              (QJsonArray{u"重複ラベルは統合します\r\nN2\r\n\r\n"_s,
                          u"詳細はext_veldrix_log.txtをご確認ください"_s}));
    EXPECT_TRUE(r.out.startsWith(u"{\"source\":\"main.net\",\"output\":"_s));

    EXPECT_EQ(readBytes(dir.filePath(u"main-PADS.NET"_s)), cp932Lines(TYPICAL_PADS));
    EXPECT_EQ(readBytes(dir.filePath(u"ext_veldrix_log.txt"_s)), cp932Lines(TYPICAL_LOG));
    // Everything the window would have shown, operation by operation.
    EXPECT_TRUE(matchesTypicalTrace(readBytes(dir.filePath(u"t.txt"_s))));
}

// A message of megabytes is printed in pieces: whole, with LF line ends, where a piece ends
// between the CR and the LF of a line end or between the halves of a surrogate pair.
TEST(Batch, ALongMessageIsPrintedWholeAcrossItsPieces)
{
    const QString heading = u"ネットラベル１５文字以上のラベルがありました作業を進めます。\r\n"_s;
    const qsizetype pieceEnd = (qsizetype(1) << 16) - 1; // the last unit of the first piece
    const struct {
        const char *what;
        char16_t atPieceEnd;
    } cases[] = {{"a CR", u'\r'}, {"a high surrogate", QChar::highSurrogate(0x2000B)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Labels of 20 units with a character beyond the BMP, after a first one of the length
        // that puts the wanted unit at the first piece's end.
        const auto labels = [](qsizetype first) {
            QStringList list{u"F"_s.repeated(first)};
            for (int i = 0; i < 4000; ++i)
                list.append(u"LONG_LABEL_\U0002000B_%1"_s.arg(i, 5, 10, QChar(u'0')));
            return list;
        };
        QStringList chosen;
        for (qsizetype first = 15; first < 40 && chosen.isEmpty(); ++first) {
            const QStringList list = labels(first);
            if ((heading + list.join(u"\r\n"_s) + u"\r\n"_s)[pieceEnd] == QChar(c.atPieceEnd))
                chosen = list;
        }
        ASSERT_FALSE(chosen.isEmpty());
        QByteArray source;
        for (const QString &label : std::as_const(chosen))
            source += (label + u";U1-1\r\n"_s).toUtf8();
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"long.net"_s), source);
        const BatchResult r = runNetconv(
            {u"--format"_s, u"pads"_s, u"--join-marks"_s, u"yes"_s, u"long.net"_s}, dir.path());
        EXPECT_EQ(r.status, 0);
        const QString printed = heading.chopped(2) + u"\n"_s + chosen.join(u"\n"_s) + u"\n\n"_s;
        EXPECT_TRUE(r.err.startsWith(printed)) << r.err.left(200).toStdString();
    }
}

TEST(Batch, TheJoinQuestionNeedsAnAnswer)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"m.net"_s), "GND&1;U1-1\r\nGND&2;U2-1\r\n");
    const BatchResult unanswered = runNetconv({u"--json"_s, u"m.net"_s}, dir.path());
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_TRUE(unanswered.err.startsWith(u"未結線　＆マークがありますが結合いたしますか？\n"_s));
    EXPECT_TRUE(unanswered.err.contains(u"--join-marks"_s));
    EXPECT_TRUE(unanswered.err.endsWith(u"ERRがありましたので終了します\n"_s));
    const QJsonObject o = jsonLine(unanswered.out.trimmed());
    EXPECT_FALSE(o[u"ok"_s].toBool());
    EXPECT_TRUE(o[u"output"_s].isNull());
    EXPECT_TRUE(o[u"log"_s].isNull());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"m-Hlv.NET"_s)));

    const BatchResult yes = runNetconv({u"--join-marks"_s, u"yes"_s, u"m.net"_s}, dir.path());
    EXPECT_EQ(yes.status, 0);
    EXPECT_EQ(readBytes(dir.filePath(u"m-Hlv.NET"_s)),
              cp932Lines({u"$NET"_s, u"GND   ;U1-1,U2-1"_s, u"$END"_s}));
    const BatchResult no = runNetconv({u"--join-marks"_s, u"NO"_s, u"m.net"_s}, dir.path());
    EXPECT_EQ(no.status, 0);
    EXPECT_EQ(readBytes(dir.filePath(u"m-Hlv.NET"_s)),
              cp932Lines({u"$NET"_s, u"GND&1   ;U1-1"_s, u"GND&2   ;U2-1"_s, u"$END"_s}));
}

TEST(Batch, ExitStatusCoversEveryFile)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"good.net"_s), "GND;U1-1,U2-1\r\n");
    const BatchResult r = runNetconv({u"--json"_s, u"missing.net"_s, u"good.net"_s}, dir.path());
    EXPECT_EQ(r.status, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(jsonLine(lines[0])[u"ok"_s].toBool());
    EXPECT_TRUE(jsonLine(lines[1])[u"ok"_s].toBool());
    EXPECT_EQ(jsonLine(lines[1])[u"output"_s].toString(), u"good-Hlv.NET");
    EXPECT_TRUE(QFile::exists(dir.filePath(u"good-Hlv.NET"_s)));

    // Paths that look like placeholders come out as they are.
    writeBytes(dir.filePath(u"a%10%1.net"_s), "GND;U1-1\r\n");
    const BatchResult odd = runNetconv({u"--json"_s, u"a%10%1.net"_s}, dir.path());
    EXPECT_EQ(jsonLine(odd.out.trimmed())[u"source"_s].toString(), u"a%10%1.net");
    EXPECT_EQ(jsonLine(odd.out.trimmed())[u"output"_s].toString(), u"a%10%1-Hlv.NET");

    const BatchResult quiet = runNetconv({u"good.net"_s}, dir.path());
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, QString());
    EXPECT_EQ(quiet.out, QString());
}

TEST(Batch, UsageErrors)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), "GND;U1-1\r\n");
    const QStringList cases[] = {
        {},
        {u"--format"_s, u"Eagle"_s, u"a.net"_s},
        {u"--join-marks"_s, u"maybe"_s, u"a.net"_s},
        {u"--colour"_s, u"a.net"_s},
        {u"--format"_s},
        {u"--trace"_s, dir.filePath(u"no/such/dir/t.txt"_s), u"a.net"_s},
    };
    for (const QStringList &arguments : cases) {
        const BatchResult r = runNetconv(arguments, dir.path());
        EXPECT_EQ(r.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath(u"a-Hlv.NET"_s)));
    }
    const BatchResult help = runNetconv({u"--help"_s}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(u"--join-marks"_s));
    const BatchResult version = runNetconv({u"--version"_s}, dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(u"netconv "_s));
}

TEST(Batch, TheProgramNameSelectsTheFormat)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), "GND;U1-1,U2-1\r\n");
    const QString link = dir.filePath(u"Protel_Net"_s);
    ASSERT_TRUE(QFile::link(QStringLiteral(NETCONV_BATCH_EXE), link));
    const BatchResult r = runNetconv({u"a.net"_s}, dir.path(), link);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readBytes(dir.filePath(u"a-Protel.NET"_s)),
              cp932Lines({u"("_s, u"GND"_s, u"U1-1"_s, u"U2-1"_s, u")"_s}));
    // --format wins over the name.
    EXPECT_EQ(runNetconv({u"--format"_s, u"DK-Magic"_s, u"a.net"_s}, dir.path(), link).status, 0);
    EXPECT_EQ(readBytes(dir.filePath(u"a-DK.NET"_s)), cp932Lines({u"GND[U1-1,U2-1]"_s}));
}
