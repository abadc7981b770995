#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace netconv::test
{

// Address-space limits and huge allocations do not go together with AddressSanitizer, which
// reserves terabytes of shadow memory and stops at an allocation too large for it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

// ThreadSanitizer's shadow memory does not fit under an address-space limit of a program either.
#if defined(__SANITIZE_THREAD__)
constexpr bool THREAD_SANITIZER = true;
#else
constexpr bool THREAD_SANITIZER = false;
#endif

bool runningAsRoot();

// Every entry of a directory, hidden ones included, sorted.
QStringList entriesOf(const QString &directory);

// Writes a file whose path is given as raw bytes (a name that need not be UTF-8).
void writeRawPath(const QByteArray &path, const QByteArray &bytes);

// While it lives, writes of this process fail past `bytes` of a file (RLIMIT_FSIZE).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long long m_previous = 0;
};

// A 64 KiB tmpfs mounted on a temporary directory, for a disk that fills up. Needs root (and a
// system that lets it mount); `skipReason` says why there is none.
class SmallDisk
{
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &skipReason() const { return m_skipReason; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Fills what is left of the disk with one file of that name.
    void fill(const QString &name) const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_skipReason;
};

} // namespace netconv::test
