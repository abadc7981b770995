#pragma once

#include "netconv/display/display.h"
#include "netconv/netlist/netlist.h"
#include "netconv/writers/output_file.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QTemporaryDir>

namespace netconv::test
{

using Writer = StageResult (*)(Display &, const Parallel &, const OutputTarget &, const NetTable &,
                               EmptyNets);

// One writer call into a directory of its own, with what it showed.
struct Written {
    QTemporaryDir dir;
    TestHost host;
    Display display{host};
    QString path = dir.filePath(QStringLiteral("board-out.NET"));
    StageResult result;

    Written(Writer write, const NetTable &nets, EmptyNets empty = EmptyNets::SourceRecords)
        : result(write(display, testParallel(), path, nets, empty))
    {
    }
    QByteArray bytes() const { return readBytes(path); }
};

// «GND» with two elements and «VCC» with twenty, element k being Uk-p with p = (k mod 7) + 1.
NetTable gndVcc();

// "U<from>-1,...,U<to>-1".
QString firstPinsOfParts(int from, int to);

// The progress and the written counters that every writer shows for gndVcc(), in order.
void expectGndVccCounts(const Written &run);

} // namespace netconv::test
