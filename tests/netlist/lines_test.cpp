#include "netconv/netlist/lines.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace Qt::StringLiterals;

// A text splits at CR LF, lone CR and lone LF, keeps its empty lines but has none after a final
// line end; removing the empty ones keeps the others' order.
TEST(LineTable, SplitsAtEveryLineEnd)
{
    const struct {
        QString text;
        QStringList lines;
        QStringList nonEmpty;
    } cases[] = {
        {QString(), {}, {}},
        {u"A"_s, {u"A"_s}, {u"A"_s}},
        {u"A\r\nB\rC\nD"_s, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {u"A\r\n\r\n\n\rB\r\n"_s, {u"A"_s, u""_s, u""_s, u""_s, u"B"_s}, {u"A"_s, u"B"_s}},
        {u"\r\r\n"_s, {u""_s, u""_s}, {}},
    };
    for (const auto &c : cases) {
        LineTable table = LineTable::split(c.text);
        EXPECT_EQ(table, c.lines) << c.text.toStdString();
        EXPECT_EQ(table.toStringList(), c.lines);
        table.removeEmpty();
        EXPECT_EQ(table, c.nonEmpty) << c.text.toStdString();
    }
}

// A shorter line written over one leaves the others as they were, and lines held apart read the
// same as a split text.
TEST(LineTable, ReplacesALineInPlace)
{
    LineTable table(QStringList{u"GND;U1-1"_s, u"$NET VCC;U2-1"_s, u"U3-1"_s});
    table.replace(1, u"VCC;U2-1");
    EXPECT_EQ(table, (QStringList{u"GND;U1-1"_s, u"VCC;U2-1"_s, u"U3-1"_s}));
    EXPECT_EQ(table.start(2) - table.start(1), 14);
    EXPECT_FALSE(table == (QStringList{u"GND;U1-1"_s, u"VCC;U2-1"_s}));
    const QString text = table.takeText();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(text.startsWith(u"GND;U1-1"));
}
