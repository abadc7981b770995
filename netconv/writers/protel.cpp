#include "netconv/writers/protel.h"

#include "netconv/writers/netlist_output.h"

namespace netconv
{

StageResult PROTEL_WRITE(Display &display, const QString &SE, const NetTable &JOINED_NETS)
{
    NetlistOutput out(display, SE);
    if (!out.open())
        return StageResult::Err;
    const qsizetype M = JOINED_NETS.size() - 1;
    QString text;
    for (qsizetype n = 0; n <= M; ++n) {
        const NET_REC &net = JOINED_NETS[n];
        const NodeList &elements = out.startNet(n, M, net);
        if (elements.isEmpty())
            continue;
        out.emit(QStringLiteral("("));
        out.emit(net.NET_LABEL);
        out.countNet();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            // One text reused from element to element while nobody else holds it.
            text.resize(0);
            text += elements.textAt(i);
            out.emit(text);
        }
        out.emit(QStringLiteral(")"));
    }
    return out.commit();
}

} // namespace netconv
