#include "netconv/sources/stages.h"

#include "netconv/display/display.h"
#include "netconv/netlist/duplicates.h"
#include "netconv/netlist/elements.h"
#include "netconv/netlist/ordering.h"
#include "netconv/netlist/parsing.h"
#include "netconv/netlist/readable_path.h"

#include <algorithm>

namespace netconv
{

SourceDecoder sourceDecoder(const Parallel &parallel, EncodingChoice choice, SourceKind from,
                            SourceInput &input)
{
    return [&parallel, choice, from, &input](Display &display, const QString &SE,
                                             const QByteArray &bytes, LineTable &wk) {
        DecodedSource decoded = decodeSource(parallel, bytes, choice);
        if (!decoded.text) {
            display.message(
                decodeFaultMessage(decoded.fault, SE, decoded.faultLine, decoded.named));
            return StageResult::Err;
        }
        input.text = std::move(*decoded.text);
        input.kind = from == SourceKind::Auto ? recogniseSource(input.text.lines) : from;
        if (readsAsSourceShape(input.kind)) {
            // The source shape is read from wk alone: the lines move there instead of being
            // listed twice.
            wk = std::move(input.text.lines);
            input.text.lines = LineTable();
        } else {
            wk = input.text.lines;
        }
        wk.removeEmpty();
        return StageResult::Ok;
    };
}

namespace
{

void reportNames(Display &display, const NameRules &rules, const NamedNets &named, QString &log)
{
    if (!named.changes.isEmpty()) {
        display.message(nameChangeMessage(named.changes));
        log += nameChangeLog(named.changes);
    }
    if (!named.ambiguousReferences.isEmpty()) {
        display.message(ambiguousMessage(rules, named.ambiguousReferences));
        log += ambiguousLog(rules, named.ambiguousReferences);
    }
}

// The nets without pins, which the target cannot hold, taken out and named as not written.
void leaveOutPinless(Display &display, const NameRules &rules, NetTable &nets, QString &log)
{
    QStringList names;
    const auto pinless = [&](const NET_REC &net) {
        if (!net.NODE_LIST.isEmpty())
            return false;
        names.append(net.NET_LABEL);
        return true;
    };
    nets.erase(std::remove_if(nets.begin(), nets.end(), pinless), nets.end());
    if (names.isEmpty())
        return;
    const QString heading =
        QStringLiteral("出力形式 %1 はピンのないネットを持てないため書き込みません")
            .arg(rules.formatName);
    display.message(repeatListMessage(heading, names));
    log += QStringLiteral("書き込まなかったピンのないネット") + CRLF;
    for (const QString &name : std::as_const(names))
        log += name + CRLF;
    log += CRLF;
}

} // namespace

void nameSourceShape(Display &display, const Parallel &parallel, NetTable &RAW_NETS,
                     const NameRules &rules, QString &log)
{
    NamedNets named = nameForTarget(parallel, std::move(RAW_NETS), rules, true);
    reportNames(display, rules, named, log);
    RAW_NETS = std::move(named.nets);
}

StageResult READ_NETS(Display &display, const Parallel &parallel, const QString &SE,
                      const SourceInput &input, const NameRules &rules, bool pinlessHeld,
                      NetTable &nets, QString &log)
{
    ReadNets read;
    if (readerFor(input.kind))
        read = readNetsOf(parallel, input.kind, input.text.lines);
    if (!read.fault && read.nets.isEmpty())
        read.fault = ReadFault{1, QStringLiteral("ネットがひとつもありません")};
    if (read.fault) {
        display.message(
            QStringLiteral("%1ネットの書式にエラーがありました確認ください: %2\r\n%3 行目: %4")
                .arg(sourceKindTitle(input.kind), readablePath(SE),
                     QString::number(read.fault->line), read.fault->reason));
        return StageResult::Err;
    }
    if (!pinlessHeld)
        leaveOutPinless(display, rules, read.nets, log);
    for (qsizetype n = 1; n <= read.nets.size(); ++n) {
        display.showNetsRead(n);
        display.pump();
    }
    NamedNets named = nameForTarget(parallel, std::move(read.nets), rules, false);
    reportNames(display, rules, named, log);
    // The same warning as for the source shape, about the names as they will be written.
    QString longLabels;
    for (const NET_REC &net : std::as_const(named.nets))
        if (net.NET_LABEL.size() >= LONG_LABEL_LENGTH)
            addLongLabel(longLabels, net.NET_LABEL);
    if (!longLabels.isEmpty())
        display.message(longLabels);
    nets = std::move(named.nets);
    return StageResult::Ok;
}

EmptyNets emptyNetsOf(SourceKind kind)
{
    return readsAsSourceShape(kind) ? EmptyNets::SourceRecords : EmptyNets::Pinless;
}

StageResult READ_RECORDS(Display &display, const Parallel &parallel, const QString &SE,
                         const RunOptions &options, const SourceNaming &naming,
                         const FileContent *given, NetTable &RAW_NETS, QString &NAMES_LOG,
                         QString &ERR_LOG, SourceFacts &facts)
{
    Display &d = display;
    LineTable wk;
    SourceInput input;
    if (READIN(d, parallel, SE, wk, sourceDecoder(parallel, options.encoding, options.from, input),
               given) == StageResult::Err)
        return StageResult::Err;
    facts = {true, input.kind, encodingName(input.text)};
    if (DISP_WK_LI(d, wk) == StageResult::Err)
        return StageResult::Err;
    d.BLOCK2_PASS();
    if (readsAsSourceShape(input.kind)) {
        if (INPUT_N(d, parallel, wk, RAW_NETS, ERR_LOG) == StageResult::Err)
            return StageResult::Err;
        nameSourceShape(d, parallel, RAW_NETS, naming.sourceShapeNames, NAMES_LOG);
        return StageResult::Ok;
    }
    return READ_NETS(d, parallel, SE, input, naming.names, naming.pinlessHeld, RAW_NETS, NAMES_LOG);
}

StageResult ORDER_RECORDS(Display &display, const Parallel &parallel, NetTable RAW_NETS,
                          NetTable &JOINED_NETS, QString &ERR_LOG, SourceKind kind)
{
    Display &d = display;
    SORT_N_A(d, parallel, RAW_NETS);
    SORT_JOIN(d, std::move(RAW_NETS), JOINED_NETS, ERR_LOG);
    if (YOUSO1(d, parallel, JOINED_NETS) == StageResult::Err)
        return StageResult::Err;
    PINDABURI(d, parallel, JOINED_NETS, ERR_LOG, emptyNetsOf(kind));
    return StageResult::Ok;
}

StageResult READ_SOURCE(Display &display, const Parallel &parallel, const QString &SE,
                        const RunOptions &options, const SourceNaming &naming,
                        const FileContent *given, NetTable &RAW_NETS, NetTable &JOINED_NETS,
                        QString &ERR_LOG, SourceFacts &facts)
{
    // Name changes and ambiguous references are logged after the stages' own sections.
    QString namesLog;
    if (READ_RECORDS(display, parallel, SE, options, naming, given, RAW_NETS, namesLog, ERR_LOG,
                     facts) == StageResult::Err)
        return StageResult::Err;
    // Nothing reads the lines, the decoded source or the sorted records again: released when
    // READ_RECORDS returns (the records move into the merged nets), a large board needs half the
    // memory, and the element orderings work on the merged lists in place instead of on copies
    // of lists they would share with RAW_NETS.
    if (ORDER_RECORDS(display, parallel, std::move(RAW_NETS), JOINED_NETS, ERR_LOG, facts.kind) ==
        StageResult::Err)
        return StageResult::Err;
    ERR_LOG += namesLog;
    return StageResult::Ok;
}

} // namespace netconv
