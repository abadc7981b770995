#pragma once

#include <QString>

namespace netconv
{

// A path as messages show it. A name component whose bytes are not UTF-8 is shown as CP932 when
// it decodes so (a Shift_JIS name copied from Windows), otherwise with each such byte as \xNN;
// every other path is shown as it is.
QString readablePath(const QString &path);

} // namespace netconv
