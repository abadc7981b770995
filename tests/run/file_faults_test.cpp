#include "netconv/files/files.h"
#include "netconv/files/local_path.h"
#include "netconv/run/converter.h"
#include "support/file_faults.h"
#include "support/test_host.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

const QString FAILURE_END = u"ERRがありましたので終了します"_s;
const QByteArray GOOD = "good output of an earlier run\r\n";
// Repeats a label, so that the run writes a problem log too.
const QByteArray SOURCE = "N2;U1-3,R1-1\r\nGND;U1-7,C1-2\r\nN2;U2-1\r\n";

struct Fixture {
    QTemporaryDir dir;
    TestHost host;
    QString SE = dir.filePath(u"board.net"_s);
    QString out = dir.filePath(u"board-PADS.NET"_s);
    QString log = dir.filePath(u"ext_veldrix_log.txt"_s);

    Fixture() { writeBytes(SE, SOURCE); }
    RunOutcome run(const QString &path)
    {
        host.answers = {Answer::Yes};
        Converter converter(host, formatForProgram(u"PADS_Net"_s), u"/");
        return converter.MAIN_RTN(path);
    }
    RunOutcome run() { return run(SE); }
    QStringList entries() const { return entriesOf(dir.path()); }
};

// The run failed with a message naming `path`, then the failure end.
void expectFailedNaming(const TestHost &host, const RunOutcome &outcome, const QString &path)
{
    EXPECT_FALSE(outcome.ok);
    ASSERT_GE(host.messages().size(), 2);
    EXPECT_TRUE(host.messages()[host.messages().size() - 2].contains(path))
        << host.messages().join(u'|').toStdString();
    EXPECT_EQ(host.messages().last(), FAILURE_END);
}

} // namespace

// A Shift_JIS name copied from Windows converts, and output and log are named from its bytes.
TEST(FileFaults, ANameThatIsNotUtf8Converts)
{
    Fixture f;
    const QByteArray dir = QFile::encodeName(f.dir.path());
    const QByteArray name = "\x89\xf1\x98\x48"; // 回路
    writeRawPath(dir + '/' + name + ".net", SOURCE);
    const RunOutcome outcome = f.run(pathFromLocalBytes(dir + '/' + name + ".net"));
    EXPECT_TRUE(outcome.ok);
    const QByteArray out = dir + '/' + name + "-PADS.NET";
    EXPECT_EQ(localBytesFromPath(outcome.outputPath), out);
    const QByteArray written = readWholeFile(pathFromLocalBytes(out)).bytes;
    EXPECT_FALSE(readBytes(f.log).isEmpty());
    // Messages show the name readably.
    EXPECT_TRUE(
        f.host.trace().contains(u"Label1.text="_s + f.dir.path() + u"/回路.net 読み込み中"_s))
        << f.host.trace().join(u'\n').toStdString();
    ::unlink((dir + '/' + name + ".net").constData());
    ::unlink(out.constData());

    // The same as from a UTF-8 name.
    Fixture g;
    ASSERT_TRUE(g.run().ok);
    EXPECT_EQ(written, readBytes(g.out));
}

// An output or log path that is a link or a special file is refused before anything is written.
TEST(FileFaults, LinksAndSpecialFilesAtTheOutputOrLogAreRefused)
{
    for (bool atLog : {false, true}) {
        for (const char *kind : {"link", "fifo", "link to /dev/null"}) {
            SCOPED_TRACE(std::string(atLog ? "log: " : "output: ") + kind);
            Fixture f;
            const QString victim = f.dir.filePath(u"victim"_s);
            writeBytes(victim, GOOD);
            const QString target = atLog ? f.log : f.out;
            if (std::string(kind) == "fifo")
                ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
            else
                ASSERT_TRUE(
                    QFile::link(std::string(kind) == "link" ? victim : u"/dev/null"_s, target));
            const QStringList before = f.entries();
            const RunOutcome outcome = f.run();
            expectFailedNaming(f.host, outcome, target);
            EXPECT_TRUE(outcome.outputPath.isEmpty());
            EXPECT_EQ(f.entries(), before);
            EXPECT_EQ(readBytes(victim), GOOD);
        }
    }
}

TEST(FileFaults, AWriteThatFailsKeepsTheEarlierOutput)
{
    Fixture f;
    writeBytes(f.out, GOOD);
    RunOutcome outcome;
    {
        const FileSizeLimit limit(20);
        outcome = f.run();
    }
    expectFailedNaming(f.host, outcome, f.out);
    EXPECT_TRUE(outcome.outputPath.isEmpty());
    EXPECT_EQ(readBytes(f.out), GOOD);
    EXPECT_EQ(f.entries(), (QStringList{u"board-PADS.NET"_s, u"board.net"_s}));
}

// Convert once, fill the disk, convert again: the second run fails and the first output stays.
TEST(FileFaults, AFullDiskKeepsTheEarlierOutput)
{
    const SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString SE = disk.path(u"board.net"_s);
    writeBytes(SE, SOURCE);
    TestHost first;
    first.answers = {Answer::Yes};
    Converter converter(first, formatForProgram(u"PADS_Net"_s), u"/");
    ASSERT_TRUE(converter.MAIN_RTN(SE).ok);
    const QByteArray output = readBytes(disk.path(u"board-PADS.NET"_s));
    const QByteArray log = readBytes(disk.path(u"ext_veldrix_log.txt"_s));
    ASSERT_FALSE(output.isEmpty());

    disk.fill(u"filler"_s);
    writeBytes(SE, SOURCE); // the same size, so it still fits
    first.clearMessages();
    const RunOutcome outcome = converter.MAIN_RTN(SE);
    expectFailedNaming(first, outcome, disk.path(u"board-PADS.NET"_s));
    EXPECT_EQ(readBytes(disk.path(u"board-PADS.NET"_s)), output);
    EXPECT_EQ(readBytes(disk.path(u"ext_veldrix_log.txt"_s)), log);
    EXPECT_EQ(
        entriesOf(disk.path(QString())),
        (QStringList{u"board-PADS.NET"_s, u"board.net"_s, u"ext_veldrix_log.txt"_s, u"filler"_s}));
}

