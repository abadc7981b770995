#include "netconv/display/display.h"
#include "netconv/writers/output_file.h"
#include "support/test_host.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;

namespace
{

const QByteArray GOOD = "good file from an earlier run\r\n";

struct Fixture {
    QTemporaryDir dir;
    TestHost host;
    Display display{host};
    QString path = dir.filePath(u"board-out.NET"_qs);

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// The one failure message names the path and gives a reason after it.
void expectFailureMessage(const TestHost &host, const QString &path)
{
    ASSERT_EQ(host.messages().size(), 1) << host.messages().join(u'|').toStdString();
    const QString message = host.messages().first();
    const qsizetype at = message.indexOf(path);
    ASSERT_GE(at, 0) << message.toStdString();
    EXPECT_FALSE(message.mid(at + path.size()).trimmed().isEmpty()) << message.toStdString();
}

} // namespace

TEST(OutputFile, WritesCp932WithCrLf)
{
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {u"日本語"_qs, "\x93\xfa\x96\x7b\x8c\xea"},
        // 0x5C stays a backslash, 0x7E a tilde.
        {u"C:\\pcb\\main~1"_qs, "C:\\pcb\\main~1"},
        // Characters where CP932 differs from JIS Shift_JIS.
        {u"①－∥￢"_qs, "\x87\x40\x81\x7c\x81\x61\x81\xca"},
        {u"ｱ"_qs, "\xb1"},
        // Second bytes equal to a backslash stay what they are.
        {u"表ソ―"_qs, "\x95\x5c\x83\x5c\x81\x5c"},
        {QString(), ""},
    };
    for (const auto &c : cases) {
        Fixture f;
        OutputFile file(f.path);
        ASSERT_TRUE(file.open(f.display, outputFileWhat()));
        file.writeLine(c.text);
        ASSERT_TRUE(file.commit(f.display, outputFileWhat()));
        EXPECT_EQ(readBytes(f.path), c.bytes + "\r\n") << c.text.toStdString();
        EXPECT_TRUE(f.host.messages().isEmpty());
    }
}

TEST(OutputFile, TextGoesOutAsGiven)
{
    Fixture f;
    OutputFile file(f.path);
    ASSERT_TRUE(file.open(f.display, outputFileWhat()));
    file.writeText(u"*SIGNAL* N\r\n"_qs);
    file.writeLine(u"U1.1"_qs);
    file.writeText(u"\r\n"_qs);
    ASSERT_TRUE(file.commit(f.display, outputFileWhat()));
    EXPECT_EQ(readBytes(f.path), QByteArray("*SIGNAL* N\r\nU1.1\r\n\r\n"));
}

TEST(OutputFile, ReplacesAnEarlierFileAndLeavesNoTemporary)
{
    Fixture f;
    writeBytes(f.path, GOOD);
    OutputFile file(f.path);
    ASSERT_TRUE(file.open(f.display, outputFileWhat()));
    file.writeLine(u"new"_qs);
    ASSERT_TRUE(file.commit(f.display, outputFileWhat()));
    EXPECT_EQ(readBytes(f.path), QByteArray("new\r\n"));
    EXPECT_EQ(f.entries(), QStringList{u"board-out.NET"_qs});
}

// Until it is complete a write leaves the earlier file alone, whether it is abandoned or fails.
TEST(OutputFile, EarlierFileSurvivesAnUnfinishedWrite)
{
    Fixture f;
    writeBytes(f.path, GOOD);
    {
        OutputFile file(f.path);
        ASSERT_TRUE(file.open(f.display, outputFileWhat()));
        file.writeLine(u"half"_qs);
        EXPECT_EQ(readBytes(f.path), GOOD);
    }
    EXPECT_EQ(readBytes(f.path), GOOD);
    EXPECT_EQ(f.entries(), QStringList{u"board-out.NET"_qs});
    EXPECT_TRUE(f.host.messages().isEmpty());
}

TEST(OutputFile, UnencodableCharacterFails)
{
    for (const QString &text : {u"x²"_qs, u"😀"_qs}) {
        SCOPED_TRACE(text.toStdString());
        Fixture f;
        writeBytes(f.path, GOOD);
        OutputFile file(f.path);
        ASSERT_TRUE(file.open(f.display, outputFileWhat()));
        file.writeLine(u"fine"_qs);
        file.writeLine(text);
        EXPECT_FALSE(file.commit(f.display, outputFileWhat()));
        EXPECT_EQ(readBytes(f.path), GOOD);
        EXPECT_EQ(f.entries(), QStringList{u"board-out.NET"_qs});
        expectFailureMessage(f.host, f.path);
        EXPECT_TRUE(f.host.messages().first().contains(outputFileWhat()));
    }
}

// A parent that is a regular file stops every user, root included.
TEST(OutputFile, UncreatableFileFails)
{
    Fixture f;
    const QString parent = f.dir.filePath(u"plain"_qs);
    writeBytes(parent, GOOD);
    const QString path = parent + u"/ext_veldrix_log.txt"_qs;
    OutputFile file(path);
    EXPECT_FALSE(file.open(f.display, logFileWhat()));
    expectFailureMessage(f.host, path);
    EXPECT_TRUE(f.host.messages().first().contains(logFileWhat()));
    EXPECT_EQ(readBytes(parent), GOOD);
    EXPECT_EQ(f.entries(), QStringList{u"plain"_qs});
}
