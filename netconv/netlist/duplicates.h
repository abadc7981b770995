#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"

namespace netconv
{

class Display;

// Reports every element that occurs more than once over all nets, in a message and in the pin
// section of ERR_LOG. Changes no net.
void PINDABURI(Display &display, const Parallel &parallel, const NetTable &JOINED_NETS,
               QString &ERR_LOG, EmptyNets empty = EmptyNets::SourceRecords);

} // namespace netconv
