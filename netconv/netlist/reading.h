#pragma once

#include "netconv/netlist/netlist.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace netconv
{

class Display;

// The non-empty lines of CP932 bytes, in file order. A line ends at CR LF, at a lone CR or at a
// lone LF. When the bytes do not decode, `failedLine` is the 1-based number of the first line
// that fails, counting every line of the file.
struct DecodedLines {
    QStringList lines;
    std::optional<qsizetype> failedLine;
};
DecodedLines decodeSourceLines(const QByteArray &bytes);

// Reads the source file at SE into wk. A file that cannot be read or decoded is reported with
// its path and reason and fails the run; nothing has been written then.
StageResult READIN(Display &display, const QString &SE, QStringList &wk);

// Lists wk in List1 through the reading phase of the progress bar; fails when wk is empty.
StageResult DISP_WK_LI(Display &display, const QStringList &wk);

} // namespace netconv
