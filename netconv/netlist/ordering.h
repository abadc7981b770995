#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"

namespace netconv
{

class Display;

// Orders RAW_NETS by label key through the sorting phase of the progress bar.
void SORT_N_A(Display &display, const Parallel &parallel, NetTable &RAW_NETS);

// Merges neighbouring records with equal labels into JOINED_NETS and reports the repeated labels
// on the window, in a message and in ERR_LOG. The records move into the merged nets, so a caller
// done with them passes them with std::move and nothing is copied.
void SORT_JOIN(Display &display, NetTable RAW_NETS, NetTable &JOINED_NETS, QString &ERR_LOG);

// The message body for a list of repeats: the entries up to index 10, then three dot lines in
// place of the rest once there is an entry with index 11.
QString repeatListMessage(const QString &heading, const QStringList &entries);

} // namespace netconv
