#include "netconv/files/atomic_file.h"

#include "netconv/files/files.h"
#include "netconv/files/local_path.h"

#include <QRandomGenerator>
#include <cerrno>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace netconv
{

AtomicFile::AtomicFile(const QString &path) : m_path(path) {}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::fail(const QString &reason)
{
    cancel();
    m_error = reason;
    return false;
}

#ifdef Q_OS_WIN

QString targetRefusal(const QString &path)
{
    const PathEntry::Kind kind = inspectPath(path).kind;
    if (kind != PathEntry::Kind::Missing && kind != PathEntry::Kind::Regular)
        return u"通常のファイルではありません"_s;
    return {};
}

bool AtomicFile::open()
{
    const QString refused = targetRefusal(m_path);
    if (!refused.isEmpty())
        return fail(refused);
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(m_file->errorString());
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (!m_file)
        return fail(u"ファイルが開かれていません"_s);
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
        return fail(m_file->errorString());
    return true;
}

bool AtomicFile::commit()
{
    if (!m_file)
        return fail(u"ファイルが開かれていません"_s);
    // The buffer is flushed and checked first: commit() alone would rename a file that the
    // flush left short.
    if (!m_file->flush() || m_file->error() != QFileDevice::NoError)
        return fail(m_file->errorString());
    // The temporary file's name is Qt's own, so there is nothing to read back before the rename.
    if (m_check)
        return fail(u"書き込んだファイルを名前を変える前に読み戻せません"_s);
    if (!m_file->commit())
        return fail(m_file->errorString());
    m_file.reset();
    return true;
}

void AtomicFile::cancel()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

#else

namespace
{

// What is at the target now: absent, a regular file (its permissions), or a refusal.
struct Target {
    bool exists = false;
    unsigned permissions = 0;
    QString refused;
};

Target inspect(const QString &path)
{
    const PathEntry entry = inspectPath(path);
    using Kind = PathEntry::Kind;
    Target target{entry.kind != Kind::Missing, entry.permissions, entry.error};
    if (entry.kind == Kind::Missing || entry.kind == Kind::Regular)
        return target;
    QString kind = u"特殊ファイル"_s;
    if (entry.kind == Kind::Link)
        kind = u"シンボリックリンク"_s;
    else if (entry.kind == Kind::Directory)
        kind = u"ディレクトリ"_s;
    else if (entry.kind == Kind::Device)
        kind = u"デバイス"_s;
    else if (entry.kind == Kind::Fifo)
        kind = u"FIFO"_s;
    else if (entry.kind == Kind::Socket)
        kind = u"ソケット"_s;
    target.refused = kind + u"です。通常のファイルでないものには書き込みません"_s;
    return target;
}

// Past the file size limit a write fails with EFBIG but also raises SIGXFSZ, which would end the
// process before the failure could be reported. The signal is held back while this lives and
// dropped if it came.
class FileSizeSignalHeld
{
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
    }
    ~FileSizeSignalHeld()
    {
        if (!sigismember(&m_previous, SIGXFSZ)) {
            const timespec now{};
            while (sigtimedwait(&m_set, nullptr, &now) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld &) = delete;
    FileSizeSignalHeld &operator=(const FileSizeSignalHeld &) = delete;

private:
    sigset_t m_set;
    sigset_t m_previous;
};

QByteArray randomSuffix()
{
    static constexpr char LETTERS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char &c : suffix)
        c = LETTERS[QRandomGenerator::system()->bounded(int(sizeof LETTERS - 1))];
    return suffix;
}

} // namespace

QString targetRefusal(const QString &path)
{
    return inspect(path).refused;
}

bool AtomicFile::open()
{
    cancel();
    m_error.clear();
    m_unstored = 0;
    m_target = localBytesFromPath(m_path);
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray directory = m_target.left(slash + 1);
    QByteArray name = m_target.mid(slash + 1);
    if (m_target.isEmpty())
        return fail(systemErrorText(ENOENT));
    if (name.isEmpty() || name == "." || name == "..")
        return fail(systemErrorText(EISDIR));
    const Target target = inspect(m_path);
    if (!target.refused.isEmpty())
        return fail(target.refused);

    static const QByteArray MARK = ".netconv-";
    // The temporary name must fit where the target's does.
    name.truncate(qMin<qsizetype>(name.size(), NAME_MAX - 1 - MARK.size() - 6));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = directory + '.' + name + MARK + randomSuffix();
        m_fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (m_fd >= 0) {
            m_temporary = temporary;
            break;
        }
        if (errno != EEXIST)
            return fail(systemErrorText(errno));
    }
    if (m_fd < 0)
        return fail(systemErrorText(EEXIST));
    // A replaced file keeps its permissions; a new one gets the usual ones less the umask.
    if (target.exists && ::fchmod(m_fd, target.permissions) != 0)
        return fail(systemErrorText(errno));
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return fail(m_error.isEmpty() ? systemErrorText(EBADF) : m_error);
    const FileSizeSignalHeld held;
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, p, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemErrorText(errno));
        }
        p += written;
        left -= written;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // A large file's storing is started as it is written, a megabyte at a time however it comes,
    // so that the flush at the commit finds most of it on its way already; the system only queues
    // it. A small file is stored at once by the flush.
    constexpr qsizetype STORE_START = qsizetype(1) << 20;
    m_unstored += bytes.size();
    if (m_unstored >= STORE_START) {
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        m_unstored = 0;
    }
#endif
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0)
        return fail(m_error.isEmpty() ? systemErrorText(EBADF) : m_error);
    // Written is not yet stored: a full disk or a failing device may only show at fsync or close.
    if (::fsync(m_fd) != 0)
        return fail(systemErrorText(errno));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(systemErrorText(errno));

    if (m_check) {
        const QString refused = m_check(pathFromLocalBytes(m_temporary));
        if (!refused.isEmpty())
            return fail(refused);
    }

    // The target is looked at again just before the rename. rename() itself never follows a link
    // at the target: should one be planted after this look, it is replaced, never written through.
    Target target = inspect(m_path);
    if (!target.refused.isEmpty())
        return fail(target.refused);
    bool renamed = false;
#ifdef RENAME_NOREPLACE
    if (!target.exists) {
        // Absent at the look, so nothing may take its place unseen in between.
        renamed = ::renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, m_target.constData(),
                              RENAME_NOREPLACE) == 0;
        const int error = renamed ? 0 : errno;
        if (error == EEXIST) {
            target = inspect(m_path);
            if (!target.refused.isEmpty())
                return fail(target.refused);
        } else if (error != 0 && error != EINVAL && error != ENOSYS) {
            return fail(systemErrorText(error));
        }
    }
#endif
    if (!renamed && ::rename(m_temporary.constData(), m_target.constData()) != 0)
        return fail(systemErrorText(errno));
    m_temporary.clear();

    // The new name is stored with its directory; the file itself is already complete, so a
    // directory that cannot be synced does not undo the write.
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray directory =
        slash < 0 ? QByteArray(".") : m_target.left(qMax<qsizetype>(slash, 1));
    const int dirFd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void AtomicFile::cancel()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

#endif

} // namespace netconv
