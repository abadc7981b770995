#include "netconv/netlist/cp932.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iterator>

namespace netconv
{

using namespace Qt::StringLiterals;

namespace
{

// The three control bytes that IBM's code page maps among themselves (0x1A to U+001C, 0x1C to
// U+007F, 0x7F to U+001A), where Windows maps every control byte to itself.
char16_t controlFromIbm(char16_t c)
{
    switch (c) {
    case 0x1C:
        return 0x1A;
    case 0x7F:
        return 0x1C;
    case 0x1A:
        return 0x7F;
    default:
        return c;
    }
}

char16_t controlToIbm(char16_t c)
{
    switch (c) {
    case 0x1A:
        return 0x1C;
    case 0x1C:
        return 0x7F;
    case 0x7F:
        return 0x1A;
    default:
        return c;
    }
}

QString withControlsMapped(QString text, char16_t (*map)(char16_t))
{
    const auto isSwapped = [](QChar c) {
        return c.unicode() == 0x1A || c.unicode() == 0x1C || c.unicode() == 0x7F;
    };
    if (std::any_of(text.cbegin(), text.cend(), isSwapped)) {
        for (QChar &c : text) {
            if (isSwapped(c))
                c = QChar(map(c.unicode()));
        }
    }
    return text;
}

// Bytes that Windows reads as single characters although ICU's table has no character for them.
struct WindowsOnlyByte {
    char byte;
    char16_t character;
};
constexpr WindowsOnlyByte WINDOWS_ONLY[] = {
    {char(0x80), 0x0080}, {char(0xA0), 0xF8F0}, {char(0xFD), 0xF8F1},
    {char(0xFE), 0xF8F2}, {char(0xFF), 0xF8F3},
};

const WindowsOnlyByte *windowsOnlyByte(char byte)
{
    for (const WindowsOnlyByte &w : WINDOWS_ONLY) {
        if (w.byte == byte)
            return &w;
    }
    return nullptr;
}

const WindowsOnlyByte *windowsOnlyCharacter(QChar c)
{
    for (const WindowsOnlyByte &w : WINDOWS_ONLY) {
        if (w.character == c.unicode())
            return &w;
    }
    return nullptr;
}

// The first byte of a double-byte character.
bool isLeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The place of a lead byte's row in the table of double-byte characters.
qsizetype pairRow(uchar lead)
{
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F;
}
constexpr qsizetype PAIR_ROWS = 0x1F + 0x1D;

} // namespace

Cp932Codec::Cp932Codec(const char *converterName) : m_converterName(converterName)
{
    if (!QStringDecoder(converterName).isValid() || !QStringEncoder(converterName).isValid()) {
        m_unavailableReason =
            u"この Qt には文字コード %1 の変換がありません (ICU なしでビルドされた Qt です)"_s.arg(
                QString::fromLatin1(converterName));
        return;
    }
    // How the table maps the control bytes decides whether they are swapped back; a table that
    // maps them any other way would corrupt them, so it is not used.
    const QByteArray controls("\x1A\x1C\x7F");
    const QString same = QString::fromLatin1(controls);
    const QString ibm = withControlsMapped(same, controlToIbm);
    bool ok = false;
    const QString decoded = decodeByConverter(controls, &ok);
    const QByteArray encoded = encodeByConverter(same, &ok);
    if (decoded == same && encoded == controls) {
        m_swapsControlBytes = false;
    } else if (decoded == ibm && encodeByConverter(ibm, &ok) == controls) {
        m_swapsControlBytes = true;
    } else {
        m_unavailableReason =
            u"この Qt の文字コード %1 の変換表は制御文字 0x1A, 0x1C, 0x7F を想定外に変換します"_s
                .arg(QString::fromLatin1(converterName));
        return;
    }
    buildTables();
}

void Cp932Codec::buildTables()
{
    // What the converter reads each byte and each pair as, alone.
    const auto decodeAlone = [&](QByteArrayView bytes) {
        bool ok = false;
        const QString text = decodeByConverter(bytes, &ok);
        Decoded d;
        d.ok = ok && text.size() <= bytes.size();
        if (d.ok) {
            d.size = quint8(text.size());
            std::copy(text.utf16(), text.utf16() + text.size(), d.units);
        }
        return d;
    };
    std::array<Decoded, 256> bySingle;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        bySingle[b] = decodeAlone(QByteArrayView(&byte, 1));
    }
    // A lead byte's row is read in one call, each pair followed by a line feed, which is never a
    // second byte and so is never taken into a pair. Where the converter found no error every
    // piece is its pair's reading; where it did, the pieces that read as one character other
    // than a replacement (or than the second byte alone) are confirmed by one more call, and
    // the others are refused. Whatever does not come out in that shape is read pair by pair.
    std::vector<Decoded> byPair(PAIR_ROWS * 256);
    const auto decodeRow = [&](uchar lead, Decoded *row) {
        QByteArray bytes;
        bytes.reserve(3 * 256);
        for (int second = 0; second < 256; ++second) {
            if (second != '\n')
                bytes.append(char(lead)).append(char(second)).append('\n');
        }
        bool ok = false;
        const QString text = decodeByConverter(bytes, &ok);
        const QList<QStringView> pieces = QStringView(text).split(u'\n');
        const auto byPairs = [&] {
            for (int second = 0; second < 256; ++second) {
                const char pair[2] = {char(lead), char(second)};
                row[second] = decodeAlone(QByteArrayView(pair, 2));
            }
        };
        if (pieces.size() != 256)
            return byPairs();
        const char lineFeedPair[2] = {char(lead), '\n'};
        row[int('\n')] = decodeAlone(QByteArrayView(lineFeedPair, 2));
        QByteArray candidates;
        QString expected;
        for (int second = 0, i = 0; second < 256; ++second) {
            if (second == '\n')
                continue;
            const QStringView piece = pieces[i++];
            Decoded &d = row[second];
            if (ok) {
                d.ok = piece.size() <= 2;
                d.size = d.ok ? quint8(piece.size()) : 0;
                std::copy(piece.utf16(), piece.utf16() + d.size, d.units);
                continue;
            }
            const Decoded &alone = bySingle[second];
            const bool likely = piece.size() == 1 && piece[0] != QChar::ReplacementCharacter &&
                                piece[0] != QChar(0) && piece[0] != QChar(0x1A) &&
                                !(alone.size == 1 && alone.units[0] == piece[0].unicode());
            d.ok = likely;
            d.size = likely ? 1 : 0;
            d.units[0] = likely ? piece[0].unicode() : 0;
            if (likely) {
                candidates.append(char(lead)).append(char(second));
                expected += piece[0];
            }
        }
        if (ok)
            return;
        bool confirmed = false;
        if (decodeByConverter(candidates, &confirmed) != expected || !confirmed)
            byPairs();
    };
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (isLeadByte(uchar(lead)))
            decodeRow(uchar(lead), &byPair[pairRow(uchar(lead)) * 256]);
    }

    // A character is kept when its bytes read back as itself, as the converter's own check
    // would find; so only a character that some byte or pair reads as can be kept, and only
    // those are asked for. They are encoded once, all in one call with a line feed after each:
    // no character's bytes hold 0x0A, so the bytes split back into the characters'.
    std::vector<bool> readable(0x10000, false);
    const auto markReadable = [&](const Decoded &d) {
        if (d.ok && d.size == 1)
            readable[d.units[0]] = true;
    };
    std::for_each(bySingle.cbegin(), bySingle.cend(), markReadable);
    std::for_each(byPair.cbegin(), byPair.cend(), markReadable);
    QString all;
    std::vector<char16_t> order;
    for (int c = 0; c < 0x10000; ++c) {
        const QChar ch{char16_t(c)};
        const char16_t asSent = m_swapsControlBytes ? controlToIbm(char16_t(c)) : char16_t(c);
        if (!readable[asSent] || ch.isSurrogate() || c == '\n' || windowsOnlyCharacter(ch))
            continue;
        order.push_back(char16_t(c));
        all += QChar(asSent);
        all += u'\n';
    }
    QStringEncoder encoder(m_converterName.constData(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(all);
    m_encoded.assign(0x10000, 0);
    const auto readsBackAs = [&](QByteArrayView piece, char16_t c) {
        const Decoded *d = nullptr;
        if (piece.size() == 1)
            d = &bySingle[uchar(piece[0])];
        else if (piece.size() == 2 && isLeadByte(uchar(piece[0])))
            d = &byPair[pairRow(uchar(piece[0])) * 256 + uchar(piece[1])];
        return d && d->ok && d->size == 1 && d->units[0] == c;
    };
    const auto keep = [&](char16_t c, QByteArrayView piece) {
        const char16_t asSent = m_swapsControlBytes ? controlToIbm(c) : c;
        if (readsBackAs(piece, asSent)) {
            const quint32 value = piece.size() == 1
                                      ? uchar(piece[0])
                                      : quint32(uchar(piece[0])) << 8 | uchar(piece[1]);
            m_encoded[c] = quint32(piece.size()) << 16 | value;
        }
    };
    qsizetype start = 0;
    size_t kept = 0;
    for (; kept < order.size(); ++kept) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            break;
        keep(order[kept], QByteArrayView(bytes).sliced(start, end - start));
        start = end + 1;
    }
    if (kept != order.size() || start != bytes.size()) {
        m_unavailableReason = u"この Qt の文字コード %1 の変換表は改行を想定外に変換します"_s.arg(
            QString::fromLatin1(m_converterName));
        return;
    }
    const QByteArray lineFeed = encoder.encode(u"\n");
    keep(u'\n', lineFeed);
    for (const WindowsOnlyByte &w : WINDOWS_ONLY)
        m_encoded[w.character] = 1u << 16 | uchar(w.byte);

    // The tables for reading, mended as Windows reads.
    m_single = bySingle;
    m_pairs = std::move(byPair);
    const auto mendControls = [&](Decoded &d) {
        if (m_swapsControlBytes) {
            for (quint8 i = 0; i < d.size; ++i)
                d.units[i] = controlFromIbm(d.units[i]);
        }
    };
    for (Decoded &d : m_single)
        mendControls(d);
    for (Decoded &d : m_pairs)
        mendControls(d);
    for (const WindowsOnlyByte &w : WINDOWS_ONLY) {
        Decoded &d = m_single[uchar(w.byte)];
        d.ok = true;
        d.size = 1;
        d.units[0] = w.character;
    }
    m_asciiIsItself = true;
    for (char16_t c = 0; c < 0x80; ++c) {
        const Decoded &d = m_single[c];
        m_asciiIsItself = m_asciiIsItself && d.ok && d.size == 1 && d.units[0] == c &&
                          m_encoded[c] == (1u << 16 | c);
    }
}

