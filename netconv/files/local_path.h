#pragma once

#include <QByteArray>
#include <QString>

namespace netconv
{

// File names on POSIX are bytes, which need not be UTF-8 (a Shift_JIS name copied from Windows).
// A path keeps every byte through a lossless mapping: valid UTF-8 decodes as usual and each byte
// that does not decode becomes the lone surrogate U+DC80 + (byte - 0x80). On Windows, where names
// are UTF-16 already, both are the usual local conversions.
QString pathFromLocalBytes(const QByteArray &bytes);
QByteArray localBytesFromPath(const QString &path);

// Whether path[i], or any code unit of the path, stands for a byte that is not UTF-8 (a lone
// surrogate of the mapping above).
bool isUndecodedByte(const QString &path, qsizetype i);
bool hasUndecodedBytes(const QString &path);

} // namespace netconv
