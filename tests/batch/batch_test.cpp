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

namespace
{

} // namespace

TEST(Batch, TypicalRunWithJsonAndTrace)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"main.net"_qs), cp932Lines(TYPICAL));
    const BatchResult r = runNetconv({u"--format"_qs, u"pads"_qs, u"--join-marks"_qs, u"yes"_qs,
                                      u"--trace"_qs, u"t.txt"_qs, u"--json"_qs, u"main.net"_qs},
                                     dir.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err,
              u"重複ラベルは統合します\nN2\n\n\n詳細はext_veldrix_log.txtをご確認ください\n"_qs);
    ASSERT_TRUE(r.out.endsWith(u'\n'));
    ASSERT_EQ(r.out.count(u'\n'), 1);
    const QJsonObject o = jsonLine(r.out.trimmed());
    EXPECT_EQ(o[u"source"_qs].toString(), u"main.net");
    EXPECT_EQ(o[u"output"_qs].toString(), u"main-PADS.NET");
    EXPECT_EQ(o[u"log"_qs].toString(), u"ext_veldrix_log.txt");
    EXPECT_TRUE(o[u"ok"_qs].toBool());
    EXPECT_EQ(o[u"nets_read"_qs].toInt(), 3);
    EXPECT_EQ(o[u"nodes_read"_qs].toInt(), 6);
    EXPECT_EQ(o[u"nets_written"_qs].toInt(), 2);
    EXPECT_EQ(o[u"nodes_written"_qs].toInt(), 6);
    EXPECT_EQ(o[u"net_check"_qs].toString(),
              u"<<NO MATCH>>未結線、複数行で同じラベルがある可能性あり");
    EXPECT_EQ(o[u"node_check"_qs].toString(), u"MATCH OK!");
    EXPECT_EQ(o[u"messages"_qs].toArray(),
              (QJsonArray{u"重複ラベルは統合します\r\nN2\r\n\r\n"_qs,
                          u"詳細はext_veldrix_log.txtをご確認ください"_qs}));
    EXPECT_TRUE(r.out.startsWith(u"{\"source\":\"main.net\",\"output\":"_qs));

    EXPECT_EQ(readBytes(dir.filePath(u"main-PADS.NET"_qs)), cp932Lines(TYPICAL_PADS));
    EXPECT_EQ(readBytes(dir.filePath(u"ext_veldrix_log.txt"_qs)), cp932Lines(TYPICAL_LOG));
    // Everything the window would have shown, operation by operation.
    EXPECT_TRUE(matchesTypicalTrace(readBytes(dir.filePath(u"t.txt"_qs))));
}

TEST(Batch, TheJoinQuestionNeedsAnAnswer)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"m.net"_qs), "GND&1;U1-1\r\nGND&2;U2-1\r\n");
    const BatchResult unanswered = runNetconv({u"--json"_qs, u"m.net"_qs}, dir.path());
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_TRUE(unanswered.err.startsWith(u"未結線　＆マークがありますが結合いたしますか？\n"_qs));
    EXPECT_TRUE(unanswered.err.contains(u"--join-marks"_qs));
    EXPECT_TRUE(unanswered.err.endsWith(u"ERRがありましたので終了します\n"_qs));
    const QJsonObject o = jsonLine(unanswered.out.trimmed());
    EXPECT_FALSE(o[u"ok"_qs].toBool());
    EXPECT_TRUE(o[u"output"_qs].isNull());
    EXPECT_TRUE(o[u"log"_qs].isNull());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"m-Hlv.NET"_qs)));

    const BatchResult yes = runNetconv({u"--join-marks"_qs, u"yes"_qs, u"m.net"_qs}, dir.path());
    EXPECT_EQ(yes.status, 0);
    EXPECT_EQ(readBytes(dir.filePath(u"m-Hlv.NET"_qs)),
              cp932Lines({u"$NET"_qs, u"GND   ;U1-1,U2-1"_qs, u"$END"_qs}));
    const BatchResult no = runNetconv({u"--join-marks"_qs, u"NO"_qs, u"m.net"_qs}, dir.path());
    EXPECT_EQ(no.status, 0);
    EXPECT_EQ(readBytes(dir.filePath(u"m-Hlv.NET"_qs)),
              cp932Lines({u"$NET"_qs, u"GND&1   ;U1-1"_qs, u"GND&2   ;U2-1"_qs, u"$END"_qs}));
}

TEST(Batch, ExitStatusCoversEveryFile)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"good.net"_qs), "GND;U1-1,U2-1\r\n");
    const BatchResult r = runNetconv({u"--json"_qs, u"missing.net"_qs, u"good.net"_qs}, dir.path());
    EXPECT_EQ(r.status, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(jsonLine(lines[0])[u"ok"_qs].toBool());
    EXPECT_TRUE(jsonLine(lines[1])[u"ok"_qs].toBool());
    EXPECT_EQ(jsonLine(lines[1])[u"output"_qs].toString(), u"good-Hlv.NET");
    EXPECT_TRUE(QFile::exists(dir.filePath(u"good-Hlv.NET"_qs)));

    // Paths that look like placeholders come out as they are.
    writeBytes(dir.filePath(u"a%10%1.net"_qs), "GND;U1-1\r\n");
    const BatchResult odd = runNetconv({u"--json"_qs, u"a%10%1.net"_qs}, dir.path());
    EXPECT_EQ(jsonLine(odd.out.trimmed())[u"source"_qs].toString(), u"a%10%1.net");
    EXPECT_EQ(jsonLine(odd.out.trimmed())[u"output"_qs].toString(), u"a%10%1-Hlv.NET");

    const BatchResult quiet = runNetconv({u"good.net"_qs}, dir.path());
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, QString());
    EXPECT_EQ(quiet.out, QString());
}

TEST(Batch, UsageErrors)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_qs), "GND;U1-1\r\n");
    const QStringList cases[] = {
        {},
        {u"--format"_qs, u"Eagle"_qs, u"a.net"_qs},
        {u"--join-marks"_qs, u"maybe"_qs, u"a.net"_qs},
        {u"--colour"_qs, u"a.net"_qs},
        {u"--format"_qs},
        {u"--trace"_qs, dir.filePath(u"no/such/dir/t.txt"_qs), u"a.net"_qs},
    };
    for (const QStringList &arguments : cases) {
        const BatchResult r = runNetconv(arguments, dir.path());
        EXPECT_EQ(r.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath(u"a-Hlv.NET"_qs)));
    }
    const BatchResult help = runNetconv({u"--help"_qs}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(u"--join-marks"_qs));
    const BatchResult version = runNetconv({u"--version"_qs}, dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(u"netconv "_qs));
}

TEST(Batch, TheProgramNameSelectsTheFormat)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_qs), "GND;U1-1,U2-1\r\n");
    const QString link = dir.filePath(u"Protel_Net"_qs);
    ASSERT_TRUE(QFile::link(QStringLiteral(NETCONV_BATCH_EXE), link));
    const BatchResult r = runNetconv({u"a.net"_qs}, dir.path(), link);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readBytes(dir.filePath(u"a-Protel.NET"_qs)),
              cp932Lines({u"("_qs, u"GND"_qs, u"U1-1"_qs, u"U2-1"_qs, u")"_qs}));
    // --format wins over the name.
    EXPECT_EQ(runNetconv({u"--format"_qs, u"DK-Magic"_qs, u"a.net"_qs}, dir.path(), link).status,
              0);
    EXPECT_EQ(readBytes(dir.filePath(u"a-DK.NET"_qs)), cp932Lines({u"GND[U1-1,U2-1]"_qs}));
}
