#include "netconv/writers/protel.h"

#include "netconv/netlist/warming.h"
#include "netconv/writers/netlist_output.h"

namespace netconv
{

StageResult PROTEL_WRITE(Display &display, const Parallel &parallel, const OutputTarget &SE,
                         const NetTable &JOINED_NETS, EmptyNets empty)
{
    NetlistOutput out(display, SE);
    if (!out.open())
        return StageResult::Err;
    // A net without pins is "(", its name, ")".
    const auto formatNet = [empty](const NET_REC &net, NetLines &lines) {
        const NodeList &elements = net.NODE_LIST;
        if (elements.isEmpty() && empty == EmptyNets::SourceRecords)
            return;
        lines.add(u"(");
        lines.add(net.NET_LABEL);
        lines.count();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            warmRunAt(elements, i);
            lines.add(elements.textAt(i));
        }
        lines.add(u")");
    };
    out.writeNets(parallel, JOINED_NETS, formatNet, LastLine::Listed, netBlocksFor(parallel));
    return out.commit();
}

} // namespace netconv
