#include "netconv/writers/wrapping.h"

#include "netconv/display/display.h"
#include "netconv/writers/netlist_output.h"

#include <algorithm>

namespace netconv
{

void CONV_YOUSO(QString &line, const ElementView &WD, const QString &KUGIRI)
{
    if (WD.malformed) {
        line += WD.reference;
        return;
    }
    // Grown once, not once for each of the three pieces.
    const qsizetype at = line.size();
    line.resize(at + WD.reference.size() + KUGIRI.size() + WD.pin.size());
    QChar *to = line.data() + at;
    if (KUGIRI.size() == 1 && WD.pin.data() == WD.reference.data() + WD.reference.size() + 1) {
        // A list holds REF-PIN as one text: one copy, then the mark over its dash.
        std::copy(WD.reference.begin(), WD.pin.end(), to);
        to[WD.reference.size()] = KUGIRI.front();
        return;
    }
    to = std::copy(WD.reference.begin(), WD.reference.end(), to);
    to = std::copy(KUGIRI.begin(), KUGIRI.end(), to);
    std::copy(WD.pin.begin(), WD.pin.end(), to);
}

StageResult writeWrapped(Display &display, const Parallel &parallel, const OutputTarget &SE,
                         const NetTable &JOINED_NETS, EmptyNets empty, const WrapFormat &format)
{
    NetlistOutput out(display, SE);
    if (!out.open())
        return StageResult::Err;
    for (const QString &line : format.header)
        out.emit(line);

    const QString mark = format.pinMark.isEmpty() ? QStringLiteral("-") : format.pinMark;
    const bool writesPinless = empty == EmptyNets::Pinless && format.pinlessEnd.has_value();
    const auto formatNet = [&format, &mark, writesPinless](const NET_REC &net, NetLines &lines) {
        const NodeList &elements = net.NODE_LIST;
        QString &line = lines.scratch;
        line.resize(0);
        line.reserve(WRAP_LIMIT + 1);
        if (elements.isEmpty() && writesPinless) {
            line += format.prefix;
            line += net.NET_LABEL;
            line += format.middle;
            line += *format.pinlessEnd;
            lines.count();
        }
        for (qsizetype i = 0; i < elements.size(); ++i) {
            elements.prefetchElement(i + 8);
            const ElementView element = elements[i];
            if (i == 0) {
                line += format.prefix;
                line += net.NET_LABEL;
                line += format.middle;
                line += format.opener;
                lines.count();
            }
            const QString &sep = i == elements.size() - 1 ? format.last : format.separator;
            if (line.size() + element.textSize() + sep.size() >= WRAP_LIMIT) {
                line += format.onWrap;
                lines.add(line);
                line.resize(0);
                line += format.indent;
            }
            CONV_YOUSO(line, element, mark);
            line += sep;
        }
        if (!line.isEmpty())
            lines.add(line);
    };
    out.writeNets(parallel, JOINED_NETS, formatNet,
                  format.writeBeforeListing ? LastLine::PumpedThenListed
                                            : LastLine::ListedThenPumped,
                  netBlocksFor(parallel.sizes()));
    for (const QString &line : format.trailer)
        out.emit(line);
    return out.commit();
}

StageResult HALVOCAD_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                           const NetTable &JOINED_NETS, EmptyNets empty)
{
    WrapFormat f;
    f.header = {QStringLiteral("$NET")};
    f.middle = QStringLiteral("   ");
    f.opener = QStringLiteral(";");
    f.separator = QStringLiteral(",");
    f.indent = QString(10, u' ');
    f.trailer = {QStringLiteral("$END")};
    return writeWrapped(display, parallel, SE, JOINED_NETS, empty, f);
}

StageResult DK_MAGIC_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                           const NetTable &JOINED_NETS, EmptyNets empty)
{
    WrapFormat f;
    f.opener = QStringLiteral("[");
    f.separator = QStringLiteral(",");
    f.last = QStringLiteral("]");
    f.indent = QString(4, u' ');
    return writeWrapped(display, parallel, SE, JOINED_NETS, empty, f);
}

StageResult CR_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                     const NetTable &JOINED_NETS, EmptyNets empty)
{
    WrapFormat f;
    f.header = {QStringLiteral("$CCF"), QStringLiteral("{"), QStringLiteral("   NET{")};
    f.prefix = QString(4, u' ');
    f.middle = QStringLiteral("   ");
    f.opener = QStringLiteral(":");
    f.separator = QStringLiteral("),");
    f.last = QStringLiteral(");");
    f.pinMark = QStringLiteral("(");
    f.indent = QString(12, u' ');
    f.trailer = {QStringLiteral("    }"), QStringLiteral("}")};
    return writeWrapped(display, parallel, SE, JOINED_NETS, empty, f);
}

StageResult ALLEGLO_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                          const NetTable &JOINED_NETS, EmptyNets empty)
{
    WrapFormat f;
    f.header = {QStringLiteral("$NETS")};
    f.opener = QStringLiteral(";  ");
    f.separator = QStringLiteral(" ");
    f.pinMark = QStringLiteral(".");
    f.indent = QString(8, u' ');
    f.onWrap = QStringLiteral(",");
    f.trailer = {QStringLiteral("$END")};
    f.pinlessEnd = QStringLiteral(";");
    return writeWrapped(display, parallel, SE, JOINED_NETS, empty, f);
}

} // namespace netconv
