#pragma once

#include "netconv/files/atomic_file.h"

#include <QString>
#include <QTemporaryFile>
#include <memory>

namespace netconv
{

class Display;

// Where a file of a run goes: its path, whether the run only rehearses writing it (a dry run),
// and what is checked of the written file before it takes its name (AtomicFile::setCheck). A
// rehearsed file is encoded and its target checked as for a real write, but nothing is created,
// written or replaced there; with a check, the rehearsed bytes go to a private temporary file
// of the system's for the check to read.
struct OutputTarget {
    OutputTarget(const QString &path, bool dryRun = false, CommitCheck check = {})
        : path(path), dryRun(dryRun), check(std::move(check))
    {
    }

    QString path;
    bool dryRun;
    CommitCheck check;
};

// A CP932 text file with CR LF line ends, written atomically (AtomicFile): the text is encoded
// as it comes and goes in blocks to a temporary file beside the target, which replaces the target
// only when commit() has written and stored every byte. A failed or abandoned write leaves an
// earlier file at the path untouched, and a path that is not a regular file is never written.
// A character that CP932 cannot carry, or a failed write, is reported by commit().
class OutputFile
{
public:
    explicit OutputFile(const OutputTarget &target);

    // Creates the temporary file; on failure shows `what`, the path and the reason.
    bool open(Display &display, const QString &what);
    void writeLine(QStringView line);
    void writeText(QStringView text);
    // Writes lines encoded elsewhere; `unencodable` when their text held a character that CP932
    // cannot carry, after which they stop.
    void writeEncoded(QByteArrayView bytes, bool unencodable);
    // Writes what is left and renames into place; on failure shows `what`, the path and the
    // reason.
    bool commit(Display &display, const QString &what);

private:
    bool fail(Display &display, const QString &what, const QString &reason);
    // Writes what has collected in m_bytes.
    void writeBlock();
    void writeBytes(QByteArrayView bytes);

    AtomicFile m_file;
    bool m_dryRun;
    CommitCheck m_rehearsalCheck;
    std::unique_ptr<QTemporaryFile> m_rehearsal; // a dry run's bytes, for its check
    QByteArray m_bytes;
    bool m_unencodable = false;
    bool m_writeFailed = false;
};

// The one message for a file that cannot be written: `what`, the path as messages show it, and
// the reason.
QString cannotWriteMessage(const QString &what, const QString &path, const QString &reason);

// Message subjects for the files a run writes.
inline QString outputFileWhat()
{
    return QStringLiteral("出力ファイル");
}
inline QString logFileWhat()
{
    return QStringLiteral("ログファイル");
}

} // namespace netconv
