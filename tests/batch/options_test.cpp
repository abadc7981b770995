#include "batch/batch_support.h"
#include "support/test_host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

const QByteArray REPEATED_PIN = "A;U1-1,U2-1\r\nB;U1-1\r\n";

} // namespace

TEST(BatchOptions, FormatNamesAsPeopleWriteThem)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), "GND;U1-1\r\n");
    const std::pair<QString, QString> cases[] = {
        {u"cr5000"_s, u"a-CR.NET"_s},
        {u"CR3000"_s, u"a-CR.NET"_s},
        {u"cr"_s, u"a-CR.NET"_s},
        {u"dk"_s, u"a-DK.NET"_s},
        {u"DKMagic"_s, u"a-DK.NET"_s},
        {u"hlv"_s, u"a-Hlv.NET"_s},
        {u"Halvo"_s, u"a-Hlv.NET"_s},
        {u"pads_net"_s, u"a-PADS.NET"_s},
        {u"TELESIS_NET"_s, u"a-Telesis.NET"_s},
        {u"protel"_s, u"a-Protel.NET"_s},
    };
    for (const auto &[name, output] : cases) {
        QFile::remove(dir.filePath(output));
        const BatchResult r = runNetconv({u"-f"_s, name, u"a.net"_s}, dir.path());
        EXPECT_EQ(r.status, 0) << name.toStdString() << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(dir.filePath(output))) << name.toStdString();
    }
}

TEST(BatchOptions, OutputFileAndDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"src"_s));
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"out"_s));
    writeBytes(dir.filePath(u"src/a.net"_s), REPEATED_PIN);
    writeBytes(dir.filePath(u"src/b.net"_s), "GND;U1-1\r\n");

    // -o names the netlist; its log goes beside it, nothing beside the source.
    BatchResult r = runNetconv(
        {u"-f"_s, u"PADS"_s, u"--json"_s, u"-o"_s, u"out/x.txt"_s, u"src/a.net"_s}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(readBytes(dir.filePath(u"out/x.txt"_s)),
              cp932Lines({u"*PADS*"_s, u"*NET*"_s, u"*SIGNAL* A"_s, u"U1.1 U2.1"_s, u"*SIGNAL* B"_s,
                          u"U1.1"_s, u"*END*"_s}));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"out/ext_veldrix_log.txt"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"src/a-PADS.NET"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"src/ext_veldrix_log.txt"_s)));
    const QJsonObject o = jsonLine(r.out.trimmed());
    EXPECT_EQ(o[u"output"_s].toString(), u"out/x.txt");
    EXPECT_EQ(o[u"log"_s].toString(), u"out/ext_veldrix_log.txt");
    EXPECT_TRUE(r.err.contains(u"詳細はout/ext_veldrix_log.txtをご確認ください"_s));

    // -d puts every output and log there under the usual names.
    QFile::remove(dir.filePath(u"out/ext_veldrix_log.txt"_s));
    r = runNetconv({u"-d"_s, u"out"_s, u"src/a.net"_s, u"src/b.net"_s}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(u"out/a-Hlv.NET"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"out/b-Hlv.NET"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"out/ext_veldrix_log.txt"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"src/a-Hlv.NET"_s)));
}

TEST(BatchOptions, NetlistToStandardOutput)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), "GND;U2-1,U1-1\r\n");
    writeBytes(dir.filePath(u"p.net"_s), REPEATED_PIN);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(NETCONV_BATCH_EXE),
                  {u"-f"_s, u"dk"_s, u"-o"_s, u"-"_s, u"a.net"_s});
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), cp932Lines({u"GND[U1-1,U2-1]"_s}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "nothing written beside";

    // The problem log goes beside the source, or into -d's folder; the message names where.
    const BatchResult besideSource = runNetconv({u"-o"_s, u"-"_s, u"p.net"_s}, dir.path());
    EXPECT_EQ(besideSource.status, 0) << besideSource.err.toStdString();
    EXPECT_TRUE(besideSource.out.startsWith(u"$NET\r\nA   ;U1-1,U2-1\r\n"_s));
    EXPECT_TRUE(besideSource.err.endsWith(u"詳細はext_veldrix_log.txtをご確認ください\n"_s))
        << besideSource.err.toStdString();
    EXPECT_EQ(fromCp932(readBytes(dir.filePath(u"ext_veldrix_log.txt"_s))),
              u"重複のあるピン\r\nU1-1\r\n\r\n\r\n"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"logs"_s));
    const BatchResult withLogDir =
        runNetconv({u"-o"_s, u"-"_s, u"-d"_s, u"logs"_s, u"p.net"_s}, dir.path());
    EXPECT_EQ(withLogDir.status, 0);
    EXPECT_TRUE(withLogDir.out.startsWith(u"$NET\r\nA   ;U1-1,U2-1\r\n"_s));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"logs/ext_veldrix_log.txt"_s)));
    EXPECT_EQ(runNetconv({u"-o"_s, u"-"_s, u"--json"_s, u"a.net"_s}, dir.path()).status, 2);
}

