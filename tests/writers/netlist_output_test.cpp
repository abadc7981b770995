#include "netconv/display/display.h"
#include "netconv/writers/netlist_output.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// Records where the pumps fall among the display's steps.
class PumpingHost : public TestHost
{
public:
    QList<qsizetype> pumpsAt;
    void pump() override { pumpsAt.append(trace().size()); }
};

// A host like the command line's without a trace: it reads no change and keeps no line.
class BlindHost : public PumpingHost
{
public:
    bool keepsListLines() const override { return false; }
    bool watchesChanges() const override { return false; }
};

// What one call of writeNets wrote and showed.
struct Shown {
    StageResult result;
    QByteArray bytes;
    QStringList trace;
    QStringList messages;
    QList<qsizetype> pumpsAt;
    QStringList list;
    qsizetype listed;
};

// A split into blocks, formatted on `threads` threads.
struct Split {
    qsizetype threads;
    NetBlocks blocks;
};

Shown writeAll(const NetTable &nets, const FormatNet &format, LastLine last, const Split &split,
               bool blind = false)
{
    Workers workers(split.threads);
    const Parallel parallel(workers);
    QTemporaryDir dir;
    BlindHost blindHost;
    PumpingHost watchingHost;
    PumpingHost &host = blind ? blindHost : watchingHost;
    Display display(host);
    const QString path = dir.filePath(u"out.NET"_s);
    NetlistOutput out(display, path);
    EXPECT_TRUE(out.open());
    out.emit(u"HEAD"_s);
    out.writeNets(parallel, nets, format, last, split.blocks);
    out.emit(u"TAIL"_s);
    const StageResult result = out.commit();
    // Each call writes in a directory of its own, which the messages name.
    const auto unplaced = [&dir](QStringList texts) {
        return texts.replaceInStrings(dir.path(), u"DIR"_s);
    };
    return {result,       readBytes(path),      unplaced(host.trace()), unplaced(host.messages()),
            host.pumpsAt, display.list().lines, display.list().count};
}

// Net k has k % 5 elements; its lines count it at different places, and some nets make no line.
NetTable variedNets(qsizetype count, qsizetype unencodableAt = -1)
{
    QList<std::pair<QString, QString>> nets;
    for (qsizetype k = 0; k < count; ++k) {
        QStringList elements;
        for (qsizetype e = 0; e < k % 5; ++e)
            elements.append(u"U%1-%2"_s.arg(k).arg(e + 1));
        nets.append(
            {(k == unencodableAt ? u"N²"_s : u"N"_s) + QString::number(k), elements.join(u',')});
    }
    return sourceNets(nets);
}

void formatVaried(const NET_REC &net, NetLines &lines)
{
    const NodeList &elements = net.NODE_LIST;
    if (elements.size() % 4 == 0)
        lines.count();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i == 1 && elements.size() % 4 != 3)
            lines.count();
        lines.put(net.NET_LABEL);
        lines.put(u":");
        lines.add(elements.textAt(i));
    }
    if (elements.size() == 3)
        lines.count();
}

void expectSame(const Shown &split, const Shown &whole)
{
    EXPECT_EQ(split.result, whole.result);
    EXPECT_EQ(split.bytes, whole.bytes);
    EXPECT_EQ(split.trace, whole.trace);
    EXPECT_EQ(split.messages, whole.messages);
    EXPECT_EQ(split.pumpsAt, whole.pumpsAt);
    EXPECT_EQ(split.list, whole.list);
}

const Split WHOLE{1, {1 << 20, 1}};

// One thread is what a process gets that can make no other: it formats every block itself.
// Blocks that end at a count of elements, and blocks of many elements formatted first, some
// or all of them as far as their budget goes.
const Split SPLITS[] = {{1, {1, 1}},          {3, {1, 2}},          {2, {2, 5}},
                        {4, {3, 4}},          {2, {7, 1}},          {3, {16, 64}},
                        {1, {3, 2}},          {2, {8, 2, 5}},       {3, {6, 1, 4, 4}},
                        {2, {9, 3, 7, 6, 9}}, {1, {5, 2, 3, 5, 40}}};

} // namespace

// However the nets are split into blocks and threads, the file, every display step and the pumps
// between them are those of writing the nets one after the other.
TEST(NetlistOutput, SplittingChangesNothing)
{
    const NetTable nets = variedNets(37);
    for (const LastLine last :
         {LastLine::Listed, LastLine::PumpedThenListed, LastLine::ListedThenPumped}) {
        const Shown whole = writeAll(nets, formatVaried, last, WHOLE);
        ASSERT_EQ(whole.result, StageResult::Ok);
        EXPECT_EQ(cp932Lines(whole.list), whole.bytes);
        for (const Split &split : SPLITS) {
            const NetBlocks &b = split.blocks;
            SCOPED_TRACE(testing::Message() << b.nets << " nets, " << split.threads << " threads, "
                                            << b.ahead << " ahead, " << b.elements << " elements, "
                                            << b.early << " early, " << b.earlyBudget << " budget");
            expectSame(writeAll(nets, formatVaried, last, split), whole);
        }
    }
}

// A character CP932 cannot carry fails the file from whichever block holds it, after the same
// display steps, and leaves no file.
TEST(NetlistOutput, UnencodableInAnyBlock)
{
    for (const qsizetype at : {1, 18, 36}) {
        SCOPED_TRACE(at);
        const NetTable nets = variedNets(37, at);
        const Shown whole = writeAll(nets, formatVaried, LastLine::Listed, WHOLE);
        EXPECT_EQ(whole.result, StageResult::Err);
        EXPECT_TRUE(whole.bytes.isEmpty());
        ASSERT_EQ(whole.messages.size(), 1);
        EXPECT_TRUE(whole.messages.first().contains(u"CP932"_s));
        for (const Split &split : SPLITS)
            expectSame(writeAll(nets, formatVaried, LastLine::Listed, split), whole);
    }
}

// A display that reads no line's text gets none made, and the file is the same.
TEST(NetlistOutput, NoLineTextForADisplayThatReadsNone)
{
    for (const qsizetype unencodableAt : {-1, 18}) {
        const NetTable nets = variedNets(37, unencodableAt);
        const Shown whole = writeAll(nets, formatVaried, LastLine::Listed, WHOLE);
        for (const Split &split : {WHOLE, SPLITS[3], SPLITS[6]}) {
            const Shown blind = writeAll(nets, formatVaried, LastLine::Listed, split, true);
            EXPECT_EQ(blind.result, whole.result);
            EXPECT_EQ(blind.bytes, whole.bytes);
            EXPECT_EQ(blind.messages, whole.messages);
            EXPECT_EQ(blind.listed, whole.listed);
            EXPECT_TRUE(traceOnly(blind.trace, {u"List1"_s}).isEmpty());
            EXPECT_FALSE(traceOnly(whole.trace, {u"List1"_s}).isEmpty());
        }
    }
}
