#include "gui_support.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

const QString CAPTION = u"EXP_VELDRIX  Ver1.0"_s;

const QStringList SIMPLE = {u"$NET"_s, u"A ;U1-1,R1-1"_s, u"B ;U1-2,R1-2"_s, u"$END"_s};

QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(Drop, OnListConvertsLikeTheEngineByteForByte)
{
    Window w;
    const QString SE = w.source(u"main.net"_s, TYPICAL);
    auto data = fileDrag({SE});
    const DragResult drag = dragAndDrop(*w.form, centreOf(*w.form, "List1"), *data);
    EXPECT_TRUE(drag.accepted);
    EXPECT_TRUE(drag.dropAccepted);
    ASSERT_TRUE(w.waitIdle());

    // The same source converted by the engine alone, in a directory of its own.
    QTemporaryDir engineDir;
    const QString engineSE = engineDir.filePath(u"main.net"_s);
    writeBytes(engineSE, cp932Lines(TYPICAL));
    TestHost host;
    Converter converter(host, formatForProgram(u"PADS_Net"_s));
    converter.Form_Load();
    ASSERT_TRUE(converter.MAIN_RTN(engineSE).ok);

    // And by the batch command line.
    QTemporaryDir batchDir;
    writeBytes(batchDir.filePath(u"main.net"_s), cp932Lines(TYPICAL));
    QProcess batch;
    batch.setWorkingDirectory(batchDir.path());
    batch.start(QStringLiteral(NETCONV_BATCH_EXE),
                {u"--format"_s, u"PADS"_s, u"--join-marks"_s, u"yes"_s, u"main.net"_s});
    batch.closeWriteChannel();
    ASSERT_TRUE(batch.waitForFinished(60000));
    EXPECT_EQ(batch.exitCode(), 0);

    for (const QString &name : {u"main-PADS.NET"_s, u"ext_veldrix_log.txt"_s}) {
        const QByteArray written = readBytes(w.path(name));
        EXPECT_FALSE(written.isEmpty()) << name.toStdString();
        EXPECT_EQ(written, readBytes(engineDir.filePath(name))) << name.toStdString();
        EXPECT_EQ(written, readBytes(batchDir.filePath(name))) << name.toStdString();
    }
    QStringList expected = host.messages();
    expected.replaceInStrings(engineDir.path(), w.dir.path());
    expected.replaceInStrings(u"\r\n"_s, u"\n"_s);
    EXPECT_EQ(w.dialogs.texts(), expected);
    for (const Shown &box : w.dialogs.shown) {
        EXPECT_EQ(box.title, CAPTION);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
    }
}

TEST(Drop, OnlyTheFirstOfTwoFilesIsConverted)
{
    Window w;
    const QString first = w.source(u"first.net"_s, SIMPLE);
    const QString second = w.source(u"second.net"_s, SIMPLE);
    auto data = fileDrag({first, second});
    ASSERT_TRUE(dragAndDrop(*w.form, centreOf(*w.form, "List1"), *data).dropAccepted);
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(filesIn(w.dir), (QStringList{u"first-PADS.NET"_s, u"first.net"_s, u"second.net"_s}));
}

