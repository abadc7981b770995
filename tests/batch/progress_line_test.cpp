#include "netconv/batch/progress_line.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace Qt::StringLiterals;

namespace
{

// A progress line on a fake clock, writing to a fake terminal.
struct FakeTerminal {
    qint64 now = 0;
    QByteArray written;
    ProgressLine line{[this] { return now; }, [this](const QByteArray &b) { written += b; }};

    // What the line wrote while the clock went to `at` and the run showed `progress`.
    QByteArray showAt(qint64 at, const Progress &progress)
    {
        now = at;
        written.clear();
        line.show(progress);
        return written;
    }
};

QByteArray drawn(const char *text)
{
    return QByteArray("\r\x1b[Knetconv: board.net: ") + text;
}

} // namespace

TEST(ProgressLine, TextsNameTheStageTheStepAndThePercentage)
{
    const struct {
        Progress progress;
        QString text;
    } cases[] = {
        {{Stage::Read, Step::None, 12}, u"READ 12%"_s},
        {{Stage::Convert, Step::None, 80}, u"CONVERT 80%"_s},
        {{Stage::Convert, Step::Records, 3}, u"CONVERT (records) 3%"_s},
        {{Stage::Convert, Step::Merging, 50}, u"CONVERT (merging labels) 50%"_s},
        {{Stage::Convert, Step::ElementOrder, 99}, u"CONVERT (ordering elements) 99%"_s},
        {{Stage::Convert, Step::RepeatedPins, 40}, u"CONVERT (repeated pins) 40%"_s},
        {{Stage::Write, Step::None, 100}, u"WRITE 100%"_s},
        {{Stage::Complete, Step::None, 100}, u"COMPLATE 100%"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(progressText(c.progress), c.text);
}

// Nothing in the run's first second; then at most ten drawings a second, except that a new
// stage or step is drawn at once; erased only once drawn.
TEST(ProgressLine, DrawsAfterASecondAtMostTenTimesASecondAndEachNewStageAtOnce)
{
    FakeTerminal t;
    t.now = 5000; // the clock does not start at the run's start
    t.line.startRun(u"board.net"_s);
    const Progress reading{Stage::Read, Step::None, 10};
    EXPECT_EQ(t.showAt(5999, reading), QByteArray());
    t.line.erase();
    EXPECT_EQ(t.written, QByteArray());

    EXPECT_EQ(t.showAt(6000, reading), drawn("READ 10%"));
    EXPECT_EQ(t.showAt(6099, {Stage::Read, Step::None, 11}), QByteArray());
    EXPECT_EQ(t.showAt(6100, {Stage::Read, Step::None, 12}), drawn("READ 12%"));
    EXPECT_EQ(t.showAt(6101, {Stage::Convert, Step::None, 12}), drawn("CONVERT 12%"));
    EXPECT_EQ(t.showAt(6102, {Stage::Convert, Step::Merging, 0}),
              drawn("CONVERT (merging labels) 0%"));
    EXPECT_EQ(t.showAt(6150, {Stage::Convert, Step::Merging, 7}), QByteArray());

    t.written.clear();
    t.line.erase();
    EXPECT_EQ(t.written, QByteArray("\r\x1b[K"));
    // After a message the line comes back at the next report.
    EXPECT_EQ(t.showAt(6160, {Stage::Convert, Step::Merging, 8}),
              drawn("CONVERT (merging labels) 8%"));

    // The next run waits its own first second.
    t.line.erase();
    t.now = 9000;
    t.line.startRun(u"board.net"_s);
    EXPECT_EQ(t.showAt(9500, {Stage::Write, Step::None, 90}), QByteArray());
    EXPECT_EQ(t.showAt(10000, {Stage::Write, Step::None, 91}), drawn("WRITE 91%"));
}
