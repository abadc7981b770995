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

// The same on several threads where a kind's lines read alike in shares (PADS: from each keyword
// line on): the result of the kind's reader, byte for byte.
ReadNets readPads(const Parallel &parallel, const LineTable &lines);
// The nets of a file of `kind`, which has a reader, as that reader reads them, shared out where
// the kind's lines allow it.
ReadNets readNetsOf(const Parallel &parallel, SourceKind kind, const LineTable &lines);
// Whether a PADS file's lines read as `nets`, every net in its place as it stands there, none
// besides, and no fault: what comparing readPads(parallel, lines) with `nets` tells, without
// making the nets read.
bool padsReadsAs(const Parallel &parallel, const LineTable &lines, const NetTable &nets);

} // namespace netconv
