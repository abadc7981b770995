#include "netconv/run/converter.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// A board of every shape a run treats apart: repeated labels, unconnected-net marks, long labels,
// text after a second ";", repeated pins within and across nets, nets without elements, a
// ground net, labels equal in key (N7, N07), CP932 characters; its lines wrap.
QByteArray mixedBoard()
{
    QStringList lines{u"$NET"_s};
    for (int n = 0; n < 300; ++n) {
        QString label = n % 23 == 0 ? u"N%1"_s.arg(n / 2) : u"N%1"_s.arg(n);
        if (n % 41 == 0)
            label = u"0%1"_s.arg(label);
        if (n % 37 == 0)
            label += u"&%1"_s.arg(n % 3);
        if (n % 53 == 0)
            label = u"VERY_LONG_LABEL_%1"_s.arg(n);
        if (n % 61 == 0)
            label = u"電源%1"_s.arg(n % 2);
        // A repeated label never follows with a record without elements, which would be malformed.
        const int count = n % 23 == 0 || n % 61 == 0 ? 2 : n % 6;
        QStringList elements;
        for (int e = 0; e < count; ++e)
            elements.append(
                u"%1%2-%3"_s.arg(QChar(u'A' + (n + e) % 4)).arg((n * 7 + e) % 50).arg(e % 3));
        QString head = label + u";"_s + elements.join(u',');
        if (n % 47 == 0)
            head += u";REMARK"_s;
        lines.append(head);
        if (n % 5 == 0)
            lines.append(u"          U%1-1,U%1-2"_s.arg(n));
    }
    QStringList ground;
    for (int e = 0; e < 400; ++e)
        ground.append(u"U%1-%2"_s.arg(e % 13).arg((e * 31) % 17));
    lines.append(u"GND;"_s + ground.join(u','));
    lines.append(u"$END"_s);
    return cp932Lines(lines);
}

// What one run showed and wrote.
struct Shown {
    RunOutcome outcome;
    QStringList trace;
    QByteArray output;
    QByteArray log;
};

Shown convert(const TargetFormat &format, const ParallelSettings &parallel, Answer join)
{
    QTemporaryDir dir;
    const QString SE = dir.filePath(u"board.net"_s);
    writeBytes(SE, mixedBoard());
    TestHost host;
    host.answers = {join};
    Converter converter(host, format, u"/", parallel);
    converter.Form_Load();
    Shown run;
    run.outcome = converter.MAIN_RTN(SE);
    run.trace = host.trace();
    run.trace.replaceInStrings(dir.path(), u"DIR"_s);
    run.output = readBytes(run.outcome.outputPath);
    run.log = readBytes(run.outcome.logPath);
    return run;
}

} // namespace

// A run on the calling thread alone at the usual share sizes, as --threads 1 runs, and runs on
// several threads with every piece of work split show and write the same, byte for byte.
TEST(SharedWork, EveryFormatShowsAndWritesWhatOneThreadDoes)
{
    for (const TargetFormat &format : targetFormats()) {
        for (const Answer join : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(format.displayName.toStdString());
            const Shown alone = convert(format, {1, {}}, join);
            ASSERT_TRUE(alone.outcome.ok);
            ASSERT_FALSE(alone.log.isEmpty());
            for (const qsizetype threads : {1, 2, 5}) {
                const Shown shared = convert(format, {threads, SMALL_SHARES}, join);
                EXPECT_EQ(shared.trace, alone.trace) << threads;
                EXPECT_EQ(shared.output, alone.output) << threads;
                EXPECT_EQ(shared.log, alone.log) << threads;
                EXPECT_EQ(shared.outcome.counts.nodesWritten, alone.outcome.counts.nodesWritten);
            }
        }
    }
}