QString Cp932Codec::decodeByConverter(QByteArrayView bytes, bool *ok) const
{
    QStringDecoder decoder(m_converterName.constData(), QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    *ok = decoder.isValid() && !decoder.hasError();
    return text;
}

QByteArray Cp932Codec::encodeByConverter(const QString &text, bool *ok) const
{
    QStringEncoder encoder(m_converterName.constData(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    // The encoder may substitute silently; a text that does not come back unchanged holds a
    // character that the table cannot represent.
    bool decoded = false;
    *ok = encoder.isValid() && !encoder.hasError() && decodeByConverter(bytes, &decoded) == text &&
          decoded;
    return bytes;
}

QString Cp932Codec::decodeByConverterRuns(QByteArrayView bytes, bool *ok) const
{
    *ok = available();
    if (!*ok)
        return {};
    QString text;
    // The converter takes each run between bytes that only Windows reads; a run always ends at
    // the end of a character, since a byte that a lead byte claims as its second is no such byte.
    qsizetype runStart = 0;
    const auto takeRun = [&](qsizetype end) {
        if (end == runStart)
            return;
        bool runOk = false;
        QString run = decodeByConverter(bytes.sliced(runStart, end - runStart), &runOk);
        if (m_swapsControlBytes)
            run = withControlsMapped(std::move(run), controlFromIbm);
        if (text.isEmpty())
            text = std::move(run);
        else
            text += run;
        *ok = *ok && runOk;
    };
    const bool holdsWindowsOnlyBytes =
        std::any_of(std::begin(WINDOWS_ONLY), std::end(WINDOWS_ONLY),
                    [&](const WindowsOnlyByte &w) { return bytes.contains(w.byte); });
    if (!holdsWindowsOnlyBytes) {
        takeRun(bytes.size());
        return text;
    }
    for (qsizetype i = 0; i < bytes.size();) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
        } else if (const WindowsOnlyByte *w = windowsOnlyByte(bytes[i])) {
            takeRun(i);
            text += QChar(w->character);
            runStart = ++i;
        } else {
            i += isLeadByte(uchar(bytes[i])) ? 2 : 1;
        }
    }
    takeRun(bytes.size());
    return text;
}

QByteArray Cp932Codec::encodeByConverterRuns(const QString &text, bool *ok) const
{
    *ok = available();
    if (!*ok)
        return {};
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;
    const auto takeRun = [&](qsizetype end) {
        if (end == runStart)
            return;
        const QString run = text.sliced(runStart, end - runStart);
        bool runOk = false;
        bytes += encodeByConverter(
            m_swapsControlBytes ? withControlsMapped(run, controlToIbm) : run, &runOk);
        *ok = *ok && runOk;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const WindowsOnlyByte *w = windowsOnlyCharacter(text[i])) {
            takeRun(i);
            bytes += w->byte;
            runStart = i + 1;
        }
    }
    takeRun(text.size());
    return bytes;
}

