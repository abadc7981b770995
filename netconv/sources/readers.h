#pragma once

#include "netconv/netlist/lines.h"
#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"
#include "netconv/sources/kinds.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace netconv
{

// Where and why a source of a recognised kind is malformed.
struct ReadFault {
    qsizetype line = 0; // 1-based, counting every line of the file
    QString reason;
};

// The nets of a source in file order, elements in file order. Two nets of a source are two nets
// even when they share a name.
struct ReadNets {
    NetTable nets;
    std::optional<ReadFault> fault;
};

// The kind that a source's lines show: a KiCad netlist, or the output of CR5000/3000,
// Telesis/Allegro, PADS or Protel, a tEDAx or a gEDA PCB netlist, told apart by their first
// non-blank line (after the comment lines a kind allows before it); Source when the lines are
// none of these (the "$NET"/bracket shape, HalvoCAD and DK-Magic output among them).
SourceKind recogniseSource(const LineTable &lines);

// The readers of every kind besides the source shape; `lines` are all the lines of the file.
// They read the nets and skip what else the format defines (headers, part sections, comments).
ReadNets readKiCad(const LineTable &lines);
ReadNets readCr5000(const LineTable &lines);
ReadNets readTelesis(const LineTable &lines); // Allegro reads the same netlist
ReadNets readPads(const LineTable &lines);
ReadNets readProtel(const LineTable &lines);
ReadNets readTedax(const LineTable &lines);
ReadNets readGeda(const LineTable &lines);
ReadNets readOrcad(const LineTable &lines);
ReadNets readEdif(const LineTable &lines);
ReadNets readCalay(const LineTable &lines);

// The nets of a file of `kind`, which has a reader, as that reader reads them: PADS, Telesis,
// Allegro, CR5000/3000 and Protel files on several threads, in pieces that read alike on their
// own (from a keyword line, from a line where no net goes on, from a statement, from a net that
// opens after one closed), put together in order. A Protel file with component blocks or a fault
// is read on one thread.
ReadNets readNetsOf(const Parallel &parallel, SourceKind kind, const LineTable &lines);
// Whether the lines of a PADS, Telesis, Allegro, CR5000/3000 or Protel file read as `nets`, every
// net in its place as it stands there, none besides, no reference holding `mark`, and no fault:
// what comparing readNetsOf() with `nets` tells, without making the nets read. False for the
// other kinds and for a Protel file with component blocks.
bool readsAs(const Parallel &parallel, SourceKind kind, const LineTable &lines,
             const NetTable &nets, QChar mark);

} // namespace netconv
