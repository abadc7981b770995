#include "gui_support.h"
#include "netconv/window/controls.h"

#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;

namespace
{

enum class Kind { List, Progress, Shape, Line, Label, Caption };

// The layout in twips: left, top, width and height, or for a line its two end points.
struct Place {
    const char *name;
    Kind kind;
    int a, b, c, d;
    const char16_t *text;
    Qt::Alignment horizontal;
};

const Place PLACES[] = {
    {"List1", Kind::List, 240, 180, 7815, 5100, u"", {}},
    {"Label16", Kind::Label, 2100, 5340, 2130, 210, u"", Qt::AlignLeft},
    {"Label21", Kind::Label, 4035, 5340, 1755, 195, u"", Qt::AlignLeft},
    {"Shape1", Kind::Shape, 540, 5580, 975, 375, u"", {}},
    {"Label2", Kind::Caption, 750, 5685, 915, 255, u"READ", Qt::AlignLeft},
    {"Line1", Kind::Line, 1500, 5760, 2400, 5760, u"", {}},
    {"Shape2", Kind::Shape, 2400, 5580, 1155, 375, u"", {}},
    {"Label3", Kind::Caption, 2550, 5685, 975, 375, u"CONVERT", Qt::AlignLeft},
    {"Line2", Kind::Line, 3540, 5760, 4500, 5760, u"", {}},
    {"Shape3", Kind::Shape, 4500, 5580, 1215, 375, u"", {}},
    {"Label4", Kind::Caption, 4800, 5670, 1035, 315, u"WRITE", Qt::AlignLeft},
    {"Line3", Kind::Line, 5700, 5760, 6660, 5760, u"", {}},
    {"Shape4", Kind::Shape, 6660, 5580, 1215, 375, u"", {}},
    {"Label5", Kind::Caption, 6795, 5670, 1155, 375, u"COMPLATE", Qt::AlignLeft},
    {"PB1", Kind::Progress, 510, 6030, 7425, 270, u"", {}},
    {"Label1", Kind::Label, 540, 6375, 7650, 345, u"", Qt::AlignLeft},
    {"Label13", Kind::Label, 5340, 6585, 1995, 195, u"Out-Ｆormat \u3000", Qt::AlignLeft},
    {"Label11", Kind::Label, 5400, 6810, 2880, 225, u"", Qt::AlignLeft},
    {"Label17", Kind::Label, 1725, 6930, 765, 180, u"READ", Qt::AlignLeft},
    {"Label18", Kind::Label, 2655, 6945, 600, 195, u"WRITE", Qt::AlignLeft},
    {"Label10", Kind::Label, 585, 7155, 1110, 315, u"NET_LABEL:", Qt::AlignLeft},
    {"Label6", Kind::Label, 1485, 7155, 705, 225, u"0", Qt::AlignRight},
    {"Line4", Kind::Line, 2340, 7200, 2520, 7200, u"", {}},
    {"Line5", Kind::Line, 2340, 7260, 2520, 7260, u"", {}},
    {"Line6", Kind::Line, 2460, 7140, 2400, 7320, u"", {}},
    {"Label8", Kind::Label, 2655, 7155, 675, 390, u"0", Qt::AlignLeft},
    {"Label14", Kind::Label, 3330, 7155, 4815, 180, u"", Qt::AlignLeft},
    {"Label12", Kind::Label, 1035, 7395, 495, 285, u"NODE:", Qt::AlignLeft},
    {"Label7", Kind::Label, 1515, 7410, 690, 240, u"0", Qt::AlignRight},
    {"Line7", Kind::Line, 2340, 7440, 2520, 7440, u"", {}},
    {"Line8", Kind::Line, 2340, 7500, 2520, 7500, u"", {}},
    {"Line9", Kind::Line, 2460, 7380, 2400, 7560, u"", {}},
    {"Label9", Kind::Label, 2655, 7410, 765, 240, u"0", Qt::AlignLeft},
    {"Label15", Kind::Label, 3330, 7395, 4830, 195, u"", Qt::AlignLeft},
    {"Label19", Kind::Label, 5070, 7425, 3150, 435, nullptr, Qt::AlignLeft},
};

int px(int twips)
{
    EXPECT_EQ(twips % 15, 0) << twips << " twips is no whole pixel";
    return twips / 15;
}

bool isMincho(const QFont &font)
{
    const QString family = QFontInfo(font).family();
    return QStringList{u"ＭＳ Ｐ明朝"_qs, u"MS PMincho"_qs, u"IPAPMincho"_qs,
                       u"Noto Serif CJK JP"_qs}
        .contains(family);
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

TEST(Form1, WindowAndElementsAtTheirPlacesWithTheirTexts)
{
    Window w;
    Form1 &form = *w.form;
    EXPECT_EQ(form.windowTitle(), u"EXP_VELDRIX  Ver1.0");
    EXPECT_EQ(form.size(), QSize(px(8325), px(7845)));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window must not be resizable";
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);

    for (const Place &e : PLACES) {
        SCOPED_TRACE(e.name);
        QWidget *widget = form.findChild<QWidget *>(QString::fromLatin1(e.name));
        ASSERT_NE(widget, nullptr);
        if (e.kind == Kind::Line) {
            auto *line = dynamic_cast<LineControl *>(widget);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->line(), QLine(px(e.a), px(e.b), px(e.c), px(e.d)));
            continue;
        }
        EXPECT_EQ(widget->geometry(), QRect(px(e.a), px(e.b), px(e.c), px(e.d)));
        switch (e.kind) {
        case Kind::List:
            ASSERT_NE(qobject_cast<QListView *>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QListView *>(widget)->model()->rowCount(), 0);
            EXPECT_TRUE(isMincho(widget->font()));
            break;
        case Kind::Progress: {
            auto *bar = qobject_cast<QProgressBar *>(widget);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->minimum(), 0);
            EXPECT_EQ(bar->maximum(), 100);
            EXPECT_EQ(bar->value(), 0);
            break;
        }
        case Kind::Shape:
            EXPECT_NE(dynamic_cast<ShapeControl *>(widget), nullptr);
            break;
        case Kind::Label:
        case Kind::Caption: {
            auto *label = qobject_cast<QLabel *>(widget);
            ASSERT_NE(label, nullptr);
            if (e.text) {
                EXPECT_EQ(label->text(), QString::fromUtf16(e.text));
            }
            EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, e.horizontal);
            EXPECT_EQ(label->autoFillBackground(), e.kind == Kind::Label)
                << "only the block captions are transparent";
            EXPECT_TRUE(isMincho(label->font())) << QFontInfo(label->font()).family().toStdString();
            EXPECT_EQ(label->font().pointSize(), 9);
            break;
        }
        case Kind::Line:
            break;
        }
    }

    // The credit names the product, and the caption of each block lies over its block.
    const QString credit = w.label("Label19")->text();
    EXPECT_TRUE(credit.startsWith(u" Exp_Veldrix1.0  "_qs)) << credit.toStdString();
    EXPECT_TRUE(credit.endsWith(u' '));
    EXPECT_GT(credit.trimmed().size(), QStringLiteral("Exp_Veldrix1.0").size());
    for (const auto &[caption, block] : {std::pair{"Label2", "Shape1"},
                                         {"Label3", "Shape2"},
                                         {"Label4", "Shape3"},
                                         {"Label5", "Shape4"}}) {
        const QWidget *above = form.findChild<QWidget *>(QString::fromLatin1(caption));
        const QWidget *below = form.findChild<QWidget *>(QString::fromLatin1(block));
        EXPECT_GT(form.children().indexOf(above), form.children().indexOf(below)) << caption;
    }
}

