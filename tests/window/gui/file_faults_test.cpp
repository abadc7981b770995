#include "gui_support.h"
#include "netconv/files/files.h"
#include "netconv/files/local_path.h"
#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

TEST(WindowFileFaults, AnOutputLinkIsRefusedWithItsMessages)
{
    Window w;
    const QString SE = w.source(u"main.net"_s, TYPICAL);
    const QString victim = w.path(u"victim"_s);
    writeBytes(victim, "keep\r\n");
    ASSERT_TRUE(QFile::link(victim, w.path(u"main-PADS.NET"_s)));
    ASSERT_TRUE(w.form->startRun(SE));
    ASSERT_TRUE(w.waitIdle());
    const QStringList texts = w.dialogs.texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_TRUE(texts[texts.size() - 2].startsWith(u"出力ファイルを書き込めません: "_s +
                                                   w.path(u"main-PADS.NET"_s)))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.last(), u"ERRがありましたので終了します"_s);
    EXPECT_EQ(readBytes(victim), QByteArray("keep\r\n"));
    EXPECT_FALSE(QFileInfo::exists(w.path(u"ext_veldrix_log.txt"_s)));
}

// A fault in a run, here a dialog that throws before its first box is shown, ends the run in the
// failure end: nothing reaches the event loop, nothing is written, and the window runs again.
TEST(WindowFileFaults, AFaultInARunEndsTheRunNotTheWindow)
{
    Window w;
    const QString SE = w.source(u"main.net"_s, TYPICAL);
    bool thrown = false;
    w.dialogs.during = [&thrown](QMessageBox &) {
        if (!std::exchange(thrown, true))
            throw std::runtime_error("the disk went away");
    };
    ASSERT_TRUE(w.form->startRun(SE));
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.dialogs.texts(), (QStringList{u"重複ラベルは統合します\nN2\n\n"_s,
                                              u"予期しないエラーのため変換できません: "_s + SE +
                                                  u"\nthe disk went away"_s,
                                              u"ERRがありましたので終了します"_s}));
    EXPECT_EQ(entriesOf(w.dir.path()), QStringList{u"main.net"_s});

    ASSERT_TRUE(w.form->startRun(SE));
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(readBytes(w.path(u"main-PADS.NET"_s)), cp932Lines(TYPICAL_PADS));
}

// A file manager sends a name that is not UTF-8 percent-encoded byte by byte.
TEST(WindowFileFaults, ADroppedNameKeepsItsBytes)
{
    QMimeData data;
    data.setUrls({QUrl(u"file:///tmp/%89%F1%98H%20x.net"_s)});
    EXPECT_EQ(localBytesFromPath(droppedFile(&data)), QByteArray("/tmp/\x89\xf1\x98H x.net"));
    data.setUrls({QUrl::fromLocalFile(u"/tmp/回路 1.net"_s)});
    EXPECT_EQ(droppedFile(&data), u"/tmp/回路 1.net"_s);
}

namespace
{

struct Ended {
    bool normally = false;
    int code = -1;
    QString err;
};

// Runs the window program as PADS_Net in the unattended mode of the tests (every message box
// closed with its default button, a screenshot once the run is done) through `shell`, a shell
// command that gets the program as $0 and the directory as $1.
Ended runWindow(const QString &dir, const QString &shell)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"NETCONV_WINDOW_SCREENSHOT"_s, dir + u"/../shot.png"_s);
    program.setProcessEnvironment(env);
    program.start(u"sh"_s, {u"-c"_s, shell, QStringLiteral(NETCONV_WINDOW_DIR "/PADS_Net"), dir});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit, program.exitCode(),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

} // namespace

// Under an address-space limit the run on a source too large for memory ends, the window settles
// and nothing is written (the messages themselves are checked on the run).
TEST(WindowFileFaults, RunningOutOfMemoryEndsTheRunNotTheWindow)
{
    if (ADDRESS_SANITIZER)
        GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer";
    QTemporaryDir top;
    const QString dir = top.filePath(u"d"_s);
    QByteArray line = "N;";
    for (int i = 0; i < 1500000; ++i)
        line += "U" + QByteArray::number(i % 997) + '-' + QByteArray::number(i % 13) + ',';
    writeBytes(dir + u"/big.net"_s, line + "\r\n");
    const Ended ended = runWindow(dir, u"exec prlimit --as=838860800 \"$0\" \"$1/big.net\""_s);
    EXPECT_TRUE(ended.normally) << ended.err.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.err.toStdString();
    EXPECT_EQ(entriesOf(dir), QStringList{u"big.net"_s});
}

// The command line's bytes reach the run unchanged: a Shift_JIS name converts, and its output
// is named from the same bytes.
TEST(WindowFileFaults, ANameThatIsNotUtf8Converts)
{
    QTemporaryDir top;
    const QString dir = top.filePath(u"d"_s);
    QDir().mkpath(dir);
    const QByteArray name = QFile::encodeName(dir) + "/\x89\xf1\x98H.net";
    writeRawPath(name, cp932Lines(TYPICAL));
    const Ended ended =
        runWindow(dir, u"exec \"$0\" \"$(printf '%s/\\211\\361\\230H.net' \"$1\")\""_s);
    EXPECT_TRUE(ended.normally);
    EXPECT_EQ(ended.code, 0) << ended.err.toStdString();
    const QByteArray out = QFile::encodeName(dir) + "/\x89\xf1\x98H-PADS.NET";
    EXPECT_FALSE(readWholeFile(pathFromLocalBytes(out)).bytes.isEmpty());
    for (const QByteArray &written : {name, out, QFile::encodeName(dir) + "/ext_veldrix_log.txt"})
        ::unlink(written.constData());
}
