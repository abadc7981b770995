#include "gui_support.h"
#include "netconv/window/list1_view.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// The view's rows as it shows them.
QStringList shownRows(const QListView &list)
{
    QStringList rows;
    for (int i = 0; i < list.model()->rowCount(); ++i)
        rows.append(list.model()->index(i, 0).data().toString());
    return rows;
}

// How many pixels of the list's inside differ from its background.
int inkIn(QListView &list)
{
    const QImage image = list.viewport()->grab().toImage();
    const QColor base = list.palette().color(QPalette::Base);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y) != base;
    }
    return ink;
}

} // namespace

// The writer lists 103 lines: the view shows each of them as its row and the one selected is the
// last that LIST1_WRITE selected (the 99th), scrolled into view.
TEST(List1View, ShowsTheModelsLinesAndItsSelection)
{
    Window w;
    QStringList source{u"$NET"_s};
    for (int i = 1; i <= 100; ++i)
        source.append(u"N%1 ;U%1-1,R%1-1"_s.arg(i));
    source.append(u"$END"_s);
    ASSERT_TRUE(w.form->startRun(w.source(u"big.net"_s, source)));
    ASSERT_TRUE(w.waitIdle());

    auto *list = w.form->findChild<QListView *>(u"List1"_s);
    ASSERT_NE(list, nullptr);
    const ListState &model = w.form->converter().display().list();
    ASSERT_EQ(model.lines.size(), 103);
    QStringList expected;
    for (const QString &line : model.lines)
        expected.append(listRow(line));
    EXPECT_EQ(shownRows(*list), expected);
    EXPECT_EQ(model.selected, 98);
    EXPECT_EQ(list->currentIndex().row(), 98);
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 98);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));
}

// A line break inside a listed line (a PADS net head and its elements) shows as two spaces.
TEST(List1View, RowsShowLineBreaksAsTwoSpaces)
{
    EXPECT_EQ(listRow(u"*SIGNAL* GND\r\nC1.2 U1.7"_s), u"*SIGNAL* GND  C1.2 U1.7"_s);
    EXPECT_EQ(listRow(u"A\r\nB\r\nC"_s), u"A  B  C"_s);
    EXPECT_EQ(listRow(u"GND  ;U1-7"_s), u"GND  ;U1-7"_s);
}

// Until the first run the empty list shows a hint, inside the list only; the first run removes it.
TEST(List1View, HintsAtTheDropUntilTheFirstRun)
{
    Window w;
    auto *list = static_cast<List1View *>(w.form->findChild<QListView *>(u"List1"_s));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->hint().isEmpty());
    EXPECT_GT(inkIn(*list), 50) << "the hint is painted";

    const QImage withHint = w.form->grab().toImage();
    const QString hint = list->hint();
    list->setHint({});
    EXPECT_EQ(inkIn(*list), 0);
    const QImage without = w.form->grab().toImage();
    const QRect inside = list->geometry();
    int outsideDifferences = 0;
    for (int y = 0; y < withHint.height(); ++y) {
        for (int x = 0; x < withHint.width(); ++x)
            outsideDifferences +=
                !inside.contains(x, y) && withHint.pixel(x, y) != without.pixel(x, y);
    }
    EXPECT_EQ(outsideDifferences, 0) << "nothing but the list changes";
    list->setHint(hint);

    ASSERT_TRUE(w.form->startRun(w.source(u"a.net"_s, TYPICAL)));
    ASSERT_TRUE(w.waitIdle());
    EXPECT_TRUE(list->hint().isEmpty());

    // Emptied by a later run that fails before it lists anything, the list stays without it.
    ASSERT_TRUE(w.form->startRun(w.path(u"missing.net"_s)));
    ASSERT_TRUE(w.waitIdle());
    EXPECT_TRUE(list->hint().isEmpty());
}
