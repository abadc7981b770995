#pragma once

#include "netconv/netlist/netlist.h"

namespace netconv
{

class Display;

// The Protel net section: per net "(", the label, one element per line with its dash, ")".
StageResult PROTEL_WRITE(Display &display, const QString &SE, const NetTable &JOINED_NETS,
                         EmptyNets empty);

} // namespace netconv
