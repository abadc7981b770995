#pragma once

#include "netconv/netlist/lines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace netconv
{

// The Windows Japanese code page, in which sources, outputs and logs are read and written
// (0x5C is a backslash, 0x7E a tilde), built on Qt's converter of the given name (ICU's table)
// and mended where that table differs from Windows: the bytes 0x80, 0xA0 and 0xFD to 0xFF are
// U+0080 and U+F8F0 to U+F8F3, and the control bytes map to themselves. The converter is
// probed once, when the codec is made, and its mapping is then taken into tables: every byte,
// every lead byte with every second byte and every character of the basic plane is converted
// once, so that texts convert by lookup and fail exactly where the converter fails.
class Cp932Codec
{
public:
    explicit Cp932Codec(const char *converterName = "CP932");

    // Whether text can be converted at all; when not, unavailableReason() says why.
    bool available() const { return m_unavailableReason.isEmpty(); }
    const QString &unavailableReason() const { return m_unavailableReason; }
    // Whether the converter's table maps 0x1A, 0x1C and 0x7F as IBM's code page does, so that
    // they are swapped back.
    bool swapsControlBytes() const { return m_swapsControlBytes; }

    // `ok` tells whether every byte decoded, or every character could be encoded.
    QString decode(QByteArrayView bytes, bool *ok) const;
    // Decodes into `out`, which has room for a unit per byte, and returns the end of what it
    // wrote; `ok` is cleared when a byte does not decode.
    char16_t *decodeTo(QByteArrayView bytes, char16_t *out, bool *ok) const;
    // The same for every line of `bytes` in one pass, each line decoded as decodeTo() decodes it
    // alone and its place written to `lines` (room for lineCount(bytes)), its start counted from
    // `base`; lines end as forEachLine ends them.
    char16_t *decodeLinesTo(QByteArrayView bytes, char16_t *out, const char16_t *base,
                            LineTable::Line *lines, bool *ok) const;
    QByteArray encode(QStringView text, bool *ok) const;
    // Appends the bytes of `text` to `bytes`; false, with `bytes` as it was, when a character
    // cannot be encoded.
    bool encodeAppend(QStringView text, QByteArray &bytes) const;
    // Encodes into `out`, which has room for two bytes a unit, and returns the end of what it
    // wrote; null, after some of the bytes, when a character cannot be encoded. The ASCII that
    // most of a netlist is goes without a call.
    char *encodeTo(QStringView text, char *out) const
    {
        const char16_t *in = text.utf16();
        const char16_t *const end = in + text.size();
        if (m_asciiIsItself) {
            out = copyAscii(in, end, out);
            if (in == end)
                return out;
        }
        return encodeFrom(in, end, out);
    }

    // Copies the ASCII from `in` on, one byte a character, and moves `in` past it.
    static char *copyAscii(const char16_t *&in, const char16_t *end, char *out)
    {
#if defined(__SSE2__)
        // Eight characters at a time while they are all ASCII.
        for (; end - in >= 8; in += 8, out += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
        }
        // Names are short: four more at once.
        if (end - in >= 4) {
            const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xFF80)));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) & 0xFF) == 0xFF) {
                const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(units, units));
                std::memcpy(out, &bytes, 4);
                in += 4;
                out += 4;
            }
        }
#endif
        for (; in != end && *in < 0x80; ++in)
            *out++ = char(*in);
        return out;
    }
    // encodeTo() from `in` on, where the text may hold more than ASCII.
    char *encodeFrom(const char16_t *in, const char16_t *end, char *out) const;

    // Whether every ASCII character is its own byte both ways, so that copyAscii() encodes it.
    bool asciiIsItself() const
    {
        return m_asciiIsItself;
    }

    // The same conversions done by the converter itself, run by run: slow, and what the tables
    // must equal.
    QString decodeByConverterRuns(QByteArrayView bytes, bool *ok) const;
    QByteArray encodeByConverterRuns(const QString &text, bool *ok) const;

private:
    // What one byte, or a lead byte with its second byte, decodes to.
    struct Decoded {
        char16_t units[2] = {};
        quint8 size = 0;
        bool ok = false;
    };

    QString decodeByConverter(QByteArrayView bytes, bool *ok) const;
    QByteArray encodeByConverter(const QString &text, bool *ok) const;
    void buildTables();

    QByteArray m_converterName;
    QString m_unavailableReason;
    bool m_swapsControlBytes = false;
    std::array<Decoded, 256> m_single;
    std::vector<Decoded> m_pairs;
    // For every character of the basic plane: its one or two bytes in the low 16 bits and their
    // number above them; 0 for a character that cannot be encoded.
    std::vector<quint32> m_encoded;
    // Whether every ASCII byte and character stands for itself both ways, which spares the
    // tables for most of a text.
    bool m_asciiIsItself = false;
};

// The number of lines that forEachLine finds in `bytes`.
qsizetype lineCount(QByteArrayView bytes);

// The codec of the system's CP932 converter, made at first use.
const Cp932Codec &cp932();
// Whether CP932 can be read and written here, and the message that names what is missing.
bool cp932Available();
QString cp932UnavailableMessage(const Cp932Codec &codec = cp932());

QString decodeCp932(QByteArrayView bytes, bool *ok);
QByteArray encodeCp932(QStringView text, bool *ok);

} // namespace netconv
