#pragma once

#include "netconv/netlist/netlist.h"

namespace netconv
{

class Display;

// The component reference of an element (before its first "-") and its pin (between the first
// and the second "-").
QString elementReference(const QString &element);
QString elementPin(const QString &element);

// Orders the elements of every net by reference and counts the nodes read in Label7; fails on an
// element without a dash.
StageResult YOUSO1(Display &display, NetTable &JOINED_NETS);
StageResult SORT_YOUSO(Display &display, QStringList &DIV);

// Orders the pins of each run of equal references; always succeeds.
void YOUSO2(NetTable &JOINED_NETS);
void SORT_PINBAN(QStringList &DIV);
void SWAP5(qsizetype START, qsizetype LAST_P, QStringList &DIV);

} // namespace netconv
