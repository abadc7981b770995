#include "netconv/files/atomic_file.h"
#include "netconv/files/files.h"
#include "support/file_faults.h"
#include "support/test_host.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

const QByteArray GOOD = "good file from an earlier run\r\n";

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(u"board-PADS.NET"_s);
    QString victim = dir.filePath(u"victim"_s);

    QStringList entries() const { return entriesOf(dir.path()); }
};

mode_t typeOf(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

} // namespace

TEST(AtomicFile, TheTemporaryFileIsHiddenBesideTheTargetAndNamedAfterIt)
{
    Fixture f;
    writeBytes(f.path, GOOD);
    ASSERT_EQ(::chmod(QFile::encodeName(f.path).constData(), 0640), 0);
    AtomicFile file(f.path);
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    ASSERT_TRUE(file.write("new\r\n"));
    const QStringList during = f.entries();
    ASSERT_EQ(during.size(), 2);
    EXPECT_TRUE(QRegularExpression(u"^\\.board-PADS\\.NET\\.netconv-[A-Za-z0-9]{6}$"_s)
                    .match(during.first())
                    .hasMatch())
        << during.first().toStdString();
    EXPECT_EQ(readBytes(f.path), GOOD);
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(readBytes(f.path), QByteArray("new\r\n"));
    EXPECT_EQ(f.entries(), QStringList{u"board-PADS.NET"_s});
    struct stat st = {};
    ::stat(QFile::encodeName(f.path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
}

TEST(AtomicFile, AnUncommittedFileLeavesNothing)
{
    Fixture f;
    writeBytes(f.path, GOOD);
    {
        AtomicFile file(f.path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half"));
    }
    EXPECT_EQ(readBytes(f.path), GOOD);
    EXPECT_EQ(f.entries(), QStringList{u"board-PADS.NET"_s});
}

// A large file has its storing started while it is written: committed, it holds every byte;
// abandoned, it leaves the earlier file and nothing beside it.
TEST(AtomicFile, ALargeFileCommittedOrAbandoned)
{
    QByteArray block(qsizetype(3) << 19, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char('a' + i % 23);
    for (const bool commit : {true, false}) {
        Fixture f;
        writeBytes(f.path, GOOD);
        {
            AtomicFile file(f.path);
            ASSERT_TRUE(file.open());
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(file.write(block));
            if (commit) {
                ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
            }
        }
        EXPECT_TRUE(readBytes(f.path) == (commit ? block.repeated(3) : GOOD)) << commit;
        EXPECT_EQ(f.entries(), QStringList{u"board-PADS.NET"_s});
    }
}

// Whatever is at the path and is not a regular file stays as it is, and nothing is written
// anywhere, the file a link points to included.
TEST(AtomicFile, RefusesWhatIsNotARegularFile)
{
    const struct {
        const char *what;
        std::function<void(const Fixture &)> make;
        mode_t type;
    } cases[] = {
        {"link to a file", [](const Fixture &f) { ASSERT_TRUE(QFile::link(f.victim, f.path)); },
         S_IFLNK},
        {"link to /dev/null",
         [](const Fixture &f) { ASSERT_TRUE(QFile::link(u"/dev/null"_s, f.path)); }, S_IFLNK},
        {"dangling link",
         [](const Fixture &f) { ASSERT_TRUE(QFile::link(f.path + u".gone"_s, f.path)); }, S_IFLNK},
        {"directory", [](const Fixture &f) { ASSERT_TRUE(QDir().mkdir(f.path)); }, S_IFDIR},
        {"fifo", [](const Fixture &f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f.path), 0644), 0); },
         S_IFIFO},
        {"socket",
         [](const Fixture &f) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(f.path);
             ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
             std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
             ::close(fd);
         },
         S_IFSOCK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        writeBytes(f.victim, GOOD);
        c.make(f);
        const QStringList before = f.entries();
        AtomicFile file(f.path);
        EXPECT_FALSE(file.open());
        EXPECT_FALSE(file.errorString().isEmpty());
        EXPECT_FALSE(file.write("x"));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(typeOf(f.path), c.type);
        EXPECT_EQ(f.entries(), before);
        EXPECT_EQ(readBytes(f.victim), GOOD);
        EXPECT_EQ(targetRefusal(f.path), file.errorString());
    }
}

TEST(AtomicFile, APathWithoutAFileNameFails)
{
    Fixture f;
    for (const QString &path : {QString(), f.dir.path() + u"/"_s, f.dir.path() + u"/."_s}) {
        AtomicFile file(path);
        EXPECT_FALSE(file.open()) << path.toStdString();
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    EXPECT_TRUE(f.entries().isEmpty());
}

TEST(AtomicFile, RefusesADevice)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "making a device node needs root";
    Fixture f;
    ASSERT_EQ(::mknod(QFile::encodeName(f.path), S_IFCHR | 0666, makedev(1, 3)), 0);
    AtomicFile file(f.path);
    EXPECT_FALSE(file.open());
    EXPECT_EQ(typeOf(f.path), mode_t(S_IFCHR));
}

// What takes the target's place while the file is being written is refused at the rename.
TEST(AtomicFile, LooksAgainBeforeTheRename)
{
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "replacing a file" : "new file");
        Fixture f;
        writeBytes(f.victim, GOOD);
        if (existed)
            writeBytes(f.path, GOOD);
        AtomicFile file(f.path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new"));
        QFile::remove(f.path);
        ASSERT_TRUE(QFile::link(f.victim, f.path));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(typeOf(f.path), mode_t(S_IFLNK));
        EXPECT_EQ(readBytes(f.victim), GOOD);
        EXPECT_EQ(f.entries(), (QStringList{u"board-PADS.NET"_s, u"victim"_s}));
    }
}

