#pragma once

#include "netconv/files/atomic_file.h"
#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"
#include "netconv/sources/names.h"
#include "netconv/writers/output_file.h"

#include <QList>
#include <QStringView>

namespace netconv
{

class Display;

using WriterFunction = StageResult (*)(Display &, const Parallel &, const OutputTarget &SE,
                                       const NetTable &, EmptyNets empty);

// One row of the target format table: the program name that selects it, the name shown under
// "Out-Ｆormat", the suffix of the output file, its writer, what its names cannot hold (names
// read by a reader, and names read from the source shape), and whether it holds a net without
// pins (its writer writes one when told that the empty nets are such nets).
struct TargetFormat {
    QString programName;
    QString displayName;
    QString suffix;
    WriterFunction write;
    NameRules names;
    NameRules sourceShapeNames;
    bool holdsPinlessNets = false;
    SourceKind readBy = SourceKind::Source; // the kind whose reader reads the output back
};

// The rows in the order they are matched; the last one, HalvoCAD, is the default and matches
// every other program name.
const QList<TargetFormat> &targetFormats();

// The program name is the running file's name without its directory and without ".exe".
QString programNameOf(const QString &programPath);
// The first row whose program name equals `programName` exactly; the default row otherwise.
const TargetFormat &formatForProgram(const QString &programName);
// The row with this display name, compared without regard to case; nullptr when none has it.
const TargetFormat *formatByDisplayName(const QString &name);
// The row a user means by `name`, in any case: its display name, its program name, or one of the
// short names people write (CR5000, CR3000, CR, DK, DKMAGIC, HLV, HALVO); nullptr for none.
const TargetFormat *formatByName(const QString &name);
// Every name formatByName takes (in any case): display names, short names, program names.
QStringList formatNamesTaken();

// The directory part of SE, its final separator included; "" when SE has no separator. Any of
// `separators` separates directories.
QString FILE_PASSNAME(const QString &SE, QStringView separators);
// The last component of SE cut before its first dot.
QString FILE_NAME(const QString &SE, QStringView separators);

// The characters that separate directories on this platform: on Windows "/" and "\" alike, as
// Windows itself reads paths; elsewhere "/" alone.
QStringView pathSeparators();

// Name of the problem log, written beside the source.
inline const QString LOG_FILE_NAME = QStringLiteral("ext_veldrix_log.txt");

// Where a run on SE writes: the output and the problem log lie beside the source, in the
// directory as the user spelled it.
struct RunPaths {
    QString output;
    QString log;
};
RunPaths runPaths(const QString &SE, const TargetFormat &format, QStringView separators);

} // namespace netconv
