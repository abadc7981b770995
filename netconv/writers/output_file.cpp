#include "netconv/writers/output_file.h"

#include "netconv/netlist/cp932.h"
#include "netconv/display/display.h"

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
    bool encoded = false;
    const QByteArray bytes = encodeCp932(m_text, &encoded);
    if (!encoded)
        return fail(display, what, QStringLiteral("CP932 で表せない文字があります"));
    if (m_file.write(bytes) != bytes.size())
        return fail(display, what, m_file.errorString());
    if (!m_file.commit())
        return fail(display, what, m_file.errorString());
    return true;
}

} // namespace netconv
