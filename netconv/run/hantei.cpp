#include "netconv/run/hantei.h"

#include "netconv/display/display.h"
#include "netconv/netlist/netlist.h"

namespace netconv
{

void HANTEI(Display &display)
{
    if (display.label(Element::Label6).text != display.label(Element::Label8).text) {
        display.beep(400, 500);
        display.setText(Element::Label14,
                        QStringLiteral("<<NO MATCH>>未結線、複数行で同じラベルがある可能性あり"));
        display.NET_WARNING();
    } else {
        display.setText(Element::Label14, QStringLiteral("MATCH OK!"));
        display.NET_OK();
    }
    if (display.label(Element::Label7).text != display.label(Element::Label9).text) {
        display.beep(400, 500);
        display.setText(Element::Label15, QStringLiteral("<<NO MATCH>>　書式を確認してください。"));
        display.NODE_WARNING();
    } else {
        display.setText(Element::Label15, QStringLiteral("MATCH OK!"));
        display.NODE_OK();
    }
}

void Timer1_Timer(Display &display, RunState &state)
{
    const QString text = state.OUT_PATH + QStringLiteral("に書き込みました");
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
