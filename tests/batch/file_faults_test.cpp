#include "batch/batch_support.h"
#include "support/file_faults.h"
#include "support/test_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

const QByteArray GOOD = "good output of an earlier run\r\n";
const QByteArray SOURCE = "GND;U1-7,C1-2\r\nN2;U1-3,R1-1,U2-1\r\n";

struct Fixture {
    QTemporaryDir dir;
    QString SE = dir.filePath(u"board.net"_s);
    QString out = dir.filePath(u"board-PADS.NET"_s);

    Fixture() { writeBytes(SE, SOURCE); }
    QStringList entries() const { return entriesOf(dir.path()); }
};

const QStringList CONVERT = {u"--format"_s, u"PADS"_s, u"--join-marks"_s, u"yes"_s};

} // namespace

// Writes past a file size limit fail: the run fails, the earlier output stays.
TEST(BatchFileFaults, AFileSizeLimitFailsTheRunAndKeepsTheEarlierOutput)
{
    Fixture f;
    writeBytes(f.out, GOOD);
    const BatchResult r =
        runNetconvUnder({u"prlimit"_s, u"--fsize=20"_s}, CONVERT + QStringList{f.SE});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"出力ファイルを書き込めません: "_s + f.out)) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(u"ERRがありましたので終了します\n"_s)) << r.err.toStdString();
    EXPECT_EQ(readBytes(f.out), GOOD);
    EXPECT_EQ(f.entries(), (QStringList{u"board-PADS.NET"_s, u"board.net"_s}));
}

// A directory the user may not write to: the run fails and names the output.
TEST(BatchFileFaults, AReadOnlyDirectoryFailsTheRun)
{
    Fixture f;
    writeBytes(f.out, GOOD);
    QStringList wrapper = {u"env"_s};
    if (runningAsRoot()) {
        // Readable by the ordinary user nobody, but not writable.
        wrapper = {u"setpriv"_s, u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s};
        for (const QString &path : {f.SE, f.out})
            ::chmod(QFile::encodeName(path).constData(), 0644);
    }
    ::chmod(QFile::encodeName(f.dir.path()).constData(), 0555);
    const BatchResult r = runNetconvUnder(wrapper, CONVERT + QStringList{f.SE});
    ::chmod(QFile::encodeName(f.dir.path()).constData(), 0700);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"出力ファイルを書き込めません: "_s + f.out)) << r.err.toStdString();
    EXPECT_EQ(readBytes(f.out), GOOD);
    EXPECT_EQ(f.entries(), (QStringList{u"board-PADS.NET"_s, u"board.net"_s}));
}

TEST(BatchFileFaults, AnOutputLinkIsRefusedAndNotFollowed)
{
    Fixture f;
    const QString victim = f.dir.filePath(u"victim"_s);
    writeBytes(victim, GOOD);
    ASSERT_TRUE(QFile::link(victim, f.out));
    const BatchResult r = runNetconvUnder({u"env"_s}, CONVERT + QStringList{f.SE});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(u"出力ファイルを書き込めません: "_s + f.out)) << r.err.toStdString();
    EXPECT_EQ(readBytes(victim), GOOD);
    EXPECT_EQ(QFileInfo(f.out).symLinkTarget(), victim);
}

// Under an address-space limit a source too large for memory fails the run with a message.
TEST(BatchFileFaults, RunningOutOfMemoryFailsTheRun)
{
    if (ADDRESS_SANITIZER || THREAD_SANITIZER)
        GTEST_SKIP() << "an address-space limit does not work under the sanitizers";
    Fixture f;
    QByteArray line = "N;";
    for (int i = 0; i < 3000000; ++i)
        line += "U" + QByteArray::number(i % 997) + '-' + QByteArray::number(i % 13) + ',';
    writeBytes(f.SE, line + "\r\n");
    const BatchResult r =
        runNetconvUnder({u"prlimit"_s, u"--as=134217728"_s}, CONVERT + QStringList{f.SE});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_EQ(r.err, u"メモリが足りないため変換できません: "_s + f.SE +
                         u"\nERRがありましたので終了します\n"_s);
    EXPECT_EQ(f.entries(), QStringList{u"board.net"_s});
}

