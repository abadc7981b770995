#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"
#include "netconv/writers/netlist_output.h"
#include "netconv/writers/output_file.h"

#include <optional>

namespace netconv
{

class Display;

// Lines are wrapped before they would reach this length.
constexpr qsizetype WRAP_LIMIT = 75;

// The texts that tell one wrapping netlist format from another.
struct WrapFormat {
    QStringList header;
    QString prefix; // head = prefix & label & middle & opener
    QString middle;
    QString opener;
    QString separator; // after every element but the last
    QString last;      // after the last element of a net
    QString pinMark;   // stands between reference and pin; "" keeps the "-" of REF-PIN
    QString indent;    // starts every continuation line
    QString onWrap;    // appended to a line that a wrap ends
    QStringList trailer;
    // The last buffer of a net is written before it is listed (and pumped first), not after.
    bool writeBeforeListing = false;
    // Where the format holds a net without pins: its line is prefix & label & middle & this.
    std::optional<QString> pinlessEnd;
};

// Appends the element as a format writes it to the current line: its reference, KUGIRI and its pin
// (a malformed element's own text), then `after`.
inline void CONV_YOUSO(NetLines &line, const ElementView &WD, QStringView KUGIRI,
                       QStringView after = {})
{
    line.putElement(WD, KUGIRI, after);
}

// Writes JOINED_NETS to SE in `format`, listing the lines in List1 through the writing phase of
// the progress bar and counting nets and nodes written in Label8 and Label9. A net without
// elements is written (and counted) only when it is a net without pins and the format holds one.
StageResult writeWrapped(Display &display, const Parallel &parallel, const OutputTarget &SE,
                         const NetTable &JOINED_NETS, EmptyNets empty, const WrapFormat &format);

StageResult HALVOCAD_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                           const NetTable &JOINED_NETS, EmptyNets empty);
StageResult DK_MAGIC_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                           const NetTable &JOINED_NETS, EmptyNets empty);
StageResult CR_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                     const NetTable &JOINED_NETS, EmptyNets empty);
StageResult ALLEGLO_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                          const NetTable &JOINED_NETS, EmptyNets empty);

} // namespace netconv
