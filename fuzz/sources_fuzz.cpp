#include "fuzz_support.h"
#include "netconv/display/trace.h"
#include "netconv/netlist/cp932.h"
#include "netconv/netlist/parsing.h"
#include "netconv/run/formats.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/names.h"
#include "netconv/sources/readers.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace netconv;

namespace
{

constexpr std::size_t INPUT_LIMIT = 64 * 1024;

// Nothing in these runs asks the join question: the readers' names never hold "&" for a
// source-shape target.
class QuietHost : public RecordingHost
{
public:
    QuietHost() : RecordingHost(false) {}

protected:
    Answer answer(const QString &) override { return Answer::No; }
};

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

const QString &outputPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.NET"));
    return path;
}

// The nets a written file holds, read as the run reads it when told that it is CP932: half-width
// katakana pairs can make CP932 bytes valid UTF-8 as well.
NetTable readBack(const QByteArray &bytes)
{
    const DecodedSource decoded =
        decodeSource(netconv::fuzz::shared(), bytes, EncodingChoice::Cp932);
    require(decoded.text.has_value(), "own output does not decode");
    if (const SourceReader reader = readerFor(recogniseSource(decoded.text->lines))) {
        const ReadNets read = reader(decoded.text->lines);
        require(!read.fault.has_value(), "own output is malformed to its reader");
        return read.nets;
    }
    QuietHost host;
    Display display(host);
    LineTable wk = decoded.text->lines;
    wk.removeEmpty();
    NetTable nets;
    QString log;
    require(INPUT_N(display, netconv::fuzz::shared(), wk, nets, log) == StageResult::Ok,
            "own output fails the source shape");
    return nets;
}

// Every kind with a reader, in the order of the table; a kind added at the table's end keeps the
// seeds' picks.
const QList<SourceKindName> &readKinds()
{
    static const QList<SourceKindName> all = [] {
        QList<SourceKindName> list;
        for (const SourceKindName &kind : sourceKinds())
            if (kind.reader)
                list.append(kind);
        return list;
    }();
    return all;
}

// The file read in pieces side by side reads as the reader reads it whole, fault and all; and
// where it can be told without making the nets that the file reads as a table, that is told for
// the nets read, and never for a table that differs from them by one net or one pin.
void requireReadInPieces(SourceKind kind, const LineTable &table, const ReadNets &read)
{
    const ReadNets pieces = readNetsOf(netconv::fuzz::shared(), kind, table);
    require(pieces.nets == read.nets && pieces.fault.has_value() == read.fault.has_value() &&
                (!read.fault || (pieces.fault->line == read.fault->line &&
                                 pieces.fault->reason == read.fault->reason)),
            "reading in pieces changed the nets or the fault");
    if (kind != SourceKind::Pads && kind != SourceKind::Telesis && kind != SourceKind::Allegro &&
        kind != SourceKind::CR5000 && kind != SourceKind::Protel)
        return;
    const QChar mark = u'-';
    bool marked = false;
    for (const NET_REC &net : read.nets)
        for (const ElementView e : net.NODE_LIST)
            marked = marked || e.reference.contains(mark);
    const auto readsAsShared = [&](const NetTable &nets) {
        return readsAs(netconv::fuzz::shared(), kind, table, nets, mark);
    };
    // A Protel file with component blocks (a "[" line, where one may begin) is not told.
    bool blocks = false;
    for (qsizetype i = 0; kind == SourceKind::Protel && i < table.size() && !blocks; ++i)
        blocks = QStringView(table[i]).trimmed() == u"[";
    const bool told = readsAsShared(read.nets);
    require(blocks ? !told || (!read.fault && !marked) : told == (!read.fault && !marked),
            "the file is not told to read as its own nets");
    if (read.fault)
        return;
    for (const NetTable &other : netconv::fuzz::tablesOneApart(read.nets, 64))
        require(!readsAsShared(other), "a file is told to read as other nets");
}

} // namespace

