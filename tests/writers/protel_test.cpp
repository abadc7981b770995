#include "netconv/display/display.h"
#include "netconv/writers/protel.h"
#include "support/test_host.h"
#include "writer_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;

// One item per line, elements with their dash, no wrapping however long a line is, and nothing
// at all for a net without elements.
TEST(ProtelWrite, Blocks)
{
    const QString longLabel = u"L"_qs.repeated(90);
    const QString longElement = u"CN"_qs + u"X"_qs.repeated(90) + u"-1"_qs;
    const struct {
        const char *what;
        NetTable nets;
        QStringList lines;
    } cases[] = {
        {"two nets",
         sourceNets({{u"GND"_qs, u"U1-1,U2-3"_qs}, {u"VCC"_qs, u"U1-2"_qs}}),
         {u"("_qs, u"GND"_qs, u"U1-1"_qs, u"U2-3"_qs, u")"_qs, u"("_qs, u"VCC"_qs, u"U1-2"_qs,
          u")"_qs}},
        {"five lines for a two-element net",
         sourceNets({{u"N1"_qs, u"R1-1,C1-2"_qs}}),
         {u"("_qs, u"N1"_qs, u"R1-1"_qs, u"C1-2"_qs, u")"_qs}},
        {"long texts stay on their lines",
         sourceNets({{longLabel, longElement}}),
         {u"("_qs, longLabel, longElement, u")"_qs}},
        {"a net without elements writes nothing",
         sourceNets({{u"A"_qs, QString()}, {u"B"_qs, u"U1-1"_qs}}),
         {u"("_qs, u"B"_qs, u"U1-1"_qs, u")"_qs}},
        {"no nets: an empty file", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Written run(PROTEL_WRITE, c.nets);
        EXPECT_EQ(run.result, StageResult::Ok);
        EXPECT_TRUE(QFile::exists(run.path));
        EXPECT_EQ(run.bytes(), cp932Lines(c.lines));
        EXPECT_EQ(run.display.list().lines, c.lines);
    }
}

// Lines are listed one by one, so the 49th is selected and scrolled into view.
TEST(ProtelWrite, ListsEveryLine)
{
    QStringList elements;
    for (int k = 1; k <= 47; ++k)
        elements.append(QStringLiteral("R%1-1").arg(k));
    Written run(PROTEL_WRITE, sourceNets({{u"N"_qs, elements.join(u',')}}));
    EXPECT_EQ(run.display.list().lines.size(), 50);
    EXPECT_EQ(traceOnly(run.host.trace(), {u"List1.select"_qs}),
              QStringList{u"List1.select=48"_qs});
    EXPECT_EQ(run.display.list().selected, 48);
}