TEST(BatchOptions, SourceFromStandardInput)
{
    QTemporaryDir dir;
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(NETCONV_BATCH_EXE), arguments);
        process.write("GND;U2-1,U1-1\r\nGND;U3-1\r\n");
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::pair{process.exitCode(), process.readAllStandardOutput()};
    };
    const auto [status, out] = run({u"-q"_s, u"-o"_s, u"-"_s, u"-d"_s, u"."_s, u"-"_s});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, cp932Lines({u"$NET"_s, u"GND   ;U1-1,U2-1,U3-1"_s, u"$END"_s}));
    EXPECT_EQ(readBytes(dir.filePath(u"ext_veldrix_log.txt"_s)),
              cp932Lines({u"重複のあるラベル"_s, u"GND"_s, QString(), QString()}));

    EXPECT_EQ(run({u"-f"_s, u"protel"_s, u"-o"_s, u"n.txt"_s, u"-"_s}).first, 0);
    EXPECT_EQ(readBytes(dir.filePath(u"n.txt"_s)),
              cp932Lines({u"("_s, u"GND"_s, u"U1-1"_s, u"U2-1"_s, u"U3-1"_s, u")"_s}));
    // From standard input to standard output the problem log goes into the working directory.
    QFile::remove(dir.filePath(u"ext_veldrix_log.txt"_s));
    EXPECT_EQ(run({u"-q"_s, u"-o"_s, u"-"_s, u"-"_s}),
              (std::pair{0, cp932Lines({u"$NET"_s, u"GND   ;U1-1,U2-1,U3-1"_s, u"$END"_s})}));
    EXPECT_EQ(readBytes(dir.filePath(u"ext_veldrix_log.txt"_s)),
              cp932Lines({u"重複のあるラベル"_s, u"GND"_s, QString(), QString()}));
    // Without -o there is no name for the output.
    EXPECT_EQ(run({u"-"_s}).first, 2);
}

TEST(BatchOptions, TwoSourcesNeverOverwriteEachOther)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"d/board.rev2.net"_s), "GND;U1-1\r\n");
    writeBytes(dir.filePath(u"d/board.rev3.net"_s), "GND;U9-9\r\n");
    // The same folder reached through a link is the same folder.
    ASSERT_TRUE(QFile::link(u"d"_s, dir.filePath(u"e"_s)));
    const QStringList spellings[] = {
        {u"d/board.rev2.net"_s, u"d/board.rev3.net"_s},
        {u"d/board.rev2.net"_s, u"e/board.rev3.net"_s},
    };
    for (const QStringList &sources : spellings) {
        SCOPED_TRACE(sources.join(u' ').toStdString());
        QFile::remove(dir.filePath(u"d/board-Hlv.NET"_s));
        const BatchResult r = runNetconv(QStringList{u"--json"_s} + sources, dir.path());
        EXPECT_EQ(r.status, 1);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(jsonLine(lines[0])[u"ok"_s].toBool());
        EXPECT_FALSE(jsonLine(lines[1])[u"ok"_s].toBool());
        EXPECT_TRUE(jsonLine(lines[1])[u"output"_s].isNull());
        // The message names the path and both sources; the earlier output stays.
        EXPECT_TRUE(r.err.contains(sources[1].left(2) + u"board-Hlv.NET"_s)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(sources[0]));
        EXPECT_TRUE(r.err.contains(sources[1]));
        EXPECT_EQ(readBytes(dir.filePath(u"d/board-Hlv.NET"_s)),
                  cp932Lines({u"$NET"_s, u"GND   ;U1-1"_s, u"$END"_s}));
    }
    // The same source twice is one source: its second run replaces its own output.
    EXPECT_EQ(runNetconv({u"d/board.rev2.net"_s, u"e/board.rev2.net"_s}, dir.path()).status, 0);
}

