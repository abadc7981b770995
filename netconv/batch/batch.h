#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace netconv
{

// Exit statuses of the batch command line.
enum BatchStatus { BatchOk = 0, BatchFailed = 1, BatchUsage = 2 };

// The command line's own words, in the user's language where main() found a catalogue for it.
struct Batch {
    Q_DECLARE_TR_FUNCTIONS(Batch)
};

// Writes bytes to a stream and flushes it; false when they did not all reach it (a full disk
// behind a redirection).
bool writeStream(FILE *stream, const QByteArray &bytes);

// netconv [options] FILE... (see --help and the README)
// Converts each FILE as one run; `arguments` starts with the program's own path.
int runBatch(const QStringList &arguments);

} // namespace netconv
