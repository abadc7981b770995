#include "batch/batch_support.h"
#include "support/file_faults.h"
#include "support/test_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    if (ADDRESS_SANITIZER)
        GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer";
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