// Every source of a call converts. The sources of one folder share its problem log: it holds the
// sections of each run that found problems under a line naming its source, in call order. A log
// of one source (the only one of its call, or of its folder) is as that run alone writes it.
TEST(BatchOptions, SourcesOfOneFolderShareItsProblemLog)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a/p.net"_s), REPEATED_PIN);
    writeBytes(dir.filePath(u"a/clean.net"_s), "GND;U1-1\r\n");
    writeBytes(dir.filePath(u"a/q.net"_s), "A;R1-1,R1-1\r\nB;R2-1\r\nB;R3-1\r\n");
    writeBytes(dir.filePath(u"b/r.net"_s), REPEATED_PIN);
    writeBytes(dir.filePath(u"a/ext_veldrix_log.txt"_s), "a log of an earlier call\r\n");
    const BatchResult r = runNetconv(
        {u"--json"_s, u"a/q.net"_s, u"a/clean.net"_s, u"b/r.net"_s, u"a/p.net"_s}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    const char16_t *logs[] = {u"a/ext_veldrix_log.txt", nullptr, u"b/ext_veldrix_log.txt",
                              u"a/ext_veldrix_log.txt"};
    for (qsizetype i = 0; i < 4; ++i) {
        const QJsonObject o = jsonLine(lines[i]);
        EXPECT_TRUE(o[u"ok"_s].toBool()) << i;
        if (logs[i])
            EXPECT_EQ(o[u"log"_s].toString(), QStringView(logs[i])) << i;
        else
            EXPECT_TRUE(o[u"log"_s].isNull()) << i;
    }
    EXPECT_EQ(fromCp932(readBytes(dir.filePath(u"a/ext_veldrix_log.txt"_s))),
              u"元ネット: a/q.net\r\n"
              "重複のあるラベル\r\nB\r\n\r\n"
              "重複のあるピン\r\nR1-1\r\n\r\n"
              "元ネット: a/p.net\r\n"
              "重複のあるピン\r\nU1-1\r\n\r\n"
              "\r\n"_s);
    EXPECT_EQ(fromCp932(readBytes(dir.filePath(u"b/ext_veldrix_log.txt"_s))),
              u"重複のあるピン\r\nU1-1\r\n\r\n\r\n"_s);
    for (const char16_t *output :
         {u"a/q-Hlv.NET", u"a/clean-Hlv.NET", u"b/r-Hlv.NET", u"a/p-Hlv.NET"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf16(output))));

    // With -d the sources of several folders share the one log there.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"out"_s));
    EXPECT_EQ(runNetconv({u"-d"_s, u"out"_s, u"b/r.net"_s, u"a/p.net"_s}, dir.path()).status, 0);
    EXPECT_EQ(fromCp932(readBytes(dir.filePath(u"out/ext_veldrix_log.txt"_s))),
              u"元ネット: b/r.net\r\n重複のあるピン\r\nU1-1\r\n\r\n"
              "元ネット: a/p.net\r\n重複のあるピン\r\nU1-1\r\n\r\n\r\n"_s);
}

namespace
{

// Every file under a directory (links as what they lead to) with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &directory)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(directory).relativeFilePath(path), readBytes(path));
    }
    return files;
}

} // namespace

// An output or a log that would replace a source of the call, or another file the call writes,
// is refused before anything is converted; files are compared by what they are, not by how the
// paths are spelled.
TEST(BatchOptions, OutputsAndLogsNeverReplaceWhatTheCallReadsOrWrites)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"self.net"_s), REPEATED_PIN);
    writeBytes(dir.filePath(u"a.net"_s), "GND;U1-1\r\n");
    writeBytes(dir.filePath(u"a-Hlv.NET"_s), "GND;U2-1\r\n");
    writeBytes(dir.filePath(u"ext_veldrix_log.txt"_s), "N;U3-1\r\n");
    writeBytes(dir.filePath(u"sub/b.net"_s), "GND;U4-1\r\n");
    ASSERT_TRUE(QFile::link(u"sub"_s, dir.filePath(u"link"_s)));
    const QStringList clashes[] = {
        {u"-f"_s, u"PADS"_s, u"-o"_s, u"self.net"_s, u"self.net"_s},
        {u"-o"_s, u"./sub/../self.net"_s, u"self.net"_s},
        {u"-o"_s, u"link/b.net"_s, u"sub/b.net"_s},
        {u"-o"_s, u"ext_veldrix_log.txt"_s, u"self.net"_s},
        {u"-o"_s, u"out.net"_s, u"ext_veldrix_log.txt"_s},
        {u"a.net"_s, u"a-Hlv.NET"_s},
        {u"a-Hlv.NET"_s, u"a.net"_s},
        {u"-d"_s, u"link"_s, u"sub/b.net"_s, u"self.net"_s, u"link/b-Hlv.NET"_s},
        {u"-o"_s, u"sub/x.net"_s, u"-d"_s, u"sub"_s, u"sub/ext_veldrix_log.txt"_s},
    };
    const QMap<QString, QByteArray> before = filesUnder(dir.path());
    for (const QStringList &arguments : clashes) {
        const BatchResult r = runNetconv(arguments, dir.path());
        EXPECT_EQ(r.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"netconv: "_s) && r.err.contains(u"are the same file"_s))
            << r.err.toStdString();
        EXPECT_EQ(filesUnder(dir.path()), before) << arguments.join(u' ').toStdString();
    }
}

