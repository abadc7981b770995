#include "netconv/display/display.h"
#include "netconv/writers/pads.h"
#include "support/test_host.h"
#include "writer_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// The header and trailer around a net's lines or list items.
QStringList framed(const QStringList &lines)
{
    return QStringList{u"*PADS*"_s, u"*NET*"_s} + lines + QStringList{u"*END*"_s};
}

} // namespace

// Six items for eight file lines: a head is listed with its first element line.
TEST(PadsWrite, ListsAHeadWithItsFirstLine)
{
    Written run(PADS_WRITE, gndVcc());
    EXPECT_EQ(
        run.display.list().lines,
        (QStringList{u"*PADS*"_s, u"*NET*"_s, u"*SIGNAL* GND\r\nU1.1 U2.3"_s,
                     u"*SIGNAL* VCC\r\nU1.2 U2.3 U3.4 U4.5 U5.6 U6.7 U7.1 U8.2 U9.3 U10.4 "
                     u"U11.5 "_s,
                     u"U12.6 U13.7 U14.1 U15.2 U16.3 U17.4 U18.5 U19.6 U20.7"_s, u"*END*"_s}));
}

// The head line and its CR LF count against the first element line; continuation lines start
// with an element and can reach 74 characters.
TEST(PadsWrite, WrapLimit)
{
    const QString label58 = u"L"_s.repeated(58);
    const QString label59 = u"L"_s.repeated(59);
    const QString label60 = u"L"_s.repeated(60);
    const QString firstLine = u"U1.1 U2.1 U3.1 U4.1 U5.1 U6.1 U7.1 U8.1 U9.1 U10.1 U11.1 "_s;
    const QString continuation = u"U12.1 U13.1 U14.1 U15.1 U16.1 U17.1 U18.1 U19.1 U20.1 U21.1 "
                                 u"U22.1 "_s;
    const struct {
        const char *what;
        std::pair<QString, QString> net; // label, elements
        QStringList lines;               // between "*NET*" and "*END*"
        QStringList items;               // the same, as listed
    } cases[] = {
        {"a label of 58 characters: the first element brings the buffer to 74, the next wraps",
         {label58, u"U1-1,U2-1"_s},
         {u"*SIGNAL* "_s + label58, u"U1.1 "_s, u"U2.1"_s},
         {u"*SIGNAL* "_s + label58 + u"\r\nU1.1 "_s, u"U2.1"_s}},
        {"a label of 59 characters: buffer 70 + 4 + 1 reaches 75, the head is written alone",
         {label59, u"U1-1,U2-1"_s},
         {u"*SIGNAL* "_s + label59, QString(), u"U1.1 U2.1"_s},
         {u"*SIGNAL* "_s + label59 + u"\r\n"_s, u"U1.1 U2.1"_s}},
        {"a label of 60 characters: head alone, then an empty line",
         {label60, u"U1-1,U2-1"_s},
         {u"*SIGNAL* "_s + label60, QString(), u"U1.1 U2.1"_s},
         {u"*SIGNAL* "_s + label60 + u"\r\n"_s, u"U1.1 U2.1"_s}},
        {"a continuation line of exactly 74 characters",
         {u"N"_s, firstPinsOfParts(1, 22) + u",CN100-10"_s},
         {u"*SIGNAL* N"_s, firstLine, continuation + u"CN100.10"_s},
         {u"*SIGNAL* N\r\n"_s + firstLine, continuation + u"CN100.10"_s}},
        {"a continuation line that would reach 75 characters",
         {u"N"_s, firstPinsOfParts(1, 22) + u",CN100-100"_s},
         {u"*SIGNAL* N"_s, firstLine, continuation, u"CN100.100"_s},
         {u"*SIGNAL* N\r\n"_s + firstLine, continuation, u"CN100.100"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Written run(PADS_WRITE, sourceNets({c.net}));
        EXPECT_EQ(run.result, StageResult::Ok);
        EXPECT_EQ(run.bytes(), cp932Lines(framed(c.lines)));
        EXPECT_EQ(run.display.list().lines, framed(c.items));
    }
}
