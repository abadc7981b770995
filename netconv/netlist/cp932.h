#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace netconv
{

// The Windows Japanese code page, in which sources, outputs and logs are read and written
// (0x5C is a backslash, 0x7E a tilde). `ok` tells whether every byte decoded, or every character
// could be encoded.
QString decodeCp932(QByteArrayView bytes, bool *ok);
QByteArray encodeCp932(const QString &text, bool *ok);

} // namespace netconv
