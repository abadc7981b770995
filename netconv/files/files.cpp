#include "netconv/files/files.h"

#include "netconv/files/local_path.h"

#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFile>
#else
#include <array>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#endif

namespace netconv
{

QString systemErrorText(int error)
{
    return qt_error_string(error);
}

void adviseHugePages([[maybe_unused]] void *data, [[maybe_unused]] qsizetype bytes)
{
#ifdef MADV_HUGEPAGE
    // Only the whole huge pages inside the block: the advice applies to pages, not to bytes.
    constexpr quintptr HUGE_PAGE = quintptr(1) << 21;
    const quintptr start = (quintptr(data) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(HUGE_PAGE - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#endif
}

void releasePages([[maybe_unused]] void *data, [[maybe_unused]] qsizetype bytes)
{
#ifdef MADV_DONTNEED
    if (bytes <= 0)
        return;
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr start = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(page - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED);
#endif
}

#ifdef Q_OS_WIN

FileContent readWholeFile(const QString &path, const InParts &)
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

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa == fb;
    const auto key = [](const QFileInfo &f) {
        const QString dir = f.absoluteDir().canonicalPath();
        return (dir.isEmpty() ? f.absolutePath() : dir) + u'/' + f.fileName();
    };
    return key(fa).compare(key(fb), Qt::CaseInsensitive) == 0;
}

#else

namespace
{

// Reads the first `size` bytes of a large file in parts through `inParts`. Returns how many
// bytes from the start were read; the caller reads on from there, to the file's end, as a file may
// have changed since its size was taken.
qsizetype readInParts(int fd, char *data, qsizetype size, const InParts &inParts)
{
    constexpr qsizetype PARTS = 8;
    constexpr qsizetype LARGE = qsizetype(8) << 20;
    if (!inParts || size < LARGE)
        return 0;
    std::array<qsizetype, PARTS> got{};
    inParts(PARTS, [&](qsizetype k) {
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

FileContent readWholeFile(const QString &path, const InParts &inParts)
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
    content.bytes.resize(sized ? qsizetype(st.st_size) + 1 : qsizetype(1) << 16);
    adviseHugePages(content.bytes.data(), content.bytes.size());
    qsizetype filled =
        sized ? readInParts(fd, content.bytes.data(), qsizetype(st.st_size), inParts) : 0;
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

bool sameFile(const QString &a, const QString &b)
{
    const QByteArray pa = localBytesFromPath(a), pb = localBytesFromPath(b);
    struct stat sa = {};
    struct stat sb = {};
    if (::stat(pa.constData(), &sa) == 0 && ::stat(pb.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return resolved(pa) == resolved(pb);
}

#endif

} // namespace netconv