TEST(BatchOptions, TraceNeverReplacesWhatTheCallReadsOrWrites)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"s.net"_s), REPEATED_PIN);
    const QStringList clashes[] = {
        {u"--trace"_s, u"s.net"_s, u"s.net"_s},
        {u"--trace"_s, u"./s.net"_s, u"s.net"_s},
        {u"--trace"_s, u"s-Hlv.NET"_s, u"s.net"_s},
        {u"--trace"_s, u"ext_veldrix_log.txt"_s, u"s.net"_s},
        {u"--trace"_s, u"o.net"_s, u"-o"_s, u"o.net"_s, u"s.net"_s},
        {u"--trace"_s, u"-"_s, u"--json"_s, u"s.net"_s},
        {u"--trace"_s, u"link"_s, u"s.net"_s},
        {u"--trace"_s, u"dangling"_s, u"s.net"_s},
        {u"--trace"_s, u"sub"_s, u"s.net"_s},
        {u"--trace"_s, u"/dev/null"_s, u"s.net"_s},
    };
    ASSERT_TRUE(QFile::link(dir.filePath(u"kept.txt"_s), dir.filePath(u"link"_s)));
    writeBytes(dir.filePath(u"kept.txt"_s), "kept");
    ASSERT_TRUE(QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(u"dangling"_s)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"sub"_s));
    for (const QStringList &arguments : clashes) {
        const BatchResult r = runNetconv(arguments, dir.path());
        EXPECT_EQ(r.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_EQ(readBytes(dir.filePath(u"s.net"_s)), REPEATED_PIN);
        EXPECT_FALSE(QFile::exists(dir.filePath(u"s-Hlv.NET"_s)));
        EXPECT_FALSE(QFile::exists(dir.filePath(u"ext_veldrix_log.txt"_s)));
    }
    EXPECT_EQ(readBytes(dir.filePath(u"kept.txt"_s)), "kept");
    EXPECT_FALSE(QFile::exists(dir.filePath(u"nowhere"_s)));
    EXPECT_FALSE(QFileInfo(u"/dev/null"_s).isFile()) << "the device is still a device";

    const BatchResult toStdout = runNetconv({u"--trace"_s, u"-"_s, u"s.net"_s}, dir.path());
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_TRUE(toStdout.out.startsWith(u"Line4.visible=false\n"_s));
    EXPECT_TRUE(toStdout.out.contains(u"List1.add=A   ;U1-1,U2-1\n"_s));
}

TEST(BatchOptions, QuietKeepsOnlyFailures)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"warn.net"_s), REPEATED_PIN);
    writeBytes(dir.filePath(u"bad.net"_s), "GND;U1\r\n");
    const BatchResult warn = runNetconv({u"-q"_s, u"warn.net"_s}, dir.path());
    EXPECT_EQ(warn.status, 0);
    EXPECT_EQ(warn.err, QString());
    const BatchResult bad = runNetconv({u"--quiet"_s, u"bad.net"_s}, dir.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, u"NETの要素書式にエラーがあります修正して再度出力ください\n"
                       "ERRがありましたので終了します\n"_s);
}

// In a call with several sources each run's messages are headed by its source, and a run that
// says nothing gets no heading; a call with one source prints no heading (the tests above).
TEST(BatchOptions, SeveralSourcesHeadTheirMessages)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"warn.net"_s), REPEATED_PIN);
    writeBytes(dir.filePath(u"clean.net"_s), "A;U1-1\r\n");
    writeBytes(dir.filePath(u"bad.net"_s), "GND;U1\r\n");
    const QString badMessages = u"NETの要素書式にエラーがあります修正して再度出力ください\n"
                                "ERRがありましたので終了します\n"_s;
    const QStringList sources = {u"warn.net"_s, u"clean.net"_s, u"bad.net"_s};
    const BatchResult all = runNetconv(sources, dir.path());
    EXPECT_EQ(all.status, 1);
    EXPECT_TRUE(all.err.startsWith(u"==> warn.net <==\n要素の重複がありました確認ください"_s))
        << all.err.toStdString();
    EXPECT_TRUE(all.err.endsWith(u"\n\n==> bad.net <==\n"_s + badMessages))
        << all.err.toStdString();
    EXPECT_FALSE(all.err.contains(u"clean.net"_s));
    const BatchResult quiet = runNetconv(QStringList{u"-q"_s} + sources, dir.path());
    EXPECT_EQ(quiet.err, u"==> bad.net <==\n"_s + badMessages);
}