TEST(Form1, ShowsTheModelBeforeAndAfterTheTypicalRun)
{
    Window w;
    Form1 &form = *w.form;
    QImage before = form.grab().toImage();
    const QRect shape1 = form.findChild<QWidget *>(u"Shape1"_qs)->geometry();
    EXPECT_EQ(at(before, shape1.center().x(), shape1.center().y() - 8), QColor(Qt::white));
    EXPECT_EQ(at(before, shape1.left(), shape1.center().y()), QColor(Qt::black));
    const QColor background = at(before, 162, 482); // between the strokes of the net mark

    const QString SE = w.source(u"main.net"_qs, TYPICAL);
    auto data = fileDrag({SE});
    ASSERT_TRUE(dragAndDrop(form, centreOf(form, "List1"), *data).dropAccepted);
    ASSERT_TRUE(w.waitIdle());

    auto *list = form.findChild<QListView *>(u"List1"_qs);
    QStringList shown;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        shown.append(list->model()->index(i, 0).data().toString());
    EXPECT_EQ(shown, (QStringList{u"*PADS*"_qs, u"*NET*"_qs, u"*SIGNAL* GND  C1.2 U1.7"_qs,
                                  u"*SIGNAL* N2  C2.1 R1.1 U1.3 U2.1"_qs, u"*END*"_qs}));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(form.findChild<QProgressBar *>(u"PB1"_qs)->value(), 100);
    EXPECT_EQ(w.label("Label11")->text(), u"PADS");
    EXPECT_EQ(w.label("Label11")->font().pointSize(), 12);
    EXPECT_EQ(w.label("Label6")->text(), u"3");
    EXPECT_EQ(w.label("Label8")->text(), u"2");
    EXPECT_EQ(w.label("Label7")->text(), u"6");
    EXPECT_EQ(w.label("Label9")->text(), u"6");
    EXPECT_TRUE(w.label("Label14")->text().startsWith(u"<<NO MATCH>>"_qs));
    EXPECT_EQ(w.label("Label15")->text(), u"MATCH OK!");
    EXPECT_EQ(w.label("Label21")->text(), u"ラベル重複あり");
    EXPECT_EQ(w.label("Label21")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // What is painted: the blocks passed, the red not-equal mark, the blue equals sign.
    const QImage after = form.grab().toImage();
    for (const char *name : {"Shape1", "Shape2", "Shape3", "Shape4"}) {
        const QRect r = form.findChild<QWidget *>(QString::fromLatin1(name))->geometry();
        EXPECT_EQ(at(after, r.left() + 2, r.top() + 2), QColor(255, 255, 0)) << name;
        EXPECT_EQ(at(after, r.left(), r.center().y()), QColor(255, 0, 0)) << name;
    }
    EXPECT_EQ(at(after, 130, 384), QColor(255, 0, 0)) << "Line1";
    EXPECT_EQ(at(after, 160, 480), QColor(255, 0, 0)) << "Line4";
    EXPECT_EQ(at(after, 162, 482), QColor(255, 0, 0)) << "Line6 crosses the net mark";
    EXPECT_EQ(at(after, 160, 496), QColor(0, 0, 255)) << "Line7";
    EXPECT_EQ(at(after, 160, 500), QColor(0, 0, 255)) << "Line8";
    EXPECT_EQ(at(after, 162, 498), background) << "Line9 stays hidden";
}
