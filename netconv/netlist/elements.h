#pragma once

#include "netconv/netlist/netlist.h"

namespace netconv
{

class Display;

// The pin text that orders the pins of one reference: the pin up to its first "-", the text
// between the first and the second "-" of REF-PIN.
QStringView pinSortText(const ElementView &element);

// Orders the elements of every net by reference and counts the nodes read in Label7; fails on a
// malformed element.
StageResult YOUSO1(Display &display, NetTable &JOINED_NETS);
StageResult SORT_YOUSO(Display &display, NodeList &DIV);

// Orders the pins of each run of equal references; always succeeds.
void YOUSO2(NetTable &JOINED_NETS);
void SORT_PINBAN(NodeList &DIV);
void SWAP5(qsizetype START, qsizetype LAST_P, NodeList &DIV);

} // namespace netconv
