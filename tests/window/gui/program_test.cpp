#include "gui_support.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

// Started under a link's name with a quoted path holding a space, as a desktop launcher starts
// it, the program converts in that name's format and writes what the engine writes.
TEST(Program, StartsUnderItsLinkNameWithTheCommandLinePath)
{
    QTemporaryDir dir;
    const QString SE = dir.filePath(u"my board.net"_s);
    writeBytes(SE, cp932Lines(TYPICAL));
    const QString shot = dir.filePath(u"shot.png"_s);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"NETCONV_WINDOW_SCREENSHOT"_s, shot);
    program.setProcessEnvironment(env);
    const QString quoted = u'"' + SE + u'"';
    program.start(QStringLiteral(NETCONV_WINDOW_DIR "/PADS_Net"), quoted.split(u' '));
    ASSERT_TRUE(program.waitForFinished(60000)) << program.errorString().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    QTemporaryDir engineDir;
    const QString engineSE = engineDir.filePath(u"my board.net"_s);
    writeBytes(engineSE, cp932Lines(TYPICAL));
    TestHost host;
    Converter converter(host, formatForProgram(u"PADS_Net"_s));
    ASSERT_TRUE(converter.MAIN_RTN(engineSE).ok);
    for (const QString &name : {u"my board-PADS.NET"_s, u"ext_veldrix_log.txt"_s}) {
        const QByteArray written = readBytes(dir.filePath(name));
        EXPECT_FALSE(written.isEmpty()) << name.toStdString();
        EXPECT_EQ(written, readBytes(engineDir.filePath(name))) << name.toStdString();
    }

    const QImage image(shot);
    EXPECT_EQ(image.size(), QSize(555, 523));
}

// Without a graphical session the window cannot open: the program says so plainly and ends with
// status 1 (not Qt's abort and its advice to reinstall), before it converts anything.
TEST(Program, WithoutAGraphicalSessionSaysSoAndExitsWithOne)
{
    const struct {
        const char *what;
        QString platform; // empty: QT_QPA_PLATFORM unset
        QString display;  // empty: DISPLAY unset
    } cases[] = {
        {"nothing set", {}, {}},
        {"xcb, no display", u"xcb"_s, {}},
        {"xcb, a display nobody serves", u"xcb"_s, u":987"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString SE = dir.filePath(u"board.net"_s);
        writeBytes(SE, cp932Lines(TYPICAL));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
            env.remove(name);
        if (!c.platform.isEmpty())
            env.insert(u"QT_QPA_PLATFORM"_s, c.platform);
        if (!c.display.isEmpty())
            env.insert(u"DISPLAY"_s, c.display);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(NETCONV_WINDOW_DIR "/PADS_Net"), {SE});
        ASSERT_TRUE(program.waitForFinished(60000)) << program.errorString().toStdString();
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(u"グラフィカルなデスクトップ"_s)) << err.toStdString();
        EXPECT_TRUE(err.contains(u"needs a graphical session"_s)) << err.toStdString();
        EXPECT_FALSE(err.contains(u"Reinstalling"_s)) << err.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"board.net"_s});
    }
}
