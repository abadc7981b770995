#include "netconv/netlist/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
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

QString Cp932Codec::decode(QByteArrayView bytes, bool *ok) const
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

QByteArray Cp932Codec::encode(const QString &text, bool *ok) const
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

QByteArray encodeCp932(const QString &text, bool *ok)
{
    return cp932().encode(text, ok);
}

} // namespace netconv