TEST(BatchOptions, HelpAndFormatList)
{
    QTemporaryDir dir;
    const BatchResult help = runNetconv({u"-h"_s}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(u"Usage: netconv "_s));
    for (const QString &line : help.out.split(u'\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
    for (const char16_t *option :
         {u"--format", u"--join-marks", u"--output", u"--output-dir", u"--quiet", u"--json",
          u"--trace", u"--list-formats", u"--help", u"--version"})
        EXPECT_TRUE(help.out.contains(QStringView(option)))
            << QString::fromUtf16(option).toStdString();
    EXPECT_FALSE(help.out.contains(u"--help-all"_s));
    EXPECT_EQ(runNetconv({u"--help-all"_s}, dir.path()).status, 2);

    const BatchResult list = runNetconv({u"--list-formats"_s}, dir.path());
    EXPECT_EQ(list.status, 0);
    const QStringList rows = list.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[3].simplified(), u"PADS PADS_Net -PADS.NET");
    EXPECT_EQ(rows[6].simplified(), u"HalvoCAD HalvoCAD_Net -Hlv.NET");
}

TEST(BatchOptions, UsageErrors)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), "GND;U1-1\r\n");
    writeBytes(dir.filePath(u"b.net"_s), "GND;U1-1\r\n");
    const QStringList cases[] = {
        {u"-o"_s, u"x.net"_s, u"a.net"_s, u"b.net"_s},
        {u"-d"_s, u"no/such/dir"_s, u"a.net"_s},
        {u"-d"_s, u"a.net"_s, u"a.net"_s},
        {u"-f"_s, u"CR9000"_s, u"a.net"_s},
    };
    for (const QStringList &arguments : cases) {
        const BatchResult r = runNetconv(arguments, dir.path());
        EXPECT_EQ(r.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"netconv: "_s)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(u"a-Hlv.NET"_s)));
        EXPECT_FALSE(QFile::exists(dir.filePath(u"x.net"_s)));
    }
}

// A mistyped value is refused with the accepted ones and, when one is near, the one meant.
TEST(BatchOptions, MistypedValuesNameTheNearestOne)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), "GND;U1-1\r\n");
    const struct {
        QStringList arguments;
        QString hint; // "" for none
    } cases[] = {
        {{u"-f"_s, u"PADZ"_s}, u"; did you mean PADS?"_s},
        {{u"-f"_s, u"protle"_s}, u"; did you mean Protel?"_s},
        {{u"--format"_s, u"alegro_net"_s}, u"; did you mean Allegro_Net?"_s},
        {{u"-f"_s, u"XYZZY"_s}, QString()},
        {{u"--from"_s, u"kicda"_s}, u"; did you mean kicad?"_s},
        {{u"-j"_s, u"yse"_s}, u"; did you mean yes?"_s},
    };
    for (const auto &c : cases) {
        const BatchResult r = runNetconv(c.arguments + QStringList{u"a.net"_s}, dir.path());
        EXPECT_EQ(r.status, 2);
        const QString first = r.err.section(u'\n', 0, 0);
        EXPECT_TRUE(first.contains(u"'"_s + c.arguments[1] + u"'"_s)) << first.toStdString();
        if (c.hint.isEmpty())
            EXPECT_FALSE(first.contains(u"did you mean"_s)) << first.toStdString();
        else
            EXPECT_TRUE(first.endsWith(c.hint)) << first.toStdString();
    }
    const BatchResult ja =
        runNetconvIn(u"ja_JP.UTF-8"_s, {u"-f"_s, u"PADZ"_s, u"a.net"_s}, dir.path());
    EXPECT_TRUE(ja.err.section(u'\n', 0, 0).endsWith(u"（もしかして PADS ですか？）"_s))
        << ja.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(u"a-Hlv.NET"_s)));
}

