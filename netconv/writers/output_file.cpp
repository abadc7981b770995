#include "output_file.h"

#include "../window/display.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace netconv
{

OutputFile::OutputFile(const QString &path) : m_file(path) {}

bool OutputFile::fail(Display &display, const QString &what, const QString &reason)
{
    m_file.cancelWriting();
    display.message(
        QStringLiteral("%1を書き込めません: %2\r\n%3").arg(what, m_file.fileName(), reason));
    return false;
}

bool OutputFile::open(Display &display, const QString &what)
{
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(display, what, m_file.errorString());
    return true;
}

bool OutputFile::commit(Display &display, const QString &what)
{
    QStringEncoder encoder("CP932", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(m_text);
    // The encoder may substitute silently; a text that does not come back unchanged holds a
    // character that CP932 cannot represent.
    QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
    if (encoder.hasError() || QString(decoder.decode(bytes)) != m_text)
        return fail(display, what, QStringLiteral("CP932 で表せない文字があります"));
    if (m_file.write(bytes) != bytes.size())
        return fail(display, what, m_file.errorString());
    if (!m_file.commit())
        return fail(display, what, m_file.errorString());
    return true;
}

} // namespace netconv
