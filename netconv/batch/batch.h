#pragma once

#include <QStringList>

namespace netconv
{

// Exit statuses of the batch command line.
enum BatchStatus { BatchOk = 0, BatchFailed = 1, BatchUsage = 2 };

// netconv [options] FILE... (see --help and the README)
// Converts each FILE as one run; `arguments` starts with the program's own path.
int runBatch(const QStringList &arguments);

} // namespace netconv
