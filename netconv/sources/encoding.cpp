#include "netconv/sources/encoding.h"

#include "netconv/netlist/cp932.h"
#include "netconv/netlist/readable_path.h"
#include "netconv/netlist/reading.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace netconv
{

namespace
{

const QByteArray UTF8_BOM("\xEF\xBB\xBF", 3);

// The 1-based line of the byte or code unit at `position`.
template <typename Text> qsizetype lineAt(const Text &text, qsizetype position)
{
    qsizetype number = 1;
    for (qsizetype i = 0; i < position; ++i) {
        const char16_t c = codeUnit(text[i]);
        if (c == u'\n' || (c == u'\r' && !(i + 1 < text.size() && codeUnit(text[i + 1]) == u'\n')))
            ++number;
    }
    return number;
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Where the first byte of 0x80 or more stands from `from` on, or the size: eight bytes at a
// time, as a large board is mostly ASCII.
qsizetype firstNonAscii(QByteArrayView bytes, qsizetype from)
{
    const char *const data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = from;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080u)
            break;
    }
    while (i < n && uchar(data[i]) < 0x80)
        ++i;
    return i;
}

// Whether the bytes are UTF-8, found line by line: a line end never falls inside a UTF-8
// character, so the whole decodes when every line does, and a CP932 file is told apart at its
// first line with a double-byte character rather than after decoding all of it. Only lines
// that hold such bytes are looked at.
bool isStrictUtf8(QByteArrayView bytes)
{
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    for (qsizetype at = firstNonAscii(bytes, 0); at < bytes.size(); at = firstNonAscii(bytes, at)) {
        const auto lineStart =
            std::find_if(std::make_reverse_iterator(bytes.begin() + at), bytes.rend(), isLineEnd)
                .base();
        const auto lineEnd = std::find_if(bytes.begin() + at, bytes.end(), isLineEnd);
        if (!strictUtf8(QByteArrayView(lineStart, lineEnd)).has_value())
            return false;
        at = lineEnd - bytes.begin();
    }
    return true;
}

// The first line of the bytes that does not decode alone; a line end never completes a UTF-8
// character. Should none fail alone, the last line is named.
template <typename Decode> qsizetype firstFailingLine(QByteArrayView bytes, Decode decodes)
{
    qsizetype number = 0;
    qsizetype failed = 0;
    forEachLine(bytes, [&](QByteArrayView line) {
        ++number;
        if (failed == 0 && !decodes(line))
            failed = number;
    });
    return failed != 0 ? failed : qMax<qsizetype>(number, 1);
}

DecodedSource fault(DecodeFault kind, qsizetype line)
{
    DecodedSource result;
    result.fault = kind;
    result.faultLine = line;
    return result;
}

DecodedSource decoded(Encoding encoding, const QString &text, const QString &named = QString())
{
    DecodedSource result;
    result.text = SourceText{encoding, LineTable::split(text), named};
    return result;
}

// UTF-16 in the given byte order; an odd byte at the end or a lone surrogate does not decode.
DecodedSource decodeUtf16(QByteArrayView bytes, bool littleEndian)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const uchar a = uchar(bytes[i]);
        const uchar b = uchar(bytes[i + 1]);
        text.append(QChar(char16_t(littleEndian ? (b << 8 | a) : (a << 8 | b))));
    }
    const auto failAt = [&](qsizetype unit) {
        return fault(DecodeFault::NotUtf16, lineAt(text, unit));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return failAt(i);
            ++i;
        } else if (c.isLowSurrogate()) {
            return failAt(i);
        }
    }
    if (bytes.size() % 2 != 0)
        return failAt(text.size());
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        return fault(DecodeFault::NotText, lineAt(text, nul));
    return decoded(littleEndian ? Encoding::Utf16LE : Encoding::Utf16BE, text);
}

DecodedSource decodeUtf8(QByteArrayView bytes)
{
    if (const std::optional<QString> text = strictUtf8(bytes))
        return decoded(Encoding::Utf8, *text);
    return fault(DecodeFault::NotUtf8, firstFailingLine(bytes, [](QByteArrayView line) {
                     return strictUtf8(line).has_value();
                 }));
}

