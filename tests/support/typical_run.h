#pragma once

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

namespace netconv::test
{

// The typical run: main.net converted to PADS, two records of N2 merged into one net.
extern const QStringList TYPICAL;      // the source's lines
extern const QStringList TYPICAL_PADS; // the lines of main-PADS.NET
extern const QStringList TYPICAL_LOG;  // the lines of ext_veldrix_log.txt

// The trace as the batch writes it to a file, with `sourceDir` and its separator taken out of
// every line, so that a run on an absolute path reads like one in the source's directory.
QByteArray traceFileBytes(const QStringList &trace, const QString &sourceDir);
// Compares a trace file with the one golden trace of the typical run.
::testing::AssertionResult matchesTypicalTrace(const QByteArray &traceFile);

} // namespace netconv::test
