#pragma once

#include "netconv/files/files.h"
#include "netconv/netlist/lines.h"
#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"

#include <QByteArray>
#include <QStringList>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>

namespace netconv
{

class Display;

inline char16_t codeUnit(QChar c)
{
    return c.unicode();
}
inline char16_t codeUnit(char c)
{
    return char16_t(uchar(c));
}

// Where the first CR or LF stands from `from` on, or the size: eight bytes at a time, as lines
// are dozens of bytes long.
inline qsizetype nextLineEndFrom(QByteArrayView bytes, qsizetype from)
{
    constexpr quint64 ONES = 0x0101010101010101u;
    constexpr quint64 HIGHS = 0x8080808080808080u;
    const auto holdsZeroByte = [](quint64 v) { return (v - ONES) & ~v & HIGHS; };
    qsizetype i = from;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (holdsZeroByte(word ^ (ONES * '\r')) | holdsZeroByte(word ^ (ONES * '\n')))
            break;
    }
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
        ++i;
    return i;
}

// Calls f(line) for each line of `text` (a QString, QStringView or QByteArrayView) with its line
// end removed; a line ends at CR LF, at a lone CR or at a lone LF. A text that ends with a line
// end has no empty line after it.
template <typename Text, typename F> void forEachLine(const Text &text, F f)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<Text, QByteArrayView>)
            i = nextLineEndFrom(text, i);
        if (i == n)
            break;
        const char16_t c = codeUnit(text[i]);
        if (c == u'\r' || c == u'\n') {
            f(text.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && codeUnit(text[i + 1]) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(text.sliced(start));
}

// Every line of CP932 bytes, in file order, as forEachLine finds them; `ok` is cleared when a
// byte does not decode (or CP932 cannot be read here). Bytes are decoded in byte shares.
LineTable decodeCp932Lines(const Parallel &parallel, QByteArrayView bytes, bool *ok);

// The non-empty lines of CP932 bytes, in file order. A line ends at CR LF, at a lone CR or at a
// lone LF. When the bytes do not decode, `failedLine` is the 1-based number of the first line
// that fails, counting every line of the file.
struct DecodedLines {
    LineTable lines;
    std::optional<qsizetype> failedLine;
};
DecodedLines decodeSourceLines(const Parallel &parallel, const QByteArray &bytes);

// Turns the bytes of the source at SE into wk, or shows its own message naming SE and fails.
using SourceDecoder = std::function<StageResult(Display &display, const QString &SE,
                                                const QByteArray &bytes, LineTable &wk)>;
// The message for CP932 bytes that do not decode at the 1-based `line` of SE.
QString notCp932Message(const QString &SE, qsizetype line);
// The non-empty lines of CP932 bytes; refuses bytes that do not decode, naming the line.
StageResult decodeCp932Source(Display &display, const Parallel &parallel, const QString &SE,
                              const QByteArray &bytes, LineTable &wk);

// Reads the source file at SE into wk, decoded by `decode` (CP932 when none is given); a file of
// `parallel`'s share size in bytes or more is read in parts side by side. A file that cannot be
// read or decoded is reported with its path and reason and fails the run; nothing has been
// written then.
StageResult READIN(Display &display, const Parallel &parallel, const QString &SE, LineTable &wk,
                   const SourceDecoder &decode = {}, const FileContent *content = nullptr);

// Lists wk in List1 through the reading phase of the progress bar; fails when wk is empty.
StageResult DISP_WK_LI(Display &display, const LineTable &wk);

} // namespace netconv
