#include "gui_support.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// The state after one tick of the real Timer1.
struct Tick {
    QString status; // what the status line shows
    qint64 count;   // ticks since the start of the last run
    bool running;   // the tick fell inside a run
    bool active;    // Timer1 goes on
};

// Records every tick of the window's timer, after the window has handled it.
struct Ticks {
    QList<Tick> ticks;
    std::function<void(int)> after; // called with the number of ticks so far

    explicit Ticks(Window &w)
    {
        QObject::connect(&w.form->timer1(), &QTimer::timeout, w.form.get(), [this, &w] {
            ticks.append({w.label("Label1")->text(), w.form->converter().state().BLINK_COUNT,
                          w.form->converter().running(), w.form->timer1().isActive()});
            if (after)
                after(int(ticks.size()));
        });
    }

    // "T" where the tick showed `text`, "." where it cleared the line, "?" for anything else.
    QString pattern(const QString &text, qsizetype from = 0) const
    {
        QString seen;
        for (qsizetype i = from; i < ticks.size(); ++i)
            seen += ticks[i].status == text ? u'T' : ticks[i].status.isEmpty() ? u'.' : u'?';
        return seen;
    }
};

const QStringList SMALL = {u"$NET"_s, u"A ;U1-1,R1-1"_s, u"B ;U1-2,R1-2"_s, u"$END"_s};

// A source whose sort pumps many times, so that a short Timer1 ticks often inside its run.
QStringList bigSource()
{
    QStringList lines{u"$NET"_s};
    for (int i = 1; i <= 100; ++i)
        lines.append(QStringLiteral("N%1 ;U%1-1,R%1-1").arg(i));
    lines.append(u"$END"_s);
    return lines;
}

void drop(Window &w, const QString &path)
{
    auto data = fileDrag({path});
    ASSERT_TRUE(dragAndDrop(*w.form, centreOf(*w.form, "List1"), *data).dropAccepted);
}

} // namespace

TEST(Blink, FirstAndSecondRunStartInOppositePhases)
{
    Window w(u"PADS_Net"_s, 20);
    Ticks t(w);
    const QString SE = w.source(u"a.net"_s, SMALL);
    const QString shown = notice(w.path(u"a-PADS.NET"_s));

    drop(w, SE);
    ASSERT_TRUE(w.waitSettled());
    EXPECT_EQ(t.pattern(shown), u"T.T.T.T");
    EXPECT_FALSE(w.form->timer1().isActive());
    EXPECT_EQ(w.label("Label1")->text(), shown);

    t.ticks.clear();
    drop(w, SE);
    ASSERT_TRUE(w.waitSettled());
    EXPECT_EQ(t.pattern(shown), u".T.T.TT") << "tick 7 clears and then shows the notice for good";
    EXPECT_FALSE(w.form->timer1().isActive());
    EXPECT_EQ(w.label("Label1")->text(), shown);
}

TEST(Blink, GoesOnThroughARunDroppedWhileItBlinks)
{
    const struct {
        const char *what;
        int intervalMs;
        bool big;
    } cases[] = {
        {"fewer than seven ticks inside the run", 300, false},
        {"seven ticks or more inside the run", 10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Window w(u"PADS_Net"_s, c.intervalMs);
        Ticks t(w);
        const QString first = w.source(u"a.net"_s, SMALL);
        const QString second = w.source(u"b.net"_s, c.big ? bigSource() : SMALL);
        const QString firstNotice = notice(w.path(u"a-PADS.NET"_s));
        const QString secondNotice = notice(w.path(u"b-PADS.NET"_s));
        bool dropped = false;
        t.after = [&](int ticks) {
            if (ticks == 2) {
                QTimer::singleShot(0, w.form.get(), [&] {
                    drop(w, second);
                    dropped = true;
                });
            }
        };
        drop(w, first);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dropped && !w.form->busy() && !w.form->timer1().isActive(); }, 30000));

        // The first run blinked twice; from the second run's start the ticks count afresh.
        qsizetype start = 1;
        while (start < t.ticks.size() && t.ticks[start].count > t.ticks[start - 1].count)
            ++start;
        ASSERT_LT(start, t.ticks.size());
        EXPECT_EQ(t.pattern(firstNotice).left(2), u"T.");
        const QList<Tick> run2 = t.ticks.mid(start);
        ASSERT_FALSE(run2.isEmpty());
        for (qsizetype i = 0; i < run2.size(); ++i)
            EXPECT_EQ(run2[i].count, i + 1) << "tick " << i;

        qsizetype inside = 0;
        while (inside < run2.size() && run2[inside].running)
            ++inside;
        for (qsizetype i = inside; i < run2.size(); ++i)
            EXPECT_FALSE(run2[i].running) << "tick " << i << " came back inside a run";
        EXPECT_GE(inside, 1) << "the notice goes on blinking during the new run";

        // Inside the run the line blinks the notice that was there before the output step, or
        // the new one after it; every tick after the run shows the new one.
        for (qsizetype i = 0; i < inside; ++i) {
            const QString &status = run2[i].status;
            EXPECT_TRUE(status.isEmpty() || status == firstNotice || status == secondNotice)
                << status.toStdString();
        }
        if (c.big) {
            ASSERT_GE(inside, 7);
            EXPECT_FALSE(run2[6].active) << "the seventh tick stops the timer inside the run";
            EXPECT_FALSE(run2[6].status.isEmpty());
            ASSERT_EQ(run2.size(), 8) << "after the run one tick shows the notice and stops";
            EXPECT_EQ(run2[7].status, secondNotice);
        } else {
            ASSERT_LT(inside, 7);
            EXPECT_EQ(start, 2);
            ASSERT_EQ(run2.size(), 7) << "after the run only the ticks missing to seven follow";
            // Two ticks of the first run left the phase where it began: tick 1 shows again.
            for (qsizetype i = 0; i < run2.size(); ++i)
                EXPECT_EQ(run2[i].status.isEmpty(), i % 2 == 1) << "tick " << i + 1;
            for (qsizetype i = inside; i < run2.size(); ++i) {
                if (!run2[i].status.isEmpty()) {
                    EXPECT_EQ(run2[i].status, secondNotice) << "tick " << i + 1;
                }
            }
        }
        EXPECT_FALSE(w.form->timer1().isActive());
        EXPECT_EQ(w.label("Label1")->text(), secondNotice);
    }
}
