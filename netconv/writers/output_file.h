#pragma once

#include <QSaveFile>
#include <QString>

namespace netconv
{

class Display;

// A CP932 text file with CR LF line ends, written atomically: the lines collect in a temporary
// file beside the target, which replaces the target only when commit() succeeds. A failed or
// abandoned write leaves an earlier file at the path untouched.
class OutputFile
{
public:
    explicit OutputFile(const QString &path);

    // Creates the temporary file; on failure shows `what`, the path and the reason.
    bool open(Display &display, const QString &what);
    void writeLine(const QString &line) { m_text += line + QStringLiteral("\r\n"); }
    void writeText(const QString &text) { m_text += text; }
    // Encodes, writes and renames into place; on failure shows `what`, the path and the reason.
    bool commit(Display &display, const QString &what);

private:
    bool fail(Display &display, const QString &what, const QString &reason);

    QSaveFile m_file;
    QString m_text;
};

// Message subjects for the files a run writes.
inline QString outputFileWhat()
{
    return QStringLiteral("出力ファイル");
}
inline QString logFileWhat()
{
    return QStringLiteral("ログファイル");
}

} // namespace netconv
