#pragma once

#include "netconv/run/formats.h"

namespace netconv
{

// Reads the file a run wrote at `writtenPath` back with the reader of its format and compares
// its nets with `written`, the nets the run wrote. A reference that holds the format's pin mark
// is split at the mark's first place by every reader of the format, as the run reported: such
// pins are put together again before the comparison. Nets without elements count only where the
// format holds them. Gives "" when both are the same, else why not, with the comparison's report.
QString readBackDifference(const Parallel &parallel, const QString &writtenPath,
                           const TargetFormat &format, const NetTable &written, EmptyNets empty);

} // namespace netconv
