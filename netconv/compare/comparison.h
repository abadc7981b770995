#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <array>
#include <optional>

namespace netconv
{

// The two netlists of a comparison: A, the first, and B.
enum Side { SideA = 0, SideB = 1 };

// A pin, by reference and pin, in a net of one side.
struct ComparedPin {
    QString net;
    QString reference;
    QString pin;
};

struct NetRename {
    QString from; // in A
    QString to;   // in B
};

// A pin that left a net for another one that is there on both sides.
struct PinMove {
    QString reference;
    QString pin;
    QString from; // the net in A
    QString to;   // the net in B
};

// A net of A whose pins are spread over several nets of B, at least one of them made only of
// its pins.
struct NetSplit {
    QString net;
    QStringList into;
};

// A net of B that joins the pins of several nets of A: a short.
struct NetMerge {
    QStringList nets;
    QString into;
};

struct OneSidedNet {
    QString net;
    QStringList pins; // REF-PIN, in the order the conversion sorts them
};

struct OneSidedReference {
    QString reference;
    qsizetype pins = 0;
};

// What tells two netlists apart, seen as partitions of their pins (a reference and a pin) into
// nets. Each difference is named once, in the form that tells most: a net's pins under another
// name are a rename, a pin found in one side only is added or removed (or, when its reference or
// its whole net is found in one side only, counted there), a pin in a net that has its
// counterpart on the other side is moved, and pins of one net spread over several nets, or of
// several nets joined in one, are a split or a merge. Nets and pins are sorted as a conversion
// sorts them.
struct NetlistComparison {
    std::array<qsizetype, 2> nets{};
    std::array<qsizetype, 2> pins{};
    QList<NetRename> renamed;
    QList<ComparedPin> added;   // in B only, B's net
    QList<ComparedPin> removed; // in A only, A's net
    QList<PinMove> moved;
    QList<NetSplit> splits;
    QList<NetMerge> merges;
    std::array<QList<OneSidedNet>, 2> netsOnly;
    std::array<QList<OneSidedReference>, 2> referencesOnly;

    // Whether the netlists have the same nets with the same pins, and with the same names unless
    // names are ignored.
    bool same(bool ignoreNames) const;
};

// Compares nets a and b. Nets of one side that share a name are told apart by their places. A pin
// listed n times on a side is n pins there: its listings pair up with those in nets of the same
// name first, the others in the order of their nets.
NetlistComparison compareNetlists(const Parallel &parallel, const NetTable &a, const NetTable &b);

// The comparison of nets whose elements may stand in any order, when their order cannot matter:
// both sides hold as many nets, each with the label and the elements (as many times each) of the
// net in its place on the other side, none malformed; ordered, they would compare the same.
// Nothing otherwise: the elements are then to be ordered and compareNetlists tells the rest.
std::optional<NetlistComparison> sameInAnyOrder(const Parallel &parallel, const NetTable &a,
                                                const NetTable &b);

// The report as lines of plain text: which file is A and which B, a group of lines per kind of
// difference, and the summary line last. With names ignored, renames are not listed.
QStringList comparisonReport(const NetlistComparison &comparison, const QString &nameA,
                             const QString &nameB, bool ignoreNames);
// The same as one JSON object (README: "Comparing two netlists").
QJsonObject comparisonJson(const NetlistComparison &comparison, bool ignoreNames);

} // namespace netconv
