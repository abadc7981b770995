#pragma once

#include "netconv/netlist/lines.h"
#include "netconv/parallel/shares.h"
#include "netconv/sources/kinds.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace netconv
{

// Why a source's bytes are not read as text: a NUL byte (or NUL character) outside UTF-16, or
// bytes that do not decode in the encoding chosen.
enum class DecodeFault { NotText, NotCp932, NotUtf8, NotUtf16, NotNamed };

// A source as text: every line of the file in order, empty ones included, without line ends
// (CR LF, lone CR and lone LF all end a line), and the encoding it was read in.
struct SourceText {
    Encoding encoding = Encoding::Cp932;
    LineTable lines;
    QString named; // the name of a Named encoding
};
// What a run reports the source was read as: "cp932", "utf-8" ... or a Named encoding's name.
QString encodingName(const SourceText &text);

struct DecodedSource {
    std::optional<SourceText> text;
    DecodeFault fault = DecodeFault::NotText;
    qsizetype faultLine = 0; // 1-based, counting every line of the file
    QString named;           // NotNamed: the encoding's name
};

// With `choice` Auto, a UTF-16 byte-order mark selects UTF-16, and a UTF-8 byte-order mark, or
// bytes that are strict UTF-8 holding at least one multi-byte sequence, UTF-8; all else is
// CP932. Any source not read as UTF-16 that holds a NUL byte is refused. A byte-order mark is
// never part of the first line. A Named encoding is decoded by Qt's converter, which may read NUL
// bytes (UTF-16, UTF-32) but a NUL character is refused. CP932 is decoded in byte shares.
DecodedSource decodeSource(const Parallel &parallel, const QByteArray &bytes,
                           EncodingChoice choice);

// The message for a fault, naming the file and the line (and for NotNamed the encoding).
QString decodeFaultMessage(DecodeFault fault, const QString &SE, qsizetype line,
                           const QString &named = QString());

} // namespace netconv