QString Cp932Codec::decode(QByteArrayView bytes, bool *ok) const
{
    *ok = available();
    if (!*ok)
        return {};
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    text.truncate(decodeTo(bytes, begin, ok) - begin);
    return text;
}

char16_t *Cp932Codec::decodeTo(QByteArrayView bytes, char16_t *out, bool *ok) const
{
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = in + bytes.size();
    // Held in locals: stores through the output could otherwise alias the member.
    const bool ascii = m_asciiIsItself;
    while (in != end) {
        if (ascii) {
            // Eight ASCII bytes at a time, as most of a netlist is ASCII.
            while (end - in >= 8) {
                quint64 word;
                std::memcpy(&word, in, 8);
                if (word & 0x8080808080808080u)
                    break;
                for (int k = 0; k < 8; ++k)
                    out[k] = in[k];
                in += 8;
                out += 8;
            }
            while (in != end && *in < 0x80)
                *out++ = *in++;
            if (in == end)
                break;
        }
        const uchar b = *in++;
        const Decoded &d =
            isLeadByte(b) && in != end ? m_pairs[pairRow(b) * 256 + *in++] : m_single[b];
        if (!d.ok) {
            *ok = false;
            *out++ = QChar::ReplacementCharacter;
            continue;
        }
        for (quint8 i = 0; i < d.size; ++i)
            *out++ = d.units[i];
    }
    return out;
}