TEST(AtomicFile, AWriteThatFailsKeepsTheEarlierFile)
{
    Fixture f;
    writeBytes(f.path, GOOD);
    AtomicFile file(f.path);
    ASSERT_TRUE(file.open());
    {
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(file.write(QByteArray(4000, 'x')));
    }
    EXPECT_EQ(file.errorString(), systemErrorText(EFBIG));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(readBytes(f.path), GOOD);
    EXPECT_EQ(f.entries(), QStringList{u"board-PADS.NET"_s});
}

TEST(AtomicFile, AReadOnlyDirectoryRefusesTheTemporaryFile)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root writes into read-only directories; the batch tests cover this "
                        "case as the user nobody";
    Fixture f;
    writeBytes(f.path, GOOD);
    ASSERT_EQ(::chmod(QFile::encodeName(f.dir.path()).constData(), 0555), 0);
    AtomicFile file(f.path);
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.errorString(), systemErrorText(EACCES));
    ::chmod(QFile::encodeName(f.dir.path()).constData(), 0755);
    EXPECT_EQ(readBytes(f.path), GOOD);
    EXPECT_EQ(f.entries(), QStringList{u"board-PADS.NET"_s});
}

// Even a few bytes fail on a full disk (they would only have filled a buffer): the earlier file
// is kept, complete.
TEST(AtomicFile, AFullDiskKeepsTheEarlierFile)
{
    const SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.path(u"board-PADS.NET"_s);
    AtomicFile first(path);
    ASSERT_TRUE(first.open() && first.write(GOOD) && first.commit());
    disk.fill(u"filler"_s);
    AtomicFile second(path);
    const bool written = second.open() && second.write("new\r\n") && second.commit();
    EXPECT_FALSE(written);
    EXPECT_FALSE(second.errorString().isEmpty());
    EXPECT_EQ(readBytes(path), GOOD);
    QDir dir(disk.path(QString()));
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{u"board-PADS.NET"_s, u"filler"_s}));
}
