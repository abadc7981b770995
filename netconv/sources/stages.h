#pragma once

#include "netconv/files/files.h"
#include "netconv/netlist/reading.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/names.h"

namespace netconv
{

class Display;

// How a source is read: the kind (Auto: recognised from the content) and the encoding (Auto: a
// UTF-8 or UTF-16 byte-order mark, strict UTF-8 with a multi-byte sequence, else CP932).
struct RunOptions {
    SourceKind from = SourceKind::Auto;
    EncodingChoice encoding = EncodingChoice::Auto;
};

// The source as READIN decoded it and the kind it is read as.
struct SourceInput {
    SourceText text;
    SourceKind kind = SourceKind::Source;
};

// A decoder for READIN: decodes the bytes as `choice` says, takes the kind `from` or, for Auto,
// recognises it from the lines, and fills wk with the non-empty lines and `input`. Bytes that
// are no text are refused with a message naming the file and line.
SourceDecoder sourceDecoder(const Parallel &parallel, EncodingChoice choice, SourceKind from,
                            SourceInput &input);

// Reads the nets of an input that is not of the source shape, counting them in Label6 as
// INPUT_N counts its records, and names them for the target: the changes and the references
// the target cannot tell apart are shown, and their problem-log sections added to `log`. Nets
// without pins are kept when the target holds such nets (`pinlessHeld`); otherwise they are
// left out, neither counted nor named, and listed in a message and in `log` as not written.
// Malformed input is shown with the file and line, and fails.
StageResult READ_NETS(Display &display, const Parallel &parallel, const QString &SE,
                      const SourceInput &input, const NameRules &rules, bool pinlessHeld,
                      NetTable &nets, QString &log);

// The records of the source shape named for the target as READ_NETS names nets, shown and
// logged alike, except that repeated labels stay one label: what the target cannot carry
// changes, the same way in every record of a label.
void nameSourceShape(Display &display, const Parallel &parallel, NetTable &RAW_NETS,
                     const NameRules &rules, QString &log);

// What READ_SOURCE found the source to be; `decoded` stays false when it could not be decoded.
struct SourceFacts {
    bool decoded = false;
    SourceKind kind = SourceKind::Source;
    QString encoding; // as encodingName() reports it
};

// What the empty nets of a source of this kind are: records of the source shape, or nets without
// pins that a reader found.
EmptyNets emptyNetsOf(SourceKind kind);

// How the names of a source are made writable: the rules for a reader's nets and for the source
// shape's records, and whether nets without pins are kept (READ_NETS).
struct SourceNaming {
    const NameRules &names;
    const NameRules &sourceShapeNames;
    bool pinlessHeld = false;
};

// The reading half of a conversion: the file at SE (or `given`, its bytes) read as `options` say,
// its lines listed, parsed or read by its kind's reader with names made writable as `naming` says,
// the nets ordered and merged into JOINED_NETS and their elements ordered and checked, the
// problems in ERR_LOG. A file that cannot be read is shown with its file and line, and fails.
// It is READ_RECORDS and then ORDER_RECORDS, with the name changes logged last.
StageResult READ_SOURCE(Display &display, const Parallel &parallel, const QString &SE,
                        const RunOptions &options, const SourceNaming &naming,
                        const FileContent *given, NetTable &RAW_NETS, NetTable &JOINED_NETS,
                        QString &ERR_LOG, SourceFacts &facts);

// The reading up to the records: RAW_NETS in the order of the file, named, their name changes
// and ambiguous references in NAMES_LOG and the problems of parsing in ERR_LOG.
StageResult READ_RECORDS(Display &display, const Parallel &parallel, const QString &SE,
                         const RunOptions &options, const SourceNaming &naming,
                         const FileContent *given, NetTable &RAW_NETS, QString &NAMES_LOG,
                         QString &ERR_LOG, SourceFacts &facts);

// The records of a source of `kind` ordered and merged into JOINED_NETS, their elements ordered
// and checked and the repeated pins reported; fails on a malformed element.
StageResult ORDER_RECORDS(Display &display, const Parallel &parallel, NetTable RAW_NETS,
                          NetTable &JOINED_NETS, QString &ERR_LOG, SourceKind kind);

} // namespace netconv