char16_t *Cp932Codec::decodeLinesTo(QByteArrayView bytes, char16_t *out, const char16_t *base,
                                    LineTable::Line *lines, bool *ok) const
{
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = in + bytes.size();
    const uchar *lineBytes = in; // where the line being read starts
    char16_t *lineStart = out;
    // Held in locals: stores through the output could otherwise alias the members.
    const bool ascii = m_asciiIsItself;
    const Decoded *const single = m_single.data();
    const Decoded *const pairs = m_pairs.data();
    bool good = true;
    while (in != end) {
#if defined(__SSE2__)
        if (ascii) {
            // Sixteen bytes at a time, as most of a netlist is ASCII: they are widened and
            // stored whole, and the units up to the first line end or byte of 0x80 or more are
            // kept. The store stays within the room of the bytes read, a unit per byte.
            const __m128i zero = _mm_setzero_si128();
            const __m128i cr = _mm_set1_epi8('\r');
            const __m128i lf = _mm_set1_epi8('\n');
            while (end - in >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(v, zero));
                const int stops = _mm_movemask_epi8(
                    _mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
                if (stops == 0) {
                    in += 16;
                    out += 16;
                    continue;
                }
                const int k = __builtin_ctz(unsigned(stops));
                in += k;
                out += k;
                break;
            }
            if (in == end)
                break;
        }
#endif
        const uchar b = *in++;
        if (b == '\r' || b == '\n') {
            *lines++ = {lineStart - base, out - lineStart};
            if (b == '\r' && in != end && *in == '\n')
                ++in;
            lineBytes = in;
            lineStart = out;
            continue;
        }
        if (ascii && b < 0x80) {
            *out++ = b;
            continue;
        }
        // A lead byte that the line's end cuts off is read alone, as in a line of its own.
        const bool pair = isLeadByte(b) && in != end && *in != '\r' && *in != '\n';
        const Decoded &d = pair ? pairs[pairRow(b) * 256 + *in++] : single[b];
        if (!d.ok) {
            good = false;
            *out++ = QChar::ReplacementCharacter;
            continue;
        }
        for (quint8 i = 0; i < d.size; ++i)
            *out++ = d.units[i];
    }
    if (lineBytes != end)
        *lines = {lineStart - base, out - lineStart};
    if (!good)
        *ok = false;
    return out;
}

