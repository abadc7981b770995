#include "netconv/display/display.h"
#include "netconv/netlist/netlist.h"
#include "netconv/run/hantei.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

void setCounts(Display &display, const char16_t *nets6, const char16_t *nodes7,
               const char16_t *nets8, const char16_t *nodes9)
{
    display.setText(Element::Label6, QString::fromUtf16(nets6));
    display.setText(Element::Label7, QString::fromUtf16(nodes7));
    display.setText(Element::Label8, QString::fromUtf16(nets8));
    display.setText(Element::Label9, QString::fromUtf16(nodes9));
}

// Label1 after each of `ticks` ticks: "" when cleared, "T" when it shows the notice.
QString blink(Display &display, RunState &state, int ticks)
{
    QString seen;
    for (int t = 0; t < ticks; ++t) {
        if (!display.timerEnabled())
            break;
        Timer1_Timer(display, state);
        seen += display.label(Element::Label1).text.isEmpty() ? u'.' : u'T';
    }
    return seen;
}

} // namespace

TEST(Hantei, MergedLabelsMismatchTheNetRowOnly)
{
    TestHost host;
    Display display(host);
    setCounts(display, u"3", u"6", u"2", u"6");
    HANTEI(display);
    EXPECT_EQ(traceOnly(host.trace(), {u"!beep"_s}), QStringList{u"!beep 400 500"_s});
    EXPECT_EQ(display.label(Element::Label14).text,
              u"<<NO MATCH>>未結線、複数行で同じラベルがある可能性あり");
    EXPECT_EQ(display.label(Element::Label15).text, u"MATCH OK!");
    EXPECT_TRUE(display.line(Element::Line6).visible);
    EXPECT_EQ(display.line(Element::Line4).color, Color::Red);
    EXPECT_FALSE(display.line(Element::Line9).visible);
    EXPECT_EQ(display.line(Element::Line7).color, Color::Blue);
}

TEST(Hantei, BothRowsAndTexts)
{
    const struct {
        const char16_t *counts[4];
        int beeps;
        bool netOk, nodeOk;
    } cases[] = {
        {{u"2", u"5", u"2", u"5"}, 0, true, true},
        {{u"2", u"5", u"2", u"4"}, 1, true, false},
        {{u"3", u"5", u"2", u"4"}, 2, false, false},
        {{u"10", u"5", u"010", u"5"}, 1, false, true}, // compared as texts
    };
    for (const auto &c : cases) {
        TestHost host;
        Display display(host);
        setCounts(display, c.counts[0], c.counts[1], c.counts[2], c.counts[3]);
        HANTEI(display);
        EXPECT_EQ(traceOnly(host.trace(), {u"!beep"_s}).size(), c.beeps);
        EXPECT_EQ(display.line(Element::Line6).visible, !c.netOk);
        EXPECT_EQ(display.line(Element::Line9).visible, !c.nodeOk);
        EXPECT_EQ(display.label(Element::Label15).text == u"MATCH OK!", c.nodeOk);
        if (!c.nodeOk) {
            EXPECT_EQ(display.label(Element::Label15).text,
                      u"<<NO MATCH>>　書式を確認してください。");
        }
    }
}

TEST(Timer1, BlinksSevenTicksAndAlternatesPhaseBetweenRuns)
{
    TestHost host;
    Display display(host);
    RunState state;
    state.OUT_PATH = u"/pcb/main-PADS.NET"_s;

    display.setTimerEnabled(true);
    EXPECT_EQ(blink(display, state, 20), u"T.T.T.T");
    EXPECT_FALSE(display.timerEnabled());
    EXPECT_EQ(display.label(Element::Label1).text, u"/pcb/main-PADS.NETに書き込みました");

    // The next run starts with BLINK_COUNT at 0 but BLINK_ON as the last tick left it.
    state.BLINK_COUNT = 0;
    display.setTimerEnabled(true);
    EXPECT_EQ(blink(display, state, 20), u".T.T.TT");
    EXPECT_EQ(traceOnly(host.trace(), {u"Label1"_s}).last(),
              u"Label1.text=/pcb/main-PADS.NETに書き込みました");
}

TEST(Timer1, TicksDuringARunCountTowardsTheSeven)
{
    TestHost host;
    Display display(host);
    RunState state;
    state.OUT_PATH = u"old"_s;
    display.setTimerEnabled(true);
    EXPECT_EQ(blink(display, state, 2), u"T.");

    // A new run starts: the count restarts, ticks go on with the old path until it is replaced.
    state.BLINK_COUNT = 0;
    EXPECT_EQ(blink(display, state, 3), u"T.T");
    state.OUT_PATH = u"new"_s;
    display.setTimerEnabled(true); // the run ends: enabled again, the count is not reset
    EXPECT_EQ(blink(display, state, 10), u".T.T");
    EXPECT_EQ(display.label(Element::Label1).text, u"newに書き込みました");

    // Seven or more ticks inside the run: the first tick after it shows the notice for good.
    state.BLINK_COUNT = 9;
    display.setTimerEnabled(true);
    EXPECT_EQ(blink(display, state, 10), u"T");
    EXPECT_FALSE(display.timerEnabled());
}