TEST(BatchOptions, SourceKindAndEncoding)
{
    QTemporaryDir dir;
    const QByteArray utf8 = QStringLiteral("電源;U1-1,U2-1\r\n").toUtf8();
    writeBytes(dir.filePath(u"u.net"_s), utf8);
    writeBytes(dir.filePath(u"w.net"_s), "\xcf\xf0\xe8\xe1\xee\xf0;U1-1\r\n");
    // 丸1 (0x87 0x40) is one of CP932's own characters, which plain Shift_JIS lacks.
    writeBytes(dir.filePath(u"s.net"_s), "\x87\x40;U1-1\r\n");
    const QString utf16Text = u"電源;U1-1\r\n"_s;
    writeBytes(dir.filePath(u"w16.net"_s),
               QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2));
    ASSERT_TRUE(QFile::copy(QStringLiteral(NETCONV_TEST_DATA "/sources/kicad/version-e.net"),
                            dir.filePath(u"k.net"_s)));
    const struct {
        QStringList arguments;
        int status;
        const char *sourceFormat; // nullptr: null in the report
        const char *encoding;
    } cases[] = {
        {{u"u.net"_s}, 0, "source", "utf-8"},
        {{u"--encoding"_s, u"utf-8"_s, u"u.net"_s}, 0, "source", "utf-8"},
        // These UTF-8 bytes are not CP932: asked to read them so, the run is refused.
        {{u"--encoding"_s, u"cp932"_s, u"u.net"_s}, 1, nullptr, nullptr},
        {{u"--from"_s, u"source"_s, u"u.net"_s}, 0, "source", "utf-8"},
        {{u"k.net"_s}, 0, "kicad", "utf-8"},
        {{u"--from"_s, u"kicad"_s, u"k.net"_s}, 0, "kicad", "utf-8"},
        {{u"--from"_s, u"KiCad"_s, u"k.net"_s}, 0, "kicad", "utf-8"},
        {{u"--encoding"_s, u"Windows-1251"_s, u"w.net"_s}, 0, "source", "windows-1251"},
        {{u"--encoding"_s, u"UTF-8"_s, u"u.net"_s}, 0, "source", "utf-8"},
        {{u"--encoding"_s, u"utf8"_s, u"u.net"_s}, 0, "source", "utf-8"},
        {{u"--encoding"_s, u"Shift_JIS"_s, u"s.net"_s}, 0, "source", "cp932"},
        {{u"--encoding"_s, u"SJIS"_s, u"s.net"_s}, 0, "source", "cp932"},
        {{u"--encoding"_s, u"MS932"_s, u"s.net"_s}, 0, "source", "cp932"},
        {{u"--encoding"_s, u"UTF-16"_s, u"w16.net"_s}, 0, "source", "utf-16le"},
        {{u"--encoding"_s, u"utf-16le"_s, u"w16.net"_s}, 0, "source", "utf-16le"},
        {{u"missing.net"_s}, 1, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const BatchResult r = runNetconv(
            QStringList{u"--json"_s, u"-j"_s, u"yes"_s, u"-q"_s} + c.arguments, dir.path());
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        const QJsonObject o = jsonLine(r.out.trimmed());
        if (c.sourceFormat) {
            EXPECT_EQ(o[u"source_format"_s].toString(), QLatin1String(c.sourceFormat));
            EXPECT_EQ(o[u"encoding"_s].toString(), QLatin1String(c.encoding));
        } else {
            EXPECT_TRUE(o[u"source_format"_s].isNull());
            EXPECT_TRUE(o[u"encoding"_s].isNull());
        }
    }
    EXPECT_EQ(fromCp932(readBytes(dir.filePath(u"u-Hlv.NET"_s))),
              u"$NET\r\n電源   ;U1-1,U2-1\r\n$END\r\n"_s);
    EXPECT_EQ(fromCp932(readBytes(dir.filePath(u"w-Hlv.NET"_s))),
              u"$NET\r\nПрибор   ;U1-1\r\n$END\r\n"_s);

    for (const QStringList &bad : {QStringList{u"--from"_s, u"eagle"_s, u"u.net"_s},
                                   QStringList{u"--encoding"_s, u"no-such-code"_s, u"u.net"_s}}) {
        const BatchResult r = runNetconv(bad, dir.path());
        EXPECT_EQ(r.status, 2) << bad.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"netconv: --"_s)) << r.err.toStdString();
    }
}

// At a terminal a run that takes longer than a second shows its stage and percentage, and erases
// the line before each message and at its end. The answer to the join question comes late, so
// the run is long enough.
TEST(BatchOptions, ProgressAtATerminal)
{
    if (QStandardPaths::findExecutable(u"script"_s).isEmpty())
        GTEST_SKIP() << "util-linux's script, which gives the run a terminal, is not installed";
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"m.net"_s), "GND&1;U1-1\r\nGND&2;U2-1\r\n");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(u"script"_s,
                  {u"-qfec"_s, QStringLiteral(NETCONV_BATCH_EXE " m.net"), u"/dev/null"_s});
    ASSERT_TRUE(process.waitForStarted());
    QThread::msleep(1300);
    process.write("y\n");
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString screen = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(screen.contains(u"\r\x1b[Knetconv: m.net: CONVERT "_s)) << screen.toStdString();
    EXPECT_TRUE(screen.contains(u"\x1b[K重複ラベルは統合します"_s)) << screen.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(u"m-Hlv.NET"_s)));

    // Without a terminal the same run shows no progress.
    const BatchResult plain = runNetconv({u"-j"_s, u"yes"_s, u"m.net"_s}, dir.path());
    EXPECT_FALSE(plain.err.contains(u"\x1b"_s));
}

