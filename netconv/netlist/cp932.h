#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace netconv
{

// The Windows Japanese code page, in which sources, outputs and logs are read and written
// (0x5C is a backslash, 0x7E a tilde), built on Qt's converter of the given name (ICU's table)
// and mended where that table differs from Windows: the bytes 0x80, 0xA0 and 0xFD to 0xFF are
// U+0080 and U+F8F0 to U+F8F3, and the control bytes map to themselves. The converter is
// probed once, when the codec is made.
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
    QByteArray encode(const QString &text, bool *ok) const;

private:
    QString decodeByConverter(QByteArrayView bytes, bool *ok) const;
    QByteArray encodeByConverter(const QString &text, bool *ok) const;

    QByteArray m_converterName;
    QString m_unavailableReason;
    bool m_swapsControlBytes = false;
};

// The codec of the system's CP932 converter, made at first use.
const Cp932Codec &cp932();
// Whether CP932 can be read and written here, and the message that names what is missing.
bool cp932Available();
QString cp932UnavailableMessage(const Cp932Codec &codec = cp932());

QString decodeCp932(QByteArrayView bytes, bool *ok);
QByteArray encodeCp932(const QString &text, bool *ok);

} // namespace netconv