bool Cp932Codec::encodeAppend(QStringView text, QByteArray &bytes) const
{
    if (!available())
        return false;
    const qsizetype start = bytes.size();
    bytes.resize(start + 2 * text.size());
    char *const end = encodeTo(text, bytes.data() + start);
    bytes.truncate(end ? end - bytes.constData() : start);
    return end != nullptr;
}

char *Cp932Codec::encodeFrom(const char16_t *in, const char16_t *end, char *out) const
{
    if (!available())
        return nullptr;
    // Held in locals: stores through `out` could otherwise alias the members.
    const bool ascii = m_asciiIsItself;
    const quint32 *const encoded = m_encoded.data();
    while (in != end) {
        if (ascii) {
            out = copyAscii(in, end, out);
            if (in == end)
                break;
        }
        const quint32 e = encoded[*in++];
        if (e >> 16 == 2) {
            *out++ = char(e >> 8);
            *out++ = char(e);
        } else if (e != 0) {
            *out++ = char(e);
        } else {
            return nullptr;
        }
    }
    return out;
}

QByteArray Cp932Codec::encode(QStringView text, bool *ok) const
{
    QByteArray bytes;
    *ok = encodeAppend(text, bytes);
    if (!available())
        return {};
    return bytes;
}

qsizetype lineCount(QByteArrayView bytes)
{
    // Every LF ends a line, and every CR that no LF follows; bytes after the last end are a line
    // more.
    const uchar *const data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each lane of `ends` counting up to 255 of them.
    const __m128i zero = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (i + 17 <= n) {
        __m128i ends = zero;
        for (int k = 0; k < 255 && i + 17 <= n; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 1));
            const __m128i end =
                _mm_or_si128(_mm_cmpeq_epi8(v, lf),
                             _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr)));
            ends = _mm_sub_epi8(ends, end);
        }
        const __m128i sums = _mm_sad_epu8(ends, zero);
        count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; i < n; ++i)
        count += data[i] == '\n' || (data[i] == '\r' && !(i + 1 < n && data[i + 1] == '\n'));
    if (n > 0 && data[n - 1] != '\n' && data[n - 1] != '\r')
        ++count;
    return count;
}

const Cp932Codec &cp932()
{
    static const Cp932Codec codec;
    return codec;
}

bool cp932Available()
{
    return cp932().available();
}

QString cp932UnavailableMessage(const Cp932Codec &codec)
{
    return u"CP932 の文字コードを変換できません: "_s + codec.unavailableReason();
}

QString decodeCp932(QByteArrayView bytes, bool *ok)
{
    return cp932().decode(bytes, ok);
}

QByteArray encodeCp932(QStringView text, bool *ok)
{
    return cp932().encode(text, ok);
}

} // namespace netconv