// The first byte picks the encoding asked for (bits 0-1) and the target format (the other
// bits, by its row), the second the reader (by its kind's place among the kinds with one); the
// other bytes are the source file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2 || size > INPUT_LIMIT)
        return 0;
    const std::uint8_t control = data[0];
    const SourceKindName &kind = readKinds()[data[1] % readKinds().size()];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    // auto, cp932, utf-8, and one that Qt's converter decodes.
    static const QList<EncodingChoice> choices =
        encodingChoices() + QList<EncodingChoice>{*encodingChoiceFromName(u"windows-1251")};
    const EncodingChoice &choice = choices[(control & 3) % choices.size()];
    // Decoded in shares, as decoded on one thread.
    const DecodedSource decoded = decodeSource(netconv::fuzz::shared(), bytes, choice);
    const DecodedSource alone = decodeSource(netconv::fuzz::oneThread(), bytes, choice);
    require(decoded.text.has_value() == alone.text.has_value() &&
                decoded.faultLine == alone.faultLine &&
                (!decoded.text || (decoded.text->encoding == alone.text->encoding &&
                                   decoded.text->lines == alone.text->lines.toStringList())),
            "decoding in shares changed the text");
    if (!decoded.text) {
        require(decoded.faultLine >= 1, "fault without a line");
        return 0;
    }
    const LineTable &table = decoded.text->lines;
    for (qsizetype i = 0; i < table.size(); ++i)
        require(!table[i].contains(u'\r') && !table[i].contains(u'\n'), "line end inside a line");
    recogniseSource(table);
    const QStringList lines = table.toStringList();

    const ReadNets read = kind.reader(lines);
    requireReadInPieces(kind.kind, table, read);
    if (read.fault) {
        require(read.fault->line >= 1 && read.fault->line <= qMax<qsizetype>(lines.size(), 1),
                "fault line outside the file");
        return 0;
    }
    if (read.nets.isEmpty())
        return 0;

    const TargetFormat &format = targetFormats()[(control >> 2) % targetFormats().size()];
    const NamedNets named = nameForTarget(netconv::fuzz::shared(), read.nets, format.names, false);
    require(named.nets.size() == read.nets.size(), "naming lost a net");
    QSet<QString> labels;
    QHash<QString, QString> references;
    for (qsizetype n = 0; n < named.nets.size(); ++n) {
        const NET_REC &net = named.nets[n];
        require(!labels.contains(net.NET_LABEL), "two nets share a name");
        labels.insert(net.NET_LABEL);
        bool ok = false;
        encodeCp932(net.NET_LABEL, &ok);
        require(ok, "a net name CP932 cannot carry");
        require(net.NODE_LIST.size() == read.nets[n].NODE_LIST.size(), "naming lost a pin");
        for (qsizetype i = 0; i < net.NODE_LIST.size(); ++i) {
            const QString was = read.nets[n].NODE_LIST[i].reference.toString();
            const QString now = net.NODE_LIST[i].reference.toString();
            // One reference keeps one name, and two never share one.
            require(references.value(now, was) == was, "two references became one");
            references.insert(now, was);
        }
    }

    QuietHost host;
    Display display(host);
    if (format.write(display, netconv::fuzz::shared(), outputPath(), named.nets,
                     EmptyNets::Pinless) == StageResult::Err)
        return 0;
    if (named.ambiguousReferences.isEmpty()) {
        NetTable written;
        for (const NET_REC &net : named.nets)
            if (!net.NODE_LIST.isEmpty() || format.holdsPinlessNets)
                written.append(net);
        if (written.isEmpty())
            return 0; // a file of nets without pins holds no net at all
        QFile file(outputPath());
        require(file.open(QIODevice::ReadOnly), "output cannot be read");
        require(readBack(file.readAll()) == written, "output reads back other nets");
    }
    return 0;
}
