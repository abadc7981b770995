#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"
#include "netconv/writers/output_file.h"

namespace netconv
{

class Display;

// The PADS netlist: each net's "*SIGNAL*" head is a line of its own held in the buffer of its
// first element line, and continuation lines have no indent.
StageResult PADS_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                       const NetTable &JOINED_NETS, EmptyNets empty);

} // namespace netconv
