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
    Geda,
    Orcad,
    Edif,
    Calay
};

struct ReadNets;
class LineTable;
// A reader of one kind: `lines` are all the lines of the file.
using SourceReader = ReadNets (*)(const LineTable &lines);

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
// "cr5000", "allegro", "telesis", "pads", "protel", "tedax", "geda", "orcad", "edif",
// "calay".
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

// The encoding asked for: recognised from the content ("auto"), CP932 ("cp932", with the bytes
// Windows gives of its own), strict UTF-8 ("utf-8"), or any other encoding that Qt's converter
// knows (Named), by the converter's own name of it ("windows-1251", "iso-8859-1", "euc-jp").
struct EncodingChoice {
    // Utf16: UTF-16 without a byte-order mark, its byte order told from the text.
    enum Kind { Auto, Cp932, Utf8, Utf16, Named };
    EncodingChoice(Kind kind = Auto) : kind(kind) {}

    Kind kind;
    QString name; // Named only

    friend bool operator==(const EncodingChoice &a, const EncodingChoice &b)
    {
        return a.kind == b.kind && a.name == b.name;
    }
};
// The choices offered by name: auto, cp932, utf-8 and utf-16.
const QList<EncodingChoice> &encodingChoices();
QString encodingChoiceName(const EncodingChoice &choice);
// The choice that `name` asks for, in any case: "auto", "cp932", "utf-8", or the name of any
// encoding that Qt's converter knows; nothing for a name it does not know. Spellings of the
// offered choices belong here.
std::optional<EncodingChoice> encodingChoiceFromName(QStringView name);

// The encoding a source was decoded from: "cp932", "utf-8", "utf-16le", "utf-16be", or a Named
// one (whose name the decoded source holds).
enum class Encoding { Cp932, Utf8, Utf16LE, Utf16BE, Named };
QString encodingName(Encoding encoding);

} // namespace netconv
