#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"
#include "netconv/writers/output_file.h"

namespace netconv
{

class Display;

// The Protel net section: per net "(", the label, one element per line with its dash, ")".
StageResult PROTEL_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                         const NetTable &JOINED_NETS, EmptyNets empty);

} // namespace netconv