// The terminal's question takes yes and no as people type them; Enter alone takes Yes, as the
// window's default button does, and anything else asks again.
TEST(BatchOptions, TerminalQuestionTakesTheAnswersPeopleType)
{
    if (QStandardPaths::findExecutable(u"script"_s).isEmpty())
        GTEST_SKIP() << "util-linux's script, which gives the run a terminal, is not installed";
    const struct {
        QByteArray typed;
        bool joined;
        int asked;
    } cases[] = {
        {"y\n", true, 1},      {"YES\n", true, 1},     {"はい\n", true, 1},
        {"ｙｅｓ\n", true, 1}, {"\n", true, 1},        {"n\n", false, 1},
        {"No\n", false, 1},    {"いいえ\n", false, 1}, {"maybe\nn\n", false, 2},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"m.net"_s), "GND&1;U1-1\r\nGND&2;U2-1\r\n");
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(u"script"_s,
                      {u"-qfec"_s, QStringLiteral(NETCONV_BATCH_EXE " m.net"), u"/dev/null"_s});
        ASSERT_TRUE(process.waitForStarted());
        process.write(c.typed);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << c.typed.toStdString();
        const QString screen = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(screen.count(u"[Y/n] "_s), c.asked) << c.typed.toStdString();
        const QByteArray output = readBytes(dir.filePath(u"m-Hlv.NET"_s));
        EXPECT_EQ(!output.contains("GND&"), c.joined) << c.typed.toStdString() << output.data();
    }
}

// Under a Japanese locale the command line's own words and the reasons Qt gives are Japanese;
// elsewhere English. The conversion's messages are Japanese in both.
TEST(BatchOptions, SpeaksTheLanguageOfTheLocale)
{
    QTemporaryDir dir;
    const struct {
        QString locale;
        QString usage, unknownOption, missingReason;
    } cases[] = {
        {u"C.UTF-8"_s, u"Usage: netconv [options] FILE..."_s,
         u"netconv: Unknown option 'bogus'.\nTry 'netconv --help' for more information.\n"_s,
         u"No such file or directory"_s},
        {u"ja_JP.UTF-8"_s, u"使い方: netconv [オプション] FILE..."_s,
         u"netconv: 'bogus' は未知のオプションです。\n詳しくは 'netconv --help' をご覧ください。\n"_s,
         u"そのようなファイルやディレクトリはありません"_s},
    };
    for (const auto &c : cases) {
        const BatchResult help = runNetconvIn(c.locale, {u"--help"_s}, dir.path());
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.startsWith(c.usage + u'\n')) << help.out.toStdString();
        const BatchResult usage = runNetconvIn(c.locale, {u"--bogus"_s, u"a.net"_s}, dir.path());
        EXPECT_EQ(usage.status, 2);
        EXPECT_EQ(usage.err, c.unknownOption);
        const BatchResult missing = runNetconvIn(c.locale, {u"missing.net"_s}, dir.path());
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err, u"元ネットファイルを開けません: missing.net\n"_s + c.missingReason +
                                   u"\nERRがありましたので終了します\n"_s);
    }
    // The catalogue leaves no text of the command line untranslated.
    const BatchResult ja = runNetconvIn(u"ja_JP.UTF-8"_s, {u"--help"_s}, dir.path());
    for (const QString &english : {u"Target format"_s, u"Show this help"_s, u"Options:"_s})
        EXPECT_FALSE(ja.out.contains(english)) << english.toStdString();
}

