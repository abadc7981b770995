#include "netconv/writers/output_file.h"

#include "netconv/display/display.h"
#include "netconv/netlist/cp932.h"
#include "netconv/netlist/readable_path.h"

namespace netconv
{

QString cannotWriteMessage(const QString &what, const QString &path, const QString &reason)
{
    return QStringLiteral("%1を書き込めません: %2\r\n%3").arg(what, readablePath(path), reason);
}

OutputFile::OutputFile(const QString &path) : m_file(path) {}

bool OutputFile::fail(Display &display, const QString &what, const QString &reason)
{
    m_file.cancel();
    m_text.clear();
    display.message(cannotWriteMessage(what, m_file.path(), reason));
    return false;
}

bool OutputFile::open(Display &display, const QString &what)
{
    if (!m_file.open())
        return fail(display, what, m_file.errorString());
    return true;
}

bool OutputFile::commit(Display &display, const QString &what)
{
    bool encoded = false;
    const QByteArray bytes = encodeCp932(m_text, &encoded);
    if (!encoded)
        return fail(display, what, QStringLiteral("CP932 で表せない文字があります"));
    if (!m_file.write(bytes) || !m_file.commit())
        return fail(display, what, m_file.errorString());
    return true;
}

} // namespace netconv