// A folder whose name is not UTF-8 (Shift_JIS, copied from Windows) serves as -d and holds a
// trace; the checks of both look at its bytes, and every message shows it decoded.
TEST(BatchFileFaults, AFolderNamedInShiftJis)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\x89\xf1\x98H"; // 回路
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    writeBytes(dir.filePath(u"a.net"_s), SOURCE);
    writeRawPath(folder + "/cp932.net", cp932Lines({u"電源;U1-1"_s}));
    writeRawPath(folder + "/k.net", "(export (version D)\n(nets\n(net (code 1) (name GND)\n"
                                    "(node (ref U1)))))\n");
    writeBytes(dir.filePath(u"kept.txt"_s), GOOD);
    ASSERT_EQ(::symlink("../kept.txt", (folder + "/link").constData()), 0);
    // The shell gives netconv the folder's bytes as $D.
    const auto run = [&](const QString &arguments) {
        return runNetconvUnder(
            {u"sh"_s, u"-c"_s,
             u"cd \"$1\" && D=$(printf '\\211\\361\\230H') && exec \"$0\" "_s + arguments},
            {dir.path()});
    };
    const BatchResult intoFolder = run(u"-f PADS -j yes -d \"$D\" --trace \"$D/t.txt\" a.net"_s);
    EXPECT_EQ(intoFolder.status, 0) << intoFolder.err.toStdString();
    for (const char *written : {"/a-PADS.NET", "/t.txt"})
        EXPECT_EQ(::access((folder + written).constData(), F_OK), 0) << written;

    const struct {
        QString arguments;
        int status;
        QString said;
    } cases[] = {
        {u"--trace \"$D/link\" a.net"_s, 2, u"--trace 回路/link is not a regular file"_s},
        {u"--encoding utf-8 \"$D/cp932.net\""_s, 1,
         u"元ネットファイルの文字コードが UTF-8 ではありません: 回路/cp932.net\n1 行目"_s},
        {u"\"$D/k.net\""_s, 1,
         u"KiCadネットの書式にエラーがありました確認ください: 回路/k.net\n"_s},
    };
    for (const auto &c : cases) {
        const BatchResult r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
    EXPECT_EQ(readBytes(dir.filePath(u"kept.txt"_s)), GOOD);
    // QTemporaryDir cannot remove a name that is not UTF-8.
    for (const char *name : {"/cp932.net", "/k.net", "/link", "/a-PADS.NET", "/t.txt"})
        ::unlink((folder + name).constData());
    EXPECT_EQ(::rmdir(folder.constData()), 0);
}

// A fault inside a run that is not a lack of memory (here an allocation that throws, preloaded)
// ends that run in the failure end with its message and nothing of it written; the call's other
// runs go on and the trace holds them all.
TEST(BatchFileFaults, AnyFaultEndsItsRunNotTheCall)
{
    if (ADDRESS_SANITIZER)
        GTEST_SKIP() << "a preloaded operator new does not go together with AddressSanitizer";
    Fixture f;
    QByteArray big;
    for (int i = 0; i < 60000; ++i)
        big += "N" + QByteArray::number(i) + ";U" + QByteArray::number(i) + "-1,R" +
               QByteArray::number(i % 997) + "-2\r\n";
    writeBytes(f.dir.filePath(u"big.net"_s), big);
    const BatchResult r = runNetconvUnder(
        {u"env"_s, u"LD_PRELOAD=" NETCONV_THROWING_NEW ""_s, u"NETCONV_THROW_AT=500000"_s},
        CONVERT + QStringList{u"--json"_s, u"--trace"_s, f.dir.filePath(u"t.txt"_s),
                              f.dir.filePath(u"big.net"_s), f.SE});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"予期しないエラーのため変換できません: "_s +
                               f.dir.filePath(u"big.net"_s) +
                               u"\ninjected fault\nERRがありましたので終了します\n"_s))
        << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(jsonLine(lines[0])[u"ok"_s].toBool());
    EXPECT_TRUE(jsonLine(lines[1])[u"ok"_s].toBool());
    EXPECT_EQ(f.entries(),
              (QStringList{u"big.net"_s, u"board-PADS.NET"_s, u"board.net"_s, u"t.txt"_s}));
    const QByteArray trace = readBytes(f.dir.filePath(u"t.txt"_s));
    // The second run's steps follow the first one's failure, to the end of its last line.
    const qsizetype fault = trace.indexOf("!message 予期しないエラーのため変換できません: ");
    EXPECT_GE(fault, 0);
    EXPECT_GT(trace.lastIndexOf("Shape4.fill=yellow\n"), fault);
    EXPECT_TRUE(trace.endsWith('\n'));
}

// The trace goes to its file as the run makes it; a write that fails on the way (past a file size
// limit that the output stays under) fails the call, and no part of the trace is left.
TEST(BatchFileFaults, ATraceThatCannotBeWrittenWholeLeavesNothing)
{
    Fixture f;
    QByteArray source;
    for (int i = 0; i < 600; ++i)
        source += "N" + QByteArray::number(i) + ";U" + QByteArray::number(i) + "-1,R" +
                  QByteArray::number(i) + "-2\r\n";
    writeBytes(f.SE, source);
    const QString trace = f.dir.filePath(u"t.txt"_s);
    const BatchResult r = runNetconvUnder({u"prlimit"_s, u"--fsize=70000"_s},
                                          CONVERT + QStringList{u"--trace"_s, trace, f.SE});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"netconv: cannot write the trace "_s + trace))
        << r.err.toStdString();
    EXPECT_EQ(f.entries(), (QStringList{u"board-PADS.NET"_s, u"board.net"_s}));
}
