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

void setCounts(Display &display, qint64 netsRead, qint64 nodesRead, qint64 netsWritten,
               qint64 nodesWritten)
{
    display.showNetsRead(netsRead);
    display.showNodesRead(nodesRead);
    display.LABEL8_WRITE(netsWritten);
    display.LABEL9_WRITE(nodesWritten);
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
    setCounts(display, 3, 6, 2, 6);
    const CountCheck check = HANTEI(display);
    EXPECT_EQ(check.nets, display.label(Element::Label14).text);
    EXPECT_EQ(check.nodes, u"MATCH OK!");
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
        qint64 counts[4];
        int beeps;
        bool netOk, nodeOk;
    } cases[] = {
        {{2, 5, 2, 5}, 0, true, true},
        {{2, 5, 2, 4}, 1, true, false},
        {{3, 5, 2, 4}, 2, false, false},
        {{10, 5, 9, 5}, 1, false, true},
    };
    for (const auto &c : cases) {
        TestHost host;
        Display display(host);
        setCounts(display, c.counts[0], c.counts[1], c.counts[2], c.counts[3]);
        const CountCheck check = HANTEI(display);
        EXPECT_EQ(check.nets, display.label(Element::Label14).text);
        EXPECT_EQ(check.nodes, display.label(Element::Label15).text);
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

// The check compares what the stages counted, never what a label's text says.
TEST(Hantei, ComparesTheCountsNotTheLabelTexts)
{
    TestHost host;
    Display display(host);
    setCounts(display, 10, 5, 10, 5);
    display.setText(Element::Label8, u"010"_s);
    EXPECT_EQ(HANTEI(display).nets, u"MATCH OK!");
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
