#include "netconv/files/local_path.h"

namespace netconv
{

namespace
{

constexpr char16_t ESCAPE_BASE = 0xDC00;

bool continuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at p (no overlong forms, no surrogates, nothing
// past U+10FFFF), or 0 when none starts there.
qsizetype sequenceLength(const uchar *p, qsizetype left)
{
    const uchar c = p[0];
    if (c < 0x80)
        return 1;
    uchar low = 0x80, high = 0xBF;
    qsizetype length = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!continuation(p[i]))
            return 0;
    }
    return length;
}

} // namespace

QString pathFromLocalBytes(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(bytes);
#else
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString path;
    path.reserve(n);
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype length = sequenceLength(p + i, n - i);
        if (length > 0) {
            i += length;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + start, i - start);
        path += QChar(char16_t(ESCAPE_BASE + p[i]));
        start = ++i;
    }
    path += QString::fromUtf8(bytes.constData() + start, n - start);
    return path;
#endif
}

QByteArray localBytesFromPath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toLocal8Bit();
#else
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isUndecodedByte(path, i))
            continue;
        bytes += QStringView(path).sliced(start, i - start).toUtf8();
        bytes += char(path[i].unicode() - ESCAPE_BASE);
        start = i + 1;
    }
    bytes += QStringView(path).sliced(start).toUtf8();
    return bytes;
#endif
}

bool isUndecodedByte(const QString &path, qsizetype i)
{
    const char16_t u = path[i].unicode();
    return u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !path[i - 1].isHighSurrogate());
}

bool hasUndecodedBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isUndecodedByte(path, i))
            return true;
    }
    return false;
}

} // namespace netconv
