#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

#ifdef Q_OS_WIN
class QSaveFile;
#endif

namespace netconv
{

// Looks at a file once every byte of it is stored and before it takes its name: given the path
// it can be read at, "" lets it take its name, any other text refuses it for that reason.
using CommitCheck = std::function<QString(const QString &writtenPath)>;

// A file written whole or not at all. open() creates a temporary file beside the target, named
// ".NAME.netconv-XXXXXX" (hidden, and recognisably ours); write() adds bytes to it, checking each
// write; commit() forces them to disk and renames the temporary file over the target. A target
// that exists and is not a regular file (a link, which is never followed, a directory, a device,
// a fifo, a socket) is refused. On any failure, and when the object goes away uncommitted, the
// temporary file is removed and the target is left as it was; errorString() then gives the
// reason (without the path).
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    const QString &path() const { return m_path; }
    bool open();
    bool write(QByteArrayView bytes);
    bool commit();
    // The check commit() makes before the rename; a refusal fails the commit, so that the
    // target stays as it was.
    void setCheck(CommitCheck check) { m_check = std::move(check); }
    // Drops the temporary file; the target stays as it was.
    void cancel();
    const QString &errorString() const { return m_error; }

private:
    bool fail(const QString &reason);

    QString m_path;
    QString m_error;
    CommitCheck m_check;
#ifdef Q_OS_WIN
    std::unique_ptr<QSaveFile> m_file;
#else
    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    qsizetype m_unstored = 0; // bytes written since their storing was last started
#endif
};

// Why AtomicFile would refuse the path as it stands now (it exists and is not a regular file, or
// it cannot be looked at), or "" when it would not.
QString targetRefusal(const QString &path);

} // namespace netconv