// In a child limited in address space, a source too large for memory ends the run with the
// memory message and the failure end; nothing is written.
TEST(FileFaults, RunningOutOfMemoryEndsTheRun)
{
    if (ADDRESS_SANITIZER)
        GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer";
    const struct {
        const char *what;
        std::function<void(const QString &)> make;
    } cases[] = {
        {"a file larger than memory (sparse)",
         [](const QString &path) {
             writeBytes(path, "N;U1-1\r\n");
             ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 1LL << 30), 0);
         }},
        {"one line of 21 MB",
         [](const QString &path) {
             QByteArray line = "N;";
             for (int i = 0; i < 3000000; ++i)
                 line += "U" + QByteArray::number(i % 997) + '-' + QByteArray::number(i % 13) + ',';
             writeBytes(path, line + "\r\n");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.make(f.SE);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            long pages = 0;
            if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1)
                    pages = 0;
                std::fclose(statm);
            }
            const rlimit limit{rlim_t(pages * ::sysconf(_SC_PAGESIZE) + (96LL << 20)),
                               RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &limit);
            const RunOutcome outcome = f.run();
            const QStringList m = f.host.messages();
            const bool expected = !outcome.ok && m.size() == 2 &&
                                  m[0] == u"メモリが足りないため変換できません: "_s + f.SE &&
                                  m[1] == FAILURE_END;
            ::_exit(expected ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(f.entries(), QStringList{u"board.net"_s});
    }
}

namespace
{

// A host that fails, as a stage would, once a run reaches a point: throws at the first change
// or message for which `at` holds.
class FailingHost : public TestHost
{
public:
    std::function<bool(const Change *, const QString *)> at;
    std::function<void()> fault;

    void changed(const Change &change) override
    {
        TestHost::changed(change);
        if (fault && at(&change, nullptr))
            std::exchange(fault, nullptr)();
    }
    void message(const QString &text) override
    {
        TestHost::message(text);
        if (fault && at(nullptr, &text))
            std::exchange(fault, nullptr)();
    }
};

} // namespace

// Whatever ends a run early, memory or any other fault, at any point: the run ends in the
// failure end with a message, and nothing is left written.
TEST(FileFaults, AnyFaultEndsTheRunAndLeavesNothingWritten)
{
    struct Thrown {
        const char *what;
        std::function<void()> fault;
        QString message; // before ": SE"
        QString detail;  // after SE
    };
    const Thrown thrown[] = {
        {"no memory", [] { throw std::bad_alloc(); }, u"メモリが足りないため変換できません"_s, {}},
        {"a standard exception", [] { throw std::runtime_error("the disk went away"); },
         u"予期しないエラーのため変換できません"_s, u"\r\nthe disk went away"_s},
        {"anything else", [] { throw 7; }, u"予期しないエラーのため変換できません"_s, {}},
    };
    const struct {
        const char *where;
        std::function<bool(const Change *, const QString *)> at;
    } points[] = {
        {"at a message while converting",
         [](const Change *, const QString *text) {
             return text && text->startsWith(u"重複ラベル"_s);
         }},
        {"while the output is written",
         [writing = false](const Change *change, const QString *) mutable {
             if (!change || change->element != Element::List1)
                 return false;
             if (change->property == Property::Color)
                 writing = change->value == u"blue";
             return writing && change->property == Property::Add;
         }},
    };
    for (const Thrown &t : thrown) {
        for (const auto &p : points) {
            SCOPED_TRACE(std::string(t.what) + ", " + p.where);
            Fixture f;
            writeBytes(f.out, GOOD);
            FailingHost host;
            host.answers = {Answer::Yes};
            host.at = p.at;
            host.fault = t.fault;
            Converter converter(host, formatForProgram(u"PADS_Net"_s), u"/");
            const RunOutcome outcome = converter.MAIN_RTN(f.SE);
            EXPECT_FALSE(outcome.ok);
            EXPECT_FALSE(converter.running());
            EXPECT_TRUE(outcome.outputPath.isEmpty());
            ASSERT_GE(host.messages().size(), 2);
            EXPECT_EQ(host.messages()[host.messages().size() - 2],
                      t.message + u": "_s + f.SE + t.detail);
            EXPECT_EQ(host.messages().last(), FAILURE_END);
            EXPECT_EQ(readBytes(f.out), GOOD);
            EXPECT_EQ(f.entries(), (QStringList{u"board-PADS.NET"_s, u"board.net"_s}));
            EXPECT_TRUE(converter.state().JOINED_NETS.isEmpty());

            // The converter runs again as usual.
            host.fault = nullptr;
            host.at = [](const Change *, const QString *) { return false; };
            host.answers = {Answer::Yes};
            EXPECT_TRUE(converter.MAIN_RTN(f.SE).ok);
        }
    }
}
