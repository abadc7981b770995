#include "netconv/display/display.h"
#include "netconv/run/formats.h"
#include "support/test_host.h"
#include "support/test_parallel.h"
#include "writer_support.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// What each target format writes, by its display name.
struct Expected {
    QString displayName;
    const char *golden;               // the example gndVcc() under writers/golden
    QStringList withoutElementsLines; // the file written for NETS_WITHOUT_ELEMENTS
    QStringList pinlessLines;         // written for them as nets without pins; empty: as above
};

const NetTable NETS_WITHOUT_ELEMENTS =
    sourceNets({{u"A"_s, u"U1-1"_s}, {u"B"_s, QString()}, {u"C"_s, u"U2-1,U3-1"_s}});

const Expected EXPECTED[] = {
    {u"Telesis"_s,
     "example_alleglo",
     {u"$NETS"_s, u"A;  U1.1"_s, u"C;  U2.1 U3.1"_s, u"$END"_s},
     {u"$NETS"_s, u"A;  U1.1"_s, u"B;"_s, u"C;  U2.1 U3.1"_s, u"$END"_s}},
    {u"Allegro"_s,
     "example_alleglo",
     {u"$NETS"_s, u"A;  U1.1"_s, u"C;  U2.1 U3.1"_s, u"$END"_s},
     {u"$NETS"_s, u"A;  U1.1"_s, u"B;"_s, u"C;  U2.1 U3.1"_s, u"$END"_s}},
    {u"CR5000/3000"_s,
     "example_cr",
     {u"$CCF"_s, u"{"_s, u"   NET{"_s, u"    A   :U1(1);"_s, u"    C   :U2(1),U3(1);"_s, u"    }"_s,
      u"}"_s},
     {}},
    {u"PADS"_s,
     "example_pads",
     {u"*PADS*"_s, u"*NET*"_s, u"*SIGNAL* A"_s, u"U1.1"_s, u"*SIGNAL* C"_s, u"U2.1 U3.1"_s,
      u"*END*"_s},
     {u"*PADS*"_s, u"*NET*"_s, u"*SIGNAL* A"_s, u"U1.1"_s, u"*SIGNAL* B"_s, u"*SIGNAL* C"_s,
      u"U2.1 U3.1"_s, u"*END*"_s}},
    {u"DK-Magic"_s, "example_dk_magic", {u"A[U1-1]"_s, u"C[U2-1,U3-1]"_s}, {}},
    {u"Protel"_s,
     "example_protel",
     {u"("_s, u"A"_s, u"U1-1"_s, u")"_s, u"("_s, u"C"_s, u"U2-1"_s, u"U3-1"_s, u")"_s},
     {u"("_s, u"A"_s, u"U1-1"_s, u")"_s, u"("_s, u"B"_s, u")"_s, u"("_s, u"C"_s, u"U2-1"_s,
      u"U3-1"_s, u")"_s}},
    {u"HalvoCAD"_s,
     "example_halvocad",
     {u"$NET"_s, u"A   ;U1-1"_s, u"C   ;U2-1,U3-1"_s, u"$END"_s},
     {}},
};

const QByteArray EARLIER = "good file from an earlier run\r\n";

// One row of the target format table, with what its writer must write.
class EveryWriter : public ::testing::TestWithParam<qsizetype>
{
protected:
    void SetUp() override
    {
        for (const Expected &e : EXPECTED) {
            if (e.displayName == format().displayName)
                expected = &e;
        }
        ASSERT_NE(expected, nullptr)
            << "no expectations for " << format().displayName.toStdString();
    }
    const TargetFormat &format() const { return targetFormats()[GetParam()]; }

    const Expected *expected = nullptr;
};

