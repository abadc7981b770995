#include "netconv/files/files.h"
#include "netconv/files/local_path.h"
#include "support/file_faults.h"
#include "support/test_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

TEST(ReadWholeFile, ReadsByTheBytesOfItsName)
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/\x89\xf1\x98\x48.net";
    writeRawPath(name, "GND;U1-1\r\n");
    const FileContent content = readWholeFile(pathFromLocalBytes(name));
    EXPECT_TRUE(content.opened);
    EXPECT_EQ(content.error, QString());
    EXPECT_EQ(content.bytes, QByteArray("GND;U1-1\r\n"));
}

TEST(ReadWholeFile, TellsOpenFromReadFailures)
{
    QTemporaryDir dir;
    const FileContent missing = readWholeFile(dir.filePath(u"none.net"_s));
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(missing.error, systemErrorText(ENOENT));
    const FileContent directory = readWholeFile(dir.path());
    EXPECT_TRUE(directory.opened);
    EXPECT_EQ(directory.error, systemErrorText(EISDIR));
}

// A large file is read in parts, here last part first; every byte lands where it stands in the
// file, at every size around the parts' edges and the size from which files are read in parts.
TEST(ReadWholeFile, ALargeFileReadInParts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.net"_s);
    QByteArray bytes(1000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 93);
    for (const qsizetype size : {qsizetype(1000), qsizetype(999), qsizetype(807), qsizetype(800),
                                 qsizetype(799), qsizetype(8), qsizetype(7), qsizetype(0)}) {
        writeBytes(path, bytes.first(size));
        qsizetype partsRead = 0;
        const PartReading backwards{
            [&](qsizetype parts, const std::function<void(qsizetype)> &part) {
                for (qsizetype k = parts; k-- > 0; ++partsRead)
                    part(k);
            },
            800};
        const FileContent content = readWholeFile(path, backwards);
        EXPECT_TRUE(content.opened);
        EXPECT_EQ(content.error, QString());
        EXPECT_TRUE(content.bytes == bytes.first(size)) << size;
        EXPECT_EQ(partsRead, size >= 800 ? 8 : 0) << size;
    }
}

// A file that shrinks while its parts are read, before or after each part, is read as far as it
// reached when each part was read: up to the first part that came short, then to its new end, as
// a read from end to end racing the change could have found it.
TEST(ReadWholeFile, AFileThatShrinksWhileReadInParts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shrinking.net"_s);
    QByteArray bytes(800, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 5 + 1);
    for (qsizetype shrinkBefore = 0; shrinkBefore <= 8; ++shrinkBefore) {
        for (const qsizetype newSize : {qsizetype(0), qsizetype(150), qsizetype(500)}) {
            writeBytes(path, bytes);
            const PartReading shrinking{
                [&](qsizetype parts, const std::function<void(qsizetype)> &part) {
                    for (qsizetype k = 0; k <= parts; ++k) {
                        if (k == shrinkBefore) {
                            ASSERT_TRUE(QFile::resize(path, newSize));
                        }
                        if (k < parts)
                            part(k);
                    }
                },
                1};
            const FileContent content = readWholeFile(path, shrinking);
            EXPECT_EQ(content.error, QString());
            const qsizetype readBefore = 100 * shrinkBefore;
            EXPECT_TRUE(content.bytes == bytes.first(std::max(readBefore, newSize)))
                << shrinkBefore << " " << newSize;
        }
    }
}

TEST(SameFile, SameNameInTheSameDirectoryExistingOrNot)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir(d).mkdir(u"sub"_s);
    writeBytes(d + u"/s.net"_s, "x");
    ASSERT_TRUE(QFile::link(d + u"/sub"_s, d + u"/link"_s));
    ASSERT_TRUE(QFile::link(d + u"/s.net"_s, d + u"/s-link.net"_s));
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(d);
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {d + u"/s.net"_s, d + u"/s.net"_s, true},
        {d + u"/s.net"_s, u"s.net"_s, true},
        {d + u"/s.net"_s, d + u"/sub/../s.net"_s, true},
        {d + u"/s.net"_s, d + u"/s-link.net"_s, true},
        {d + u"/s.net"_s, d + u"/t.net"_s, false},
        // Not there yet: the directories decide.
        {d + u"/sub/new.txt"_s, d + u"/link/new.txt"_s, true},
        {d + u"/sub/new.txt"_s, u"./sub/./new.txt"_s, true},
        {d + u"/sub/new.txt"_s, d + u"/new.txt"_s, false},
        {d + u"/none/new.txt"_s, d + u"/none/new.txt"_s, true},
        {d + u"/sub"_s, d + u"/sub/."_s, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sameFile(c.a, c.b), c.same) << c.a.toStdString() << " " << c.b.toStdString();
    QDir::setCurrent(cwd);
}

// What is at a path, looked at by the bytes of its name; a link at its end is told as a link.
TEST(InspectPath, TellsWhatIsThere)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeBytes(d + u"/file"_s, "x");
    ASSERT_TRUE(QDir(d).mkdir(u"sub"_s));
    ASSERT_TRUE(QFile::link(d + u"/sub"_s, d + u"/to-sub"_s));
    ASSERT_TRUE(QFile::link(d + u"/file"_s, d + u"/to-file"_s));
    ASSERT_TRUE(QFile::link(d + u"/none"_s, d + u"/dangling"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + u"/fifo"_s).constData(), 0600), 0);
    const QByteArray shiftJis = QFile::encodeName(d) + "/\x89\xf1\x98H";
    ASSERT_EQ(::mkdir(shiftJis.constData(), 0700), 0);
    using Kind = PathEntry::Kind;
    const struct {
        QString path;
        Kind kind;
        bool leadsToDirectory;
    } cases[] = {
        {d + u"/file"_s, Kind::Regular, false},
        {d + u"/sub"_s, Kind::Directory, true},
        {d + u"/to-sub"_s, Kind::Link, true},
        {d + u"/to-file"_s, Kind::Link, false},
        {d + u"/dangling"_s, Kind::Link, false},
        {d + u"/fifo"_s, Kind::Fifo, false},
        {u"/dev/null"_s, Kind::Device, false},
        {d + u"/none"_s, Kind::Missing, false},
        {pathFromLocalBytes(shiftJis), Kind::Directory, true},
    };
    for (const auto &c : cases) {
        const PathEntry entry = inspectPath(c.path);
        EXPECT_EQ(entry.kind, c.kind) << c.path.toStdString();
        EXPECT_EQ(entry.leadsToDirectory, c.leadsToDirectory) << c.path.toStdString();
        EXPECT_EQ(entry.error, QString()) << c.path.toStdString();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(d + u"/file"_s).constData(), 0640), 0);
    EXPECT_EQ(inspectPath(d + u"/file"_s).permissions, 0640u);
    // Below a file nothing can be looked at.
    EXPECT_NE(inspectPath(d + u"/file/x"_s).error, QString());
    ::rmdir(shiftJis.constData());
}
