#include "gui_support.h"
#include "netconv/files/local_path.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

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

// A file manager sends a name that is not UTF-8 percent-encoded byte by byte.
TEST(WindowFileFaults, ADroppedNameKeepsItsBytes)
{
    QMimeData data;
    data.setUrls({QUrl(u"file:///tmp/%89%F1%98H%20x.net"_s)});
    EXPECT_EQ(localBytesFromPath(droppedFile(&data)), QByteArray("/tmp/\x89\xf1\x98H x.net"));
    data.setUrls({QUrl::fromLocalFile(u"/tmp/回路 1.net"_s)});
    EXPECT_EQ(droppedFile(&data), u"/tmp/回路 1.net"_s);
}