// The one failure message names the path and gives a reason after it.
void expectFailureMessage(const TestHost &host, const QString &path)
{
    ASSERT_EQ(host.messages().size(), 1) << host.messages().join(u'|').toStdString();
    const QString message = host.messages().first();
    const qsizetype at = message.indexOf(path);
    ASSERT_GE(at, 0) << message.toStdString();
    EXPECT_FALSE(message.mid(at + path.size()).trimmed().isEmpty()) << message.toStdString();
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST_P(EveryWriter, GndVccExample)
{
    Written run(format().write, gndVcc());
    EXPECT_EQ(run.result, StageResult::Ok);
    EXPECT_TRUE(matchesGolden(QStringLiteral(NETCONV_TEST_DATA "/writers/golden/%1/expected")
                                  .arg(QLatin1String(expected->golden)),
                              run.bytes()));
    EXPECT_TRUE(run.host.messages().isEmpty());

    // The list is cleared and turned blue first; its items, each ended by CR LF, are the file.
    EXPECT_EQ(run.display.list().color, Color::Blue);
    const QStringList items = run.display.list().lines;
    EXPECT_EQ(cp932Lines(items), run.bytes());
    QStringList listOps{u"List1.color=blue"_s, u"List1.clear"_s};
    for (const QString &item : items)
        listOps.append(u"List1.add="_s + traceEscape(item));
    EXPECT_EQ(traceOnly(run.host.trace(), {u"List1"_s}), listOps);

    expectGndVccCounts(run);
}

// A net without elements writes no line and is not counted, but its nodes (none) still show.
TEST_P(EveryWriter, NetWithoutElements)
{
    Written run(format().write, NETS_WITHOUT_ELEMENTS);
    EXPECT_EQ(run.result, StageResult::Ok);
    EXPECT_EQ(run.bytes(), cp932Lines(expected->withoutElementsLines));
    EXPECT_EQ(traceOnly(run.host.trace(), {u"PB1"_s, u"Label8"_s, u"Label9"_s}),
              (QStringList{u"PB1.value=85"_s, u"Label9.text=1"_s, u"Label8.text=1"_s,
                           u"PB1.value=92"_s, u"Label9.text=1"_s, u"PB1.value=100"_s,
                           u"Label9.text=3"_s, u"Label8.text=2"_s}));
}

// A net without pins from a reader is written and counted where the format holds one (as the
// format table says), and left out like a source record without elements elsewhere.
TEST_P(EveryWriter, NetWithoutPins)
{
    Written run(format().write, NETS_WITHOUT_ELEMENTS, EmptyNets::Pinless);
    EXPECT_EQ(run.result, StageResult::Ok);
    EXPECT_EQ(format().holdsPinlessNets, !expected->pinlessLines.isEmpty());
    if (!format().holdsPinlessNets) {
        EXPECT_EQ(run.bytes(), cp932Lines(expected->withoutElementsLines));
        return;
    }
    EXPECT_EQ(run.bytes(), cp932Lines(expected->pinlessLines));
    EXPECT_EQ(cp932Lines(run.display.list().lines), run.bytes());
    EXPECT_EQ(traceOnly(run.host.trace(), {u"Label8"_s, u"Label9"_s}),
              (QStringList{u"Label9.text=1"_s, u"Label8.text=1"_s, u"Label9.text=1"_s,
                           u"Label8.text=2"_s, u"Label9.text=3"_s, u"Label8.text=3"_s}));
}

// A board of many blocks, nets of all sizes among them: the list is still the file, line by
// line, and every net and node is counted once.
TEST_P(EveryWriter, LargeBoard)
{
    QList<std::pair<QString, QString>> sources;
    qint64 nodes = 0;
    qint64 written = 0;
    for (int k = 0; k < 9000; ++k) {
        const int size = k == 4321 ? 3000 : k % 23;
        sources.append(
            {u"N%1"_s.arg(k), size == 0 ? QString() : firstPinsOfParts(k, k + size - 1)});
        nodes += size;
        written += size > 0;
    }
    Written run(format().write, sourceNets(sources));
    EXPECT_EQ(run.result, StageResult::Ok);
    EXPECT_EQ(cp932Lines(run.display.list().lines), run.bytes());
    EXPECT_EQ(run.display.label(Element::Label8).text, QString::number(written));
    EXPECT_EQ(run.display.label(Element::Label9).text, QString::number(nodes));
    EXPECT_EQ(run.display.progress(), 100);
}

// A net that cannot be encoded fails the stage with one message, and the earlier output stays
// as it was; so does an output whose directory cannot be made.
TEST_P(EveryWriter, KeepsTheEarlierOutputOnFailure)
{
    const NetTable nets = sourceNets({{u"GND"_s, u"U1-1"_s}, {u"V²"_s, u"U2-1"_s}});
    {
        QTemporaryDir dir;
        TestHost host;
        Display display(host);
        const QString path = dir.filePath(u"board-out.NET"_s);
        writeBytes(path, EARLIER);
        EXPECT_EQ(format().write(display, testParallel(), path, nets, EmptyNets::SourceRecords),
                  StageResult::Err);
        EXPECT_EQ(readBytes(path), EARLIER);
        EXPECT_EQ(entries(dir), QStringList{u"board-out.NET"_s});
        expectFailureMessage(host, path);
    }
    {
        QTemporaryDir dir;
        TestHost host;
        Display display(host);
        const QString blocked = dir.filePath(u"plain"_s);
        writeBytes(blocked, EARLIER);
        const QString path = blocked + u"/board-out.NET"_s;
        EXPECT_EQ(
            format().write(display, testParallel(), path, nets.mid(0, 1), EmptyNets::SourceRecords),
            StageResult::Err);
        expectFailureMessage(host, path);
        EXPECT_EQ(entries(dir), QStringList{u"plain"_s});
    }
}

INSTANTIATE_TEST_SUITE_P(TargetFormats, EveryWriter,
                         ::testing::Range(qsizetype(0), targetFormats().size()),
                         [](const ::testing::TestParamInfo<qsizetype> &info) {
                             QString name = targetFormats()[info.param].displayName;
                             name.remove(u'-').replace(u'/', u'_');
                             return name.toStdString();
                         });
