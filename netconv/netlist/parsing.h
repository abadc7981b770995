#pragma once

#include "netconv/netlist/lines.h"
#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"

#include <utility>
#include <vector>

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

// What the first pass learns of each source line: nothing is left of it once cleaned (Skipped),
// it is the head of a record (it holds a ";" or a "["), or it continues the record before it;
// and whether it was cleaned where it stands (CLEANED), as a line with "$" is, whose frame words
// need the whole line. The other lines are cleaned on their way into a record.
struct LineKinds {
    enum Kind : unsigned char { Skipped, Head, Continuation };
    static constexpr unsigned char CLEANED = 4;
    std::vector<unsigned char> of; // per line: its Kind, with CLEANED added

    Kind kind(qsizetype line) const { return Kind(of[size_t(line)] & ~CLEANED); }
    bool cleaned(qsizetype line) const { return of[size_t(line)] & CLEANED; }
};

// What the records hold that the report tells the user, in record order.
struct ReadRecords {
    // The labels of LONG_LABEL_LENGTH characters or more, each ended by CR LF, in pieces to be
    // joined: one for each share of records read side by side.
    QStringList longLabels;
    QString dropped; // the heads of records with text after a second ";", each ended by CR LF
    // The records with an unconnected-net mark and their whole heads, which a "no" to the join
    // question gives back.
    QList<std::pair<qsizetype, QString>> markedHeads;
};

// The steps of INPUT_N. classifyLines tells the lines of wk apart, cleaning the lines with "$"
// in wk. buildRecords replaces RAW_NETS with the `heads` records that the kinds give, each
// label cut at its "&", and uses wk up: the records are written over its text. reportRecords
// shows the marks, asks the join question (a "no" gives the marked labels back), and shows the
// long labels and the dropped texts, which start ERR_LOG with their section.
// Both work in net shares.
LineKinds classifyLines(const Parallel &parallel, LineTable &wk);
ReadRecords buildRecords(const Parallel &parallel, LineTable &wk, const LineKinds &kinds,
                         qsizetype heads, NetTable &RAW_NETS);
StageResult reportRecords(Display &display, ReadRecords &read, NetTable &RAW_NETS,
                          QString &ERR_LOG);

// Parses wk into net records (RAW_NETS), counting heads in Label6 and unconnected-net marks in
// Label16, and asks whether marked labels are to be joined. A record is a line with a ";" and
// the lines after it up to the next one, cleaned and joined. Records that hold text after a
// second ";" are reported, and start ERR_LOG with their section. wk is used up: the records are
// written over its text. Once the records are read, RAW_NETS holds them alone, whatever it held.
StageResult INPUT_N(Display &display, const Parallel &parallel, LineTable &wk, NetTable &RAW_NETS,
                    QString &ERR_LOG);

} // namespace netconv
