#pragma once

#include "netconv/netlist/lines.h"
#include "netconv/netlist/netlist.h"

namespace netconv
{

class Display;

// Labels of this many characters or more are reported as long.
constexpr qsizetype LONG_LABEL_LENGTH = 15;

// Adds `label` to the warning about long labels, which lists them each ended by CR LF after
// its heading; an empty message gets the heading first. The list is built as the message
// itself: on a large board it is megabytes long.
void addLongLabel(QString &message, QStringView label);
// The same for `lines`, long labels each ended by CR LF already; nothing for no lines.
void addLongLabelLines(QString &message, QStringView lines);

// One source line with spaces, the frame words "$NET" and "$END" and the brackets cleaned away;
// each step is one left-to-right pass over the text as the previous step left it.
QString cleanLine(const QString &line);

// Parses wk into net records (RAW_NETS), counting heads in Label6 and unconnected-net marks in
// Label16, and asks whether marked labels are to be joined. A record is a line with a ";" and
// the lines after it up to the next one, cleaned and joined. Records that hold text after a
// second ";" are reported, and start ERR_LOG with their section. wk is used up: the records are
// written over its text.
StageResult INPUT_N(Display &display, LineTable &wk, NetTable &RAW_NETS, QString &ERR_LOG);

} // namespace netconv
