#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace netconv
{

// What a source file holds. Auto asks for recognition from the content; Source is the
// "$NET"/bracket shape, which HalvoCAD and DK-Magic output already are.
enum class SourceKind {
    Auto,
    Source,
    KiCad,
    HalvoCAD,
    DkMagic,
    CR5000,
    Allegro,
    Telesis,
    Pads,
    Protel,
    Tedax,
    Geda
};

struct ReadNets;
// A reader of one kind: `lines` are all the lines of the file.
using SourceReader = ReadNets (*)(const QStringList &lines);

// One kind of source: its command-line name (also what `--json` reports as "source_format"),
// its name in messages, and its reader. A new kind is a row here, a rule in recogniseSource and
// its reader.
struct SourceKindName {
    SourceKind kind;
    QString name;
    QString title;
    SourceReader reader; // nullptr: read by the source shape's stages (INPUT_N)
};
// The kinds in the order they are offered: "auto", "source", "kicad", "halvocad", "dk-magic",
// "cr5000", "allegro", "telesis", "pads", "protel", "tedax", "geda".
const QList<SourceKindName> &sourceKinds();
QString sourceKindName(SourceKind kind);
// The kind with this command-line name, in any case; nothing for any other text.
std::optional<SourceKind> sourceKindFromName(QStringView name);
// Whether this kind is read by the source shape's stages (INPUT_N) rather than by a reader.
bool readsAsSourceShape(SourceKind kind);
// The reader of this kind; nullptr for Auto and the kinds that the source shape's stages read.
SourceReader readerFor(SourceKind kind);
// The display name of a kind in messages ("KiCad", "PADS" ...).
QString sourceKindTitle(SourceKind kind);

// The encoding asked for: "auto", "cp932" or "utf-8".
enum class EncodingChoice { Auto, Cp932, Utf8 };
const QList<EncodingChoice> &encodingChoices();
QString encodingChoiceName(EncodingChoice choice);
std::optional<EncodingChoice> encodingChoiceFromName(QStringView name);

// The encoding a source was decoded from: "cp932", "utf-8", "utf-16le" or "utf-16be".
enum class Encoding { Cp932, Utf8, Utf16LE, Utf16BE };
QString encodingName(Encoding encoding);

} // namespace netconv
