#include "netconv/run/verify.h"

#include "netconv/compare/compared_file.h"
#include "netconv/compare/comparison.h"
#include "netconv/files/files.h"
#include "netconv/netlist/parsing.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"

#include <QHash>
#include <algorithm>

namespace netconv
{

namespace
{

// The nets of the file as the reader of `kind` reads them, or the reason it cannot be read. A
// file that reads as `expected`, no reference holding the format's pin mark, is only told to do
// so (`asExpected`): its nets are not made.
QString readNets(const Parallel &parallel, const QString &path, SourceKind kind,
                 const NetTable &expected, QChar mark, NetTable &nets, bool &asExpected)
{
    const FileContent content = readWholeFile(path);
    if (!content.error.isEmpty())
        return content.error;
    DecodedSource decoded = decodeSource(parallel, content.bytes, EncodingChoice::Cp932);
    if (!decoded.text)
        return decodeFaultMessage(decoded.fault, path, decoded.faultLine, decoded.named);
    if (readsAs(parallel, kind, decoded.text->lines, expected, mark)) {
        asExpected = true;
        return {};
    }
    if (readerFor(kind)) {
        ReadNets read = readNetsOf(parallel, kind, decoded.text->lines);
        if (read.fault)
            return QStringLiteral("%1 行目: %2").arg(read.fault->line).arg(read.fault->reason);
        nets = std::move(read.nets);
        return {};
    }
    // The labels of the file are read as they stand, "&" marks and all.
    ReadingHost host(Answer::No);
    Display display(host);
    LineTable wk = std::move(decoded.text->lines);
    wk.removeEmpty();
    // A run that wrote no net leaves the frame alone ("$NET" and "$END", or nothing), which holds
    // no record for the reading stage to read, and reads back as no nets.
    if (expected.isEmpty()) {
        bool anyText = false;
        for (qsizetype i = 0; i < wk.size() && !anyText; ++i)
            anyText = !cleanLine(wk[i].toString()).isEmpty();
        if (!anyText)
            return {};
    }
    QString log;
    if (INPUT_N(display, parallel, wk, nets, log) == StageResult::Err)
        return host.messages().value(host.messages().size() - 1); // the failure's own
    return {};
}

// Splits again what a reader split at the first pin mark inside a reference that holds it.
void joinMarkedReferences(NetTable &nets, const NetTable &written, QChar mark)
{
    if (mark.isNull())
        return;
    // Marked references by what a reader takes for their reference: the text before the mark.
    QHash<QString, QStringList> byFirstPart;
    for (const NET_REC &net : written)
        for (const ElementView e : net.NODE_LIST)
            if (e.reference.contains(mark)) {
                const QString reference = e.reference.toString();
                QStringList &candidates = byFirstPart[reference.left(reference.indexOf(mark))];
                if (!candidates.contains(reference))
                    candidates.append(reference);
            }
    if (byFirstPart.isEmpty())
        return;
    for (QStringList &candidates : byFirstPart)
        std::sort(candidates.begin(), candidates.end(),
                  [](const QString &x, const QString &y) { return x.size() > y.size(); });
    for (NET_REC &net : nets) {
        NodeList joined;
        bool changed = false;
        for (const ElementView e : net.NODE_LIST) {
            const auto it = byFirstPart.constFind(e.reference.toString());
            if (it == byFirstPart.cend()) {
                joined.append(e);
                continue;
            }
            const QString text = e.reference.toString() + mark + e.pin.toString();
            NetElement element = e.toElement();
            for (const QString &reference : *it) {
                if (text.startsWith(reference + mark)) {
                    element = {reference, text.mid(reference.size() + 1)};
                    changed = true;
                    break;
                }
            }
            joined.append(element);
        }
        if (changed)
            net.NODE_LIST = std::move(joined);
    }
}

// Whether `read` lists the nets of `expected` in their order, each as it stands there, and no
// reference of them holds `mark`, so that none is to be put together again: the common case,
// told in one pass over both in shares.
bool readAsWritten(const Parallel &parallel, const NetTable &expected, const NetTable &read,
                   QChar mark)
{
    if (expected.size() != read.size())
        return false;
    const std::vector<qsizetype> starts = parallel.netShares(read.size());
    const auto marked = [mark](const ElementView &e) {
        return !mark.isNull() && e.reference.contains(mark);
    };
    return holdsForEach(parallel, qsizetype(starts.size()) - 1, [&](size_t t) {
        for (qsizetype n = starts[t]; n < starts[t + 1]; ++n) {
            prefetchAhead(expected.constData(), n, starts[t + 1]);
            prefetchAhead(read.constData(), n, starts[t + 1]);
            if (!(expected[n] == read[n]) ||
                std::any_of(read[n].NODE_LIST.begin(), read[n].NODE_LIST.end(), marked))
                return false;
        }
        return true;
    });
}

} // namespace

QString readBackDifference(const Parallel &parallel, const QString &writtenPath,
                           const TargetFormat &format, const NetTable &written, EmptyNets empty)
{
    const bool pinlessWritten = empty == EmptyNets::Pinless && format.holdsPinlessNets;
    const auto hasElements = [](const NET_REC &net) { return !net.NODE_LIST.isEmpty(); };
    NetTable expected;
    if (!pinlessWritten && !std::all_of(written.cbegin(), written.cend(), hasElements))
        std::copy_if(written.cbegin(), written.cend(), std::back_inserter(expected), hasElements);
    else
        expected = written;
    const QChar mark = format.names.pinMark;
    NetTable read;
    bool asExpected = false;
    const QString unread =
        readNets(parallel, writtenPath, format.readBy, expected, mark, read, asExpected);
    if (!unread.isEmpty())
        return QStringLiteral("書き込んだ出力を%1として読み戻せません: %2")
            .arg(sourceKindTitle(format.readBy), unread);
    if (asExpected)
        return {};
    if (readAsWritten(parallel, expected, read, mark))
        return {};
    joinMarkedReferences(read, written, mark);
    const NetlistComparison comparison = compareNetlists(parallel, expected, read);
    if (comparison.same(false))
        return {};
    return QStringLiteral("読み戻した出力のネットが書いたネットと違うため、出力を残しません\r\n") +
           comparisonReport(comparison, QStringLiteral("書いたネット"),
                            QStringLiteral("読み戻した出力"), false)
               .join(CRLF);
}

} // namespace netconv