// Any encoding Qt's converter knows, by name; a line end never stands inside a character of the
// encodings that sources come in, so the first line that fails alone is named.
DecodedSource decodeNamed(QByteArrayView bytes, const QString &name)
{
    const QByteArray converter = name.toLatin1();
    const auto decodes = [&converter](QByteArrayView part, QString *text) {
        QStringDecoder decoder(converter.constData());
        const QString decoded = decoder.decode(part);
        if (text)
            *text = decoded;
        return decoder.isValid() && !decoder.hasError();
    };
    QString text;
    if (!decodes(bytes, &text)) {
        DecodedSource result =
            fault(DecodeFault::NotNamed, firstFailingLine(bytes, [&decodes](QByteArrayView line) {
                      return decodes(line, nullptr);
                  }));
        result.named = name;
        return result;
    }
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        return fault(DecodeFault::NotText, lineAt(text, nul));
    return decoded(Encoding::Named, text, name);
}

// UTF-16 asked for by name: a byte-order mark still decides; without one, a netlist's text is
// mostly ASCII, so the byte order is the one whose high bytes are zero more often.
DecodedSource decodeUnmarkedUtf16(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes.sliced(2), bytes.startsWith("\xFF\xFE"));
    qsizetype zeroHigh[2] = {0, 0}; // [0]: little-endian high bytes, [1]: big-endian ones
    for (qsizetype i = 0; i + 1 < std::min<qsizetype>(bytes.size(), 4096); i += 2) {
        zeroHigh[0] += bytes[i + 1] == '\0';
        zeroHigh[1] += bytes[i] == '\0';
    }
    return decodeUtf16(bytes, zeroHigh[0] >= zeroHigh[1]);
}

DecodedSource decodeCp932Bytes(const Parallel &parallel, QByteArrayView bytes)
{
    bool ok = false;
    LineTable lines = decodeCp932Lines(parallel, bytes, &ok);
    if (ok) {
        DecodedSource result;
        result.text = SourceText{Encoding::Cp932, std::move(lines), QString()};
        return result;
    }
    return fault(DecodeFault::NotCp932,
                 *decodeSourceLines(parallel, bytes.toByteArray()).failedLine);
}

} // namespace

DecodedSource decodeSource(const Parallel &parallel, const QByteArray &bytes, EncodingChoice choice)
{
    if (choice.kind == EncodingChoice::Named)
        return decodeNamed(bytes, choice.name);
    // An encoding asked for is taken even over a UTF-16 mark, whose bytes are CP932 too.
    if (choice == EncodingChoice::Auto && bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(QByteArrayView(bytes).sliced(2), true);
    if (choice == EncodingChoice::Auto && bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(QByteArrayView(bytes).sliced(2), false);
    if (choice == EncodingChoice::Utf16)
        return decodeUnmarkedUtf16(bytes);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        return fault(DecodeFault::NotText, lineAt(QByteArrayView(bytes), nul));

    const bool bom = bytes.startsWith(UTF8_BOM);
    switch (choice.kind) {
    case EncodingChoice::Cp932:
        return decodeCp932Bytes(parallel, bytes);
    case EncodingChoice::Utf8:
        return decodeUtf8(QByteArrayView(bytes).sliced(bom ? UTF8_BOM.size() : 0));
    case EncodingChoice::Auto:
    case EncodingChoice::Utf16:
    case EncodingChoice::Named:
        break;
    }
    if (bom)
        return decodeUtf8(QByteArrayView(bytes).sliced(UTF8_BOM.size()));
    const bool multiByte = firstNonAscii(bytes, 0) < bytes.size();
    if (multiByte && isStrictUtf8(bytes)) {
        if (const std::optional<QString> text = strictUtf8(bytes))
            return decoded(Encoding::Utf8, *text);
    }
    return decodeCp932Bytes(parallel, bytes);
}

QString encodingName(const SourceText &text)
{
    return text.encoding == Encoding::Named ? text.named : encodingName(text.encoding);
}

QString decodeFaultMessage(DecodeFault fault, const QString &SE, qsizetype line,
                           const QString &named)
{
    QString what;
    switch (fault) {
    case DecodeFault::NotText:
        what = QStringLiteral(
            "元ネットファイルはテキストファイルではありません（NUL 文字があります）");
        break;
    case DecodeFault::NotCp932:
        return notCp932Message(SE, line);
    case DecodeFault::NotUtf8:
        what = QStringLiteral("元ネットファイルの文字コードが UTF-8 ではありません");
        break;
    case DecodeFault::NotUtf16:
        what = QStringLiteral("元ネットファイルの文字コードが UTF-16 ではありません");
        break;
    case DecodeFault::NotNamed:
        what = QStringLiteral("元ネットファイルの文字コードが %1 ではありません").arg(named);
        break;
    }
    return QStringLiteral("%1: %2\r\n%3 行目").arg(what, readablePath(SE), QString::number(line));
}

} // namespace netconv
