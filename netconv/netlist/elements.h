#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"

namespace netconv
{

class Display;

// The pin text that orders the pins of one reference: the pin up to its first "-", the text
// between the first and the second "-" of REF-PIN.
QStringView pinSortText(const ElementView &element);

// Orders the elements of every net by reference, then the pins of each run of equal references
// (SORT_YOUSO, then SORT_PINBAN, net by net), and counts the nodes read in Label7; fails on a
// malformed element. A board of the net share size is ordered in shares of nets, a net of the
// entry share size in shares of elements.
StageResult YOUSO1(Display &display, const Parallel &parallel, NetTable &JOINED_NETS);
StageResult SORT_YOUSO(Display &display, const Parallel &parallel, NodeList &DIV);

// Orders the pins of each run of equal references; always succeeds.
void SORT_PINBAN(const Parallel &parallel, NodeList &DIV);
void SWAP5(const Parallel &parallel, qsizetype START, qsizetype LAST_P, NodeList &DIV);

} // namespace netconv
