#pragma once

#include "netconv/netlist/reading.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/names.h"

namespace netconv
{

class Display;

// The source as READIN decoded it and the kind it is read as.
struct SourceInput {
    SourceText text;
    SourceKind kind = SourceKind::Source;
};

// A decoder for READIN: decodes the bytes as `choice` says, takes the kind `from` or, for Auto,
// recognises it from the lines, and fills wk with the non-empty lines and `input`. Bytes that
// are no text are refused with a message naming the file and line.
SourceDecoder sourceDecoder(EncodingChoice choice, SourceKind from, SourceInput &input);

// Reads the nets of an input that is not of the source shape, counting them in Label6 as
// INPUT_N counts its records, and names them for the target: the changes and the references
// the target cannot tell apart are shown, and their problem-log sections added to `log`. Nets
// without pins are kept when the target holds such nets (`pinlessHeld`); otherwise they are
// left out, neither counted nor named, and listed in a message and in `log` as not written.
// Malformed input is shown with the file and line, and fails.
StageResult READ_NETS(Display &display, const QString &SE, const SourceInput &input,
                      const NameRules &rules, bool pinlessHeld, NetTable &nets, QString &log);

// The records of the source shape named for the target as READ_NETS names nets, shown and
// logged alike, except that repeated labels stay one label: what the target cannot carry
// changes, the same way in every record of a label.
void nameSourceShape(Display &display, NetTable &RAW_NETS, const NameRules &rules, QString &log);

} // namespace netconv