namespace
{

// Every file of a folder with its bytes, to see that nothing in it changed.
QMap<QString, QByteArray> folderContents(const QString &path)
{
    QMap<QString, QByteArray> contents;
    const QDir folder(path);
    for (const QString &name :
         folder.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        contents.insert(name, readBytes(folder.filePath(name)));
    return contents;
}

} // namespace

// A dry run is the whole run, its messages and its JSON, with nothing written: the JSON names the
// files a real run writes, and a target a real run refuses is refused as well.
TEST(BatchOptions, DryRunWritesNothingAndSaysWhatItWould)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"rep.net"_s), "N2;U1-3\r\nGND;U1-7\r\nN2;U2-1\r\n");
    writeBytes(dir.filePath(u"rep-PADS.NET"_s), "an earlier output\r\n");
    const QMap<QString, QByteArray> before = folderContents(dir.path());
    const QStringList call = {u"-f"_s, u"PADS"_s, u"--json"_s, u"rep.net"_s};

    const BatchResult dry = runNetconv(QStringList{u"--dry-run"_s} + call, dir.path());
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_EQ(folderContents(dir.path()), before);
    const BatchResult shortForm = runNetconv(QStringList{u"-n"_s} + call, dir.path());
    EXPECT_EQ(folderContents(dir.path()), before);
    EXPECT_EQ(shortForm.out, dry.out);
    // --verify reads back what the dry run would have written, still writing nothing beside it.
    const BatchResult verified = runNetconv(QStringList{u"-n"_s, u"--verify"_s} + call, dir.path());
    EXPECT_EQ(verified.status, 0) << verified.err.toStdString();
    EXPECT_EQ(jsonLine(verified.out.trimmed())[u"verified"_s], QJsonValue(true));
    EXPECT_EQ(folderContents(dir.path()), before);

    const BatchResult real = runNetconv(call, dir.path());
    EXPECT_EQ(real.status, 0);
    EXPECT_EQ(dry.out, real.out);
    EXPECT_EQ(dry.err, real.err);
    const QJsonObject report = jsonLine(dry.out.trimmed());
    EXPECT_EQ(report[u"output"_s].toString(), u"rep-PADS.NET"_s);
    EXPECT_EQ(report[u"log"_s].toString(), u"ext_veldrix_log.txt"_s);
    EXPECT_NE(readBytes(dir.filePath(u"rep-PADS.NET"_s)), before[u"rep-PADS.NET"_s]);

    // A target that is not a regular file is refused as a real run refuses it.
    QTemporaryDir refusing;
    writeBytes(refusing.filePath(u"a.net"_s), "GND;U1-1\r\n");
    ASSERT_TRUE(QDir(refusing.path()).mkdir(u"a-Hlv.NET"_s));
    const BatchResult refusedDry = runNetconv({u"-n"_s, u"a.net"_s}, refusing.path());
    const BatchResult refusedReal = runNetconv({u"a.net"_s}, refusing.path());
    EXPECT_EQ(refusedDry.status, 1);
    EXPECT_EQ(refusedDry.err, refusedReal.err);

    // Standard output stays empty of the netlist; a trace goes only to standard output.
    const BatchResult piped = runNetconv({u"-n"_s, u"-o"_s, u"-"_s, u"rep.net"_s}, dir.path());
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, QString());
    const BatchResult traced =
        runNetconv({u"-n"_s, u"--trace"_s, u"-"_s, u"rep.net"_s}, dir.path());
    EXPECT_EQ(traced.status, 0);
    EXPECT_TRUE(traced.out.contains(u"!message 重複ラベルは統合します"_s))
        << traced.out.toStdString();
    const BatchResult traceFile =
        runNetconv({u"-n"_s, u"--trace"_s, u"t.txt"_s, u"rep.net"_s}, dir.path());
    EXPECT_EQ(traceFile.status, 2);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"t.txt"_s)));
}

// The number of threads changes nothing a run writes or shows; a number out of range is
// refused.
TEST(BatchOptions, ThreadsChangeNothingButTheirNumber)
{
    QTemporaryDir dir;
    QByteArray board;
    for (int n = 0; n < 3000; ++n)
        board += "N" + QByteArray::number(n % 2900) + ";U" + QByteArray::number(n % 97) + "-" +
                 QByteArray::number(n % 5) + ",R" + QByteArray::number(n) + "-1\r\n";
    writeBytes(dir.filePath(u"a.net"_s), board);
    QByteArray first;
    for (const char *threads : {"1", "2", "7"}) {
        const BatchResult r = runNetconv({u"--threads"_s, QString::fromLatin1(threads), u"--json"_s,
                                          u"--trace"_s, u"t.txt"_s, u"a.net"_s},
                                         dir.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QByteArray written = readBytes(dir.filePath(u"a-Hlv.NET"_s)) +
                                   readBytes(dir.filePath(u"ext_veldrix_log.txt"_s)) +
                                   readBytes(dir.filePath(u"t.txt"_s)) + r.out.toUtf8() +
                                   r.err.toUtf8();
        if (first.isEmpty())
            first = written;
        EXPECT_TRUE(written == first) << threads;
    }
    for (const char *bad : {"0", "65", "two", ""}) {
        const BatchResult r =
            runNetconv({u"--threads"_s, QString::fromLatin1(bad), u"a.net"_s}, dir.path());
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.err.startsWith(u"netconv: --threads"_s)) << r.err.toStdString();
    }
}
