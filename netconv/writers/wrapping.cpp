#include "netconv/writers/wrapping.h"

#include "netconv/display/display.h"
#include "netconv/netlist/warming.h"
#include "netconv/writers/netlist_output.h"

#include <algorithm>

namespace netconv
{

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
        if (elements.isEmpty() && writesPinless) {
            lines.put(format.prefix);
            lines.put(net.NET_LABEL);
            lines.put(format.middle);
            lines.put(*format.pinlessEnd);
            lines.count();
        }
        for (qsizetype i = 0; i < elements.size(); ++i) {
            warmRunAt(elements, i);
            const ElementView element = elements[i];
            if (i == 0) {
                lines.put(format.prefix);
                lines.put(net.NET_LABEL);
                lines.put(format.middle);
                lines.put(format.opener);
                lines.count();
            }
            const QString &sep = i == elements.size() - 1 ? format.last : format.separator;
            if (lines.lineSize() + element.textSize() + sep.size() >= WRAP_LIMIT) {
                lines.put(format.onWrap);
                lines.endLine();
                lines.put(format.indent);
            }
            CONV_YOUSO(lines, element, mark, sep);
        }
        if (lines.lineSize() != 0)
            lines.endLine();
    };
    out.writeNets(parallel, JOINED_NETS, formatNet,
                  format.writeBeforeListing ? LastLine::PumpedThenListed
                                            : LastLine::ListedThenPumped,
                  netBlocksFor(parallel));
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
