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

OutputFile::OutputFile(const OutputTarget &target) : m_file(target.path), m_dryRun(target.dryRun)
{
    if (m_dryRun)
        m_rehearsalCheck = target.check;
    else
        m_file.setCheck(target.check);
}

namespace
{

// Encoded text is handed to the file whenever this much has collected.
constexpr qsizetype BLOCK_BYTES = 1 << 20;

} // namespace

bool OutputFile::fail(Display &display, const QString &what, const QString &reason)
{
    m_file.cancel();
    m_bytes.clear();
    display.message(cannotWriteMessage(what, m_file.path(), reason));
    return false;
}

bool OutputFile::open(Display &display, const QString &what)
{
    if (m_dryRun) {
        if (const QString refused = targetRefusal(m_file.path()); !refused.isEmpty())
            return fail(display, what, refused);
        if (m_rehearsalCheck) {
            m_rehearsal = std::make_unique<QTemporaryFile>();
            if (!m_rehearsal->open())
                return fail(display, what, m_rehearsal->errorString());
        }
        return true;
    }
    if (!m_file.open())
        return fail(display, what, m_file.errorString());
    return true;
}

void OutputFile::writeText(QStringView text)
{
    if (m_unencodable)
        return;
    if (!cp932().encodeAppend(text, m_bytes)) {
        m_unencodable = true;
        return;
    }
    if (m_bytes.size() >= BLOCK_BYTES)
        writeBlock();
}

void OutputFile::writeLine(QStringView line)
{
    writeText(line);
    if (!m_unencodable)
        m_bytes.append("\r\n", 2);
}

void OutputFile::writeEncoded(QByteArrayView bytes, bool unencodable)
{
    if (m_unencodable)
        return;
    // Lines encoded elsewhere come in blocks of their own: they go to the file as they are, after
    // what has collected here, without a copy into it.
    writeBlock();
    writeBytes(bytes);
    m_unencodable = unencodable;
}

void OutputFile::writeBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty() || m_writeFailed)
        return;
    if (m_rehearsal)
        m_writeFailed = m_rehearsal->write(bytes.data(), bytes.size()) != bytes.size();
    else if (!m_dryRun)
        m_writeFailed = !m_file.write(bytes);
}

void OutputFile::writeBlock()
{
    writeBytes(m_bytes);
    m_bytes.resize(0);
}

bool OutputFile::commit(Display &display, const QString &what)
{
    if (m_unencodable)
        return fail(display, what, QStringLiteral("CP932 で表せない文字があります"));
    writeBlock();
    if (m_rehearsal) {
        if (m_writeFailed || !m_rehearsal->flush())
            return fail(display, what, m_rehearsal->errorString());
        if (const QString refused = m_rehearsalCheck(m_rehearsal->fileName()); !refused.isEmpty())
            return fail(display, what, refused);
    }
    if (m_dryRun)
        return true;
    if (m_writeFailed || !m_file.commit())
        return fail(display, what, m_file.errorString());
    return true;
}

} // namespace netconv
