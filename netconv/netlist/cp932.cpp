#include "netconv/netlist/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace netconv
{

namespace
{

// The converter's table maps three control bytes as IBM's code page does (0x1A to U+001C, 0x1C
// to U+007F, 0x7F to U+001A); Windows maps every control byte to itself.
char16_t fromConverter(char16_t c)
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

char16_t toConverter(char16_t c)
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

bool holdsSwappedControl(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() == 0x1A || c.unicode() == 0x1C || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

QString mapped(QString text, char16_t (*map)(char16_t))
{
    if (holdsSwappedControl(text)) {
        for (QChar &c : text)
            c = QChar(map(c.unicode()));
    }
    return text;
}

QString converterDecode(QByteArrayView bytes, bool *ok)
{
    QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    *ok = !decoder.hasError();
    return text;
}

} // namespace

QString decodeCp932(QByteArrayView bytes, bool *ok)
{
    return mapped(converterDecode(bytes, ok), fromConverter);
}

QByteArray encodeCp932(const QString &text, bool *ok)
{
    const QString converterText = mapped(text, toConverter);
    QStringEncoder encoder("CP932", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(converterText);
    // The encoder may substitute silently; a text that does not come back unchanged holds a
    // character that CP932 cannot represent.
    bool decoded = false;
    *ok = !encoder.hasError() && converterDecode(bytes, &decoded) == converterText && decoded;
    return bytes;
}

} // namespace netconv
