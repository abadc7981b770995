#include "netconv/run/hantei.h"

#include "netconv/display/display.h"
#include "netconv/netlist/netlist.h"
#include "netconv/netlist/readable_path.h"

namespace netconv
{

CountCheck HANTEI(Display &display)
{
    const RunCounts &counts = display.counts();
    const QString ok = QStringLiteral("MATCH OK!");
    CountCheck check{ok, ok};
    if (counts.netsRead != counts.netsWritten) {
        display.beep(400, 500);
        check.nets = QStringLiteral("<<NO MATCH>>未結線、複数行で同じラベルがある可能性あり");
        display.setText(Element::Label14, check.nets);
        display.NET_WARNING();
    } else {
        display.setText(Element::Label14, check.nets);
        display.NET_OK();
    }
    if (counts.nodesRead != counts.nodesWritten) {
        display.beep(400, 500);
        check.nodes = QStringLiteral("<<NO MATCH>>　書式を確認してください。");
        display.setText(Element::Label15, check.nodes);
        display.NODE_WARNING();
    } else {
        display.setText(Element::Label15, check.nodes);
        display.NODE_OK();
    }
    return check;
}

void Timer1_Timer(Display &display, RunState &state)
{
    const QString text = readablePath(state.OUT_PATH) + QStringLiteral("に書き込みました");
    ++state.BLINK_COUNT;
    if (state.BLINK_ON != 0) {
        display.setText(Element::Label1, QString());
        state.BLINK_ON = 0;
    } else {
        display.setText(Element::Label1, text);
        state.BLINK_ON = 1;
    }
    if (state.BLINK_COUNT > 6) {
        display.setText(Element::Label1, text);
        display.setTimerEnabled(false);
    }
}

} // namespace netconv