TEST(Drop, DropsThatStartNothing)
{
    Window w;
    const QString SE = w.source(u"main.net"_s, SIMPLE);
    auto files = fileDrag({SE});
    QMimeData text;
    text.setText(SE);
    QMimeData remote;
    remote.setUrls({QUrl(u"https://example.org/main.net"_s)});

    const struct {
        const char *what;
        const QMimeData *data;
        QPoint pos;
        bool dragAccepted;
    } cases[] = {
        {"a file on the status line", files.get(), centreOf(*w.form, "Label1"), true},
        {"a file on a flow block", files.get(), centreOf(*w.form, "Shape2"), true},
        {"a file on the bare window", files.get(), QPoint(4, 4), true},
        {"text on the list", &text, centreOf(*w.form, "List1"), false},
        {"a remote URL on the list", &remote, centreOf(*w.form, "List1"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DragResult drag = dragAndDrop(*w.form, c.pos, *c.data, true);
        EXPECT_EQ(drag.accepted, c.dragAccepted);
        EXPECT_FALSE(drag.dropAccepted);
        EXPECT_FALSE(w.form->busy());
        QTest::qWait(20);
        EXPECT_EQ(filesIn(w.dir), QStringList{u"main.net"_s});
        EXPECT_EQ(w.form->findChild<QListView *>(u"List1"_s)->model()->rowCount(), 0);
        EXPECT_TRUE(w.label("Label11")->text().isEmpty());
    }
}

TEST(Drop, DuringARunIsRefusedAndClosingWaitsForTheEnd)
{
    Window w;
    const QString SE = w.source(u"main.net"_s, TYPICAL);
    const QString other = w.source(u"other.net"_s, SIMPLE);
    auto data = fileDrag({SE});
    auto otherData = fileDrag({other});

    // The typical run asks nothing but shows two messages; at the first one the run is midway.
    int boxes = 0;
    w.dialogs.during = [&](QMessageBox &) {
        if (++boxes != 1)
            return;
        EXPECT_TRUE(w.form->converter().running());
        const DragResult drag = dragAndDrop(*w.form, centreOf(*w.form, "List1"), *otherData, true);
        EXPECT_FALSE(drag.accepted) << "the drag must show the not-allowed cursor";
        EXPECT_FALSE(drag.dropAccepted);
        EXPECT_FALSE(w.form->startRun(other));
        EXPECT_FALSE(w.form->close()) << "closing waits for the end of the run";
        EXPECT_TRUE(w.form->isVisible());
    };
    ASSERT_TRUE(dragAndDrop(*w.form, centreOf(*w.form, "List1"), *data).dropAccepted);
    ASSERT_TRUE(w.waitIdle());

    EXPECT_EQ(boxes, 2) << "the run went on to its end";
    EXPECT_FALSE(w.form->isVisible()) << "the window closed once the run had ended";
    EXPECT_FALSE(w.form->timer1().isActive());
    EXPECT_EQ(filesIn(w.dir), (QStringList{u"ext_veldrix_log.txt"_s, u"main-PADS.NET"_s,
                                           u"main.net"_s, u"other.net"_s}));
    EXPECT_EQ(fromCp932(readBytes(w.path(u"main-PADS.NET"_s))).count(u"\r\n"_s), 7);
}

TEST(Dialogs, TheQuestionIsAskedWithYesAndNoInFront)
{
    const struct {
        Answer answer;
        const char16_t *label;
    } cases[] = {{Answer::Yes, u"*SIGNAL* A"}, {Answer::No, u"*SIGNAL* A&"}};
    for (const auto &c : cases) {
        Window w;
        const QString SE =
            w.source(u"mark.net"_s, {u"$NET"_s, u"A&;U1-1,R1-1"_s, u"B ;U2-1,R2-1"_s, u"$END"_s});
        w.dialogs.answers = {c.answer};
        bool onTop = false;
        w.dialogs.during = [&](QMessageBox &box) {
            if (box.standardButtons() & QMessageBox::Yes)
                onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && box.isVisible();
        };
        auto data = fileDrag({SE});
        ASSERT_TRUE(dragAndDrop(*w.form, centreOf(*w.form, "List1"), *data).dropAccepted);
        ASSERT_TRUE(w.waitIdle());

        ASSERT_FALSE(w.dialogs.shown.isEmpty());
        const Shown &question = w.dialogs.shown.first();
        EXPECT_EQ(question.title, CAPTION);
        EXPECT_EQ(question.text, u"未結線　＆マークがありますが結合いたしますか？");
        EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(onTop);
        const QStringList out = fromCp932(readBytes(w.path(u"mark-PADS.NET"_s))).split(u"\r\n"_s);
        EXPECT_TRUE(out.contains(QString::fromUtf16(c.label))) << out.join(u'|').toStdString();
    }
}

// A dropped KiCad netlist is recognised as the engine recognises it, with the same output and
// the same messages, the changed names among them.
TEST(Drop, AKiCadNetlistConvertsLikeTheEngine)
{
    const QString kicad = QStringLiteral(NETCONV_TEST_DATA "/../../sources/kicad/version-e.net");
    Window w;
    const QString SE = w.path(u"board.net"_s);
    ASSERT_TRUE(QFile::copy(kicad, SE));
    auto data = fileDrag({SE});
    ASSERT_TRUE(dragAndDrop(*w.form, centreOf(*w.form, "List1"), *data).dropAccepted);
    ASSERT_TRUE(w.waitIdle());

    QTemporaryDir engineDir;
    const QString engineSE = engineDir.filePath(u"board.net"_s);
    ASSERT_TRUE(QFile::copy(kicad, engineSE));
    TestHost host;
    Converter converter(host, formatForProgram(u"PADS_Net"_s));
    converter.Form_Load();
    const RunOutcome outcome = converter.MAIN_RTN(engineSE);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.sourceFormat, u"kicad");

    for (const QString &name : {u"board-PADS.NET"_s, u"ext_veldrix_log.txt"_s}) {
        const QByteArray written = readBytes(w.path(name));
        EXPECT_FALSE(written.isEmpty()) << name.toStdString();
        EXPECT_EQ(written, readBytes(engineDir.filePath(name))) << name.toStdString();
    }
    QStringList expected = host.messages();
    expected.replaceInStrings(engineDir.path(), w.dir.path());
    expected.replaceInStrings(u"\r\n"_s, u"\n"_s);
    EXPECT_EQ(w.dialogs.texts(), expected);
}
