#pragma once

#include "netconv/sources/kinds.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace netconv
{

// One pin of a net as the source names it: the component reference and the pin, kept apart.
struct SourcePin {
    QString reference;
    QString pin;

    friend bool operator==(const SourcePin &a, const SourcePin &b)
    {
        return a.reference == b.reference && a.pin == b.pin;
    }
};

// One net of a source, in file order. Two nets of a source are two nets even when they share a
// name.
struct SourceNet {
    QString name;
    QList<SourcePin> pins;

    friend bool operator==(const SourceNet &a, const SourceNet &b)
    {
        return a.name == b.name && a.pins == b.pins;
    }
};

// Where and why a source of a recognised kind is malformed.
struct ReadFault {
    qsizetype line = 0; // 1-based, counting every line of the file
    QString reason;
};

struct ReadNets {
    QList<SourceNet> nets;
    std::optional<ReadFault> fault;
};

// The kind that a source's lines show: a KiCad netlist, or the output of CR5000/3000,
// Telesis/Allegro, PADS or Protel, told apart by their first non-blank line; Source when the
// lines are none of these (the "$NET"/bracket shape, HalvoCAD and DK-Magic output among them).
SourceKind recogniseSource(const QStringList &lines);

// The readers of every kind besides the source shape; `lines` are all the lines of the file.
// They read the nets and skip what else the format defines (headers, part sections, comments).
ReadNets readKiCad(const QStringList &lines);
ReadNets readCr5000(const QStringList &lines);
ReadNets readTelesis(const QStringList &lines); // Allegro reads the same netlist
ReadNets readPads(const QStringList &lines);
ReadNets readProtel(const QStringList &lines);
// The reader of this kind; nullptr for the kinds that the source shape's stages read.
using SourceReader = ReadNets (*)(const QStringList &lines);
SourceReader readerFor(SourceKind kind);

// The display name of a kind in messages ("KiCad", "PADS" ...).
QString sourceKindTitle(SourceKind kind);

} // namespace netconv
