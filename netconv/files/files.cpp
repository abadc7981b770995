#include "netconv/files/files.h"

#include "netconv/files/local_path.h"
#include "netconv/parallel/memory.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFile>
#include <QFileInfo>
#else
#include <array>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace netconv
{

QString systemErrorText(int error)
{
    return qt_error_string(error);
}

#ifdef Q_OS_WIN

FileContent readWholeFile(const QString &path, const PartReading &)
{
    FileContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = file.errorString();
        return content;
    }
    content.opened = true;
    content.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        content.error = file.errorString();
    return content;
}

PathEntry inspectPath(const QString &path)
{
    PathEntry entry;
    const QFileInfo info(path);
    entry.leadsToDirectory = info.isDir();
    if (info.isSymLink())
        entry.kind = PathEntry::Kind::Link;
    else if (info.isFile())
        entry.kind = PathEntry::Kind::Regular;
    else if (info.isDir())
        entry.kind = PathEntry::Kind::Directory;
    else if (info.exists())
        entry.kind = PathEntry::Kind::Other;
    return entry;
}

QByteArray fileKey(const QString &path)
{
    // Windows compares names without regard to case.
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath().toLower().toUtf8();
    const QString dir = info.absoluteDir().canonicalPath();
    return ((dir.isEmpty() ? info.absolutePath() : dir) + u'/' + info.fileName())
        .toLower()
        .toUtf8();
}

#else

namespace
{

// Reads the first `size` bytes of a large file in parts as `parts` says. Returns how many bytes
// from the start were read; the caller reads on from there, to the file's end, as a file may have
// changed since its size was taken.
qsizetype readInParts(int fd, char *data, qsizetype size, const PartReading &parts)
{
    constexpr qsizetype PARTS = 8;
    if (!parts.inParts || size < parts.from || size < PARTS)
        return 0;
    std::array<qsizetype, PARTS> got{};
    parts.inParts(PARTS, [&](qsizetype k) {
        const qsizetype from = size * k / PARTS;
        const qsizetype to = size * (k + 1) / PARTS;
        qsizetype at = from;
        while (at < to) {
            const ssize_t n = ::pread(fd, data + at, size_t(to - at), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += n;
        }
        got[size_t(k)] = at - from;
    });
    // Up to the first part that came short: a read error, or a file that shrank.
    qsizetype read = 0;
    for (qsizetype k = 0; k < PARTS; ++k) {
        read += got[size_t(k)];
        if (got[size_t(k)] != size * (k + 1) / PARTS - size * k / PARTS)
            break;
    }
    if (::lseek(fd, off_t(read), SEEK_SET) < 0)
        return 0;
    return read;
}

} // namespace

FileContent readWholeFile(const QString &path, const PartReading &parts)
{
    FileContent content;
    const int fd = ::open(localBytesFromPath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        content.error = systemErrorText(errno);
        return content;
    }
    content.opened = true;
    // Sized from the file's own size, plus one byte to see the end without growing.
    struct stat st = {};
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const qsizetype room = sized ? qsizetype(st.st_size) + 1 : qsizetype(1) << 16;
    content.bytes = QByteArray(blockOnHugePages<char>(room));
    content.bytes.resize(room);
    qsizetype filled =
        sized ? readInParts(fd, content.bytes.data(), qsizetype(st.st_size), parts) : 0;
    for (;;) {
        if (filled == content.bytes.size())
            content.bytes.resize(filled * 2);
        const ssize_t got =
            ::read(fd, content.bytes.data() + filled, size_t(content.bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            content.error = systemErrorText(errno);
        if (got <= 0)
            break;
        filled += got;
    }
    content.bytes.truncate(filled);
    ::close(fd);
    return content;
}

namespace
{

// The path with its directory resolved: realpath of the directory, then the name. A directory
// that does not resolve (it does not exist yet) stays as written, made absolute.
QByteArray resolved(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1);
    // A last component that names a directory itself resolves with the rest.
    const bool whole = name.isEmpty() || name == "." || name == "..";
    QByteArray directory = path;
    if (!whole)
        directory = slash < 0 ? QByteArray(".") : path.left(qMax<qsizetype>(slash, 1));
    char buffer[PATH_MAX];
    QByteArray result;
    if (::realpath(directory.constData(), buffer)) {
        result = buffer;
    } else {
        result = directory;
        if (!result.startsWith('/') && ::getcwd(buffer, sizeof buffer))
            result = QByteArray(buffer) + '/' + result;
    }
    return whole ? result : result + '/' + name;
}

} // namespace

PathEntry inspectPath(const QString &path)
{
    PathEntry entry;
    const QByteArray bytes = localBytesFromPath(path);
    struct stat st = {};
    if (::lstat(bytes.constData(), &st) != 0) {
        if (errno != ENOENT)
            entry.error = systemErrorText(errno);
        return entry;
    }
    entry.permissions = st.st_mode & 0777;
    entry.leadsToDirectory = S_ISDIR(st.st_mode);
    if (S_ISREG(st.st_mode)) {
        entry.kind = PathEntry::Kind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
        entry.kind = PathEntry::Kind::Directory;
    } else if (S_ISLNK(st.st_mode)) {
        entry.kind = PathEntry::Kind::Link;
        struct stat target = {};
        entry.leadsToDirectory = ::stat(bytes.constData(), &target) == 0 && S_ISDIR(target.st_mode);
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        entry.kind = PathEntry::Kind::Device;
    } else if (S_ISFIFO(st.st_mode)) {
        entry.kind = PathEntry::Kind::Fifo;
    } else if (S_ISSOCK(st.st_mode)) {
        entry.kind = PathEntry::Kind::Socket;
    } else {
        entry.kind = PathEntry::Kind::Other;
    }
    return entry;
}

QByteArray fileKey(const QString &path)
{
    // An existing file by what it is; a resolved path always starts with "/", so the two kinds of
    // key never meet.
    const QByteArray bytes = localBytesFromPath(path);
    struct stat st = {};
    if (::stat(bytes.constData(), &st) == 0)
        return "@" + QByteArray::number(quint64(st.st_dev)) + ':' +
               QByteArray::number(quint64(st.st_ino));
    return resolved(bytes);
}

#endif

bool sameFile(const QString &a, const QString &b)
{
    return fileKey(a) == fileKey(b);
}

} // namespace netconv
