#include "gui_support.h"
#include "netconv/window/controls.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// The labels whose text never changes, with that text (the credit's is checked apart).
const struct {
    const char *name;
    QString text;
} FIXED_TEXTS[] = {
    {"Label2", u"READ"_s},
    {"Label3", u"CONVERT"_s},
    {"Label4", u"WRITE"_s},
    {"Label5", u"COMPLATE"_s},
    {"Label13", u"Out-Ｆormat \u3000"_s},
    {"Label17", u"READ"_s},
    {"Label18", u"WRITE"_s},
    {"Label10", u"NET_LABEL:"_s},
    {"Label12", u"NODE:"_s},
};

// The pairs of elements that the layout places over each other. Any other overlap hides part
// of an element.
const std::set<std::pair<QString, QString>> &placedOverEachOther()
{
    static const std::set<std::pair<QString, QString>> pairs = [] {
        const char *list[][2] = {
            // The captions lie over their blocks, two reach the connector or the bar beside.
            {"Shape1", "Label2"},
            {"Shape2", "Label3"},
            {"Shape3", "Label4"},
            {"Shape4", "Label5"},
            {"Line1", "Label2"},
            {"Line3", "Label4"},
            {"Label3", "PB1"},
            {"Label5", "PB1"},
            // The connectors meet their blocks.
            {"Shape1", "Line1"},
            {"Shape2", "Line1"},
            {"Shape2", "Line2"},
            {"Shape3", "Line2"},
            {"Shape3", "Line3"},
            {"Shape4", "Line3"},
            // The slanted stroke of each mark crosses its two parallel ones.
            {"Line4", "Line6"},
            {"Line5", "Line6"},
            {"Line7", "Line9"},
            {"Line8", "Line9"},
            // Opaque labels whose boxes reach into their neighbours.
            {"Label1", "Label13"},
            {"Label15", "Label19"},
            {"Label16", "Label21"},
            {"Label15", "Label9"},
            {"Label8", "Label9"},
            {"Label10", "Label6"},
            {"Label10", "Label7"},
            {"Label10", "Label12"},
            {"Label12", "Label7"}};
        std::set<std::pair<QString, QString>> set;
        for (const auto &p : list) {
            const QString a = QString::fromLatin1(p[0]);
            const QString b = QString::fromLatin1(p[1]);
            set.insert({qMin(a, b), qMax(a, b)});
        }
        return set;
    }();
    return pairs;
}

bool isMincho(const QFont &font)
{
    const QString family = QFontInfo(font).family();
    return QStringList{u"ＭＳ Ｐ明朝"_s, u"MS PMincho"_s, u"IPAPMincho"_s, u"Noto Serif CJK JP"_s}
        .contains(family);
}

// Where a label draws the visible part of its text (from the top of the capitals down to the
// baseline, which is what must show for the text to be read), in the window's coordinates.
QRect inkOf(const QLabel &label)
{
    const QFontMetrics metrics(label.font());
    const QSize size(metrics.horizontalAdvance(label.text()), metrics.ascent());
    const QRect box = label.contentsRect();
    QRect ink = QStyle::alignedRect(label.layoutDirection(), label.alignment(),
                                    QSize(size.width(), metrics.height()), box);
    ink.setHeight(size.height());
    return ink.translated(label.pos());
}

QColor pixelAt(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

TEST(Form1, FixedSizeWindowWithItsCaption)
{
    Window w;
    Form1 &form = *w.form;
    EXPECT_EQ(form.windowTitle(), u"EXP_VELDRIX  Ver1.0");
    EXPECT_EQ(form.size(), QSize(8325 / 15, 7845 / 15)); // the client area in twips
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window must not be resizable";
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
}

// Every element exists with its kind and lies inside the client area; a label's box may end
// past the edge, but never the part of its text that must be read.
TEST(Form1, EveryElementOfItsKindInsideTheClientArea)
{
    Window w;
    Form1 &form = *w.form;
    for (int i = 0; i < int(Element::Timer1); ++i) {
        const QString name = elementName(Element(i));
        SCOPED_TRACE(name.toStdString());
        QWidget *widget = form.findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(widget, nullptr);
        if (name.startsWith(u"Line"_s)) {
            auto *line = dynamic_cast<LineControl *>(widget);
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(form.rect().contains(line->line().p1()));
            EXPECT_TRUE(form.rect().contains(line->line().p2()));
        } else if (name.startsWith(u"Shape"_s)) {
            EXPECT_NE(dynamic_cast<ShapeControl *>(widget), nullptr);
        } else if (name == u"PB1") {
            auto *bar = qobject_cast<QProgressBar *>(widget);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->minimum(), 0);
            EXPECT_EQ(bar->maximum(), 100);
            EXPECT_EQ(bar->value(), 0);
        } else if (name == u"List1") {
            ASSERT_NE(qobject_cast<QListView *>(widget), nullptr);
            EXPECT_EQ(qobject_cast<QListView *>(widget)->model()->rowCount(), 0);
        } else {
            EXPECT_NE(qobject_cast<QLabel *>(widget), nullptr);
        }
        if (auto *label = qobject_cast<QLabel *>(widget))
            EXPECT_TRUE(form.rect().contains(inkOf(*label))) << inkOf(*label).bottom();
        else
            EXPECT_TRUE(form.rect().contains(widget->geometry()));
    }
}

// Each text element in the Mincho face at 9 points; the counters right-aligned, the rest left;
// only the block captions let their block show through.
TEST(Form1, FontsAndAlignment)
{
    Window w;
    Form1 &form = *w.form;
    EXPECT_TRUE(isMincho(form.findChild<QListView *>(u"List1"_s)->font()));
    EXPECT_EQ(form.findChild<QListView *>(u"List1"_s)->font().pointSize(), 9);
    const QStringList captions{u"Label2"_s, u"Label3"_s, u"Label4"_s, u"Label5"_s};
    const QList<QLabel *> labels =
        form.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(labels.size(), 20);
    for (const QLabel *label : labels) {
        const QString name = label->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(isMincho(label->font())) << QFontInfo(label->font()).family().toStdString();
        EXPECT_EQ(label->font().pointSize(), 9);
        const bool counter = name == u"Label6" || name == u"Label7";
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask,
                  counter ? Qt::AlignRight : Qt::AlignLeft);
        EXPECT_EQ(label->autoFillBackground(), !captions.contains(name));
    }
}

// A fixed text fits its label at the label's font, and nothing stacked above covers it.
TEST(Form1, FixedTextsAreReadable)
{
    Window w;
    Form1 &form = *w.form;
    const QObjectList stack = form.children();
    for (const auto &fixed : FIXED_TEXTS) {
        SCOPED_TRACE(fixed.name);
        const QLabel *label = w.label(fixed.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), fixed.text);
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_LE(metrics.ascent(), label->contentsRect().height());
        const QRect ink = inkOf(*label);
        EXPECT_TRUE(label->geometry().contains(ink));
        for (qsizetype i = stack.indexOf(label) + 1; i < stack.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(stack[i]);
            if (!above || dynamic_cast<const LineControl *>(above))
                continue; // a stroke covers no text
            const auto *aboveLabel = qobject_cast<const QLabel *>(above);
            if (aboveLabel && !aboveLabel->autoFillBackground())
                continue; // a transparent label shows what lies beneath
            EXPECT_FALSE(above->geometry().intersects(ink))
                << above->objectName().toStdString() << " covers the text";
        }
    }

    // The credit names the product, and its text shows in full.
    const QLabel *credit = w.label("Label19");
    EXPECT_TRUE(credit->text().startsWith(u" Exp_Veldrix1.0  "_s)) << credit->text().toStdString();
    EXPECT_TRUE(credit->text().endsWith(u' '));
    EXPECT_GT(credit->text().trimmed().size(), QStringLiteral("Exp_Veldrix1.0").size());
    EXPECT_LE(QFontMetrics(credit->font()).horizontalAdvance(credit->text()),
              credit->contentsRect().width());
}

// The block captions are drawn over their blocks, and their texts lie on them.
TEST(Form1, FlowDiagramCaptionsOnTheirBlocksJoinedLeftToRight)
{
    Window w;
    Form1 &form = *w.form;
    const char *captions[] = {"Label2", "Label3", "Label4", "Label5"};
    QList<QRect> blocks;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(captions[k]);
        const QWidget *block = form.findChild<QWidget *>(u"Shape%1"_s.arg(k + 1));
        const QLabel *caption = w.label(captions[k]);
        ASSERT_NE(block, nullptr);
        ASSERT_NE(caption, nullptr);
        EXPECT_GT(form.children().indexOf(caption), form.children().indexOf(block));
        EXPECT_TRUE(block->geometry().contains(inkOf(*caption)));
        blocks.append(block->geometry());
    }
    // Connector k runs level from block k's right edge to block k+1's left edge.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        auto *connector =
            dynamic_cast<LineControl *>(form.findChild<QWidget *>(u"Line%1"_s.arg(k + 1)));
        ASSERT_NE(connector, nullptr);
        const QLine line = connector->line();
        EXPECT_EQ(line.y1(), line.y2());
        EXPECT_TRUE(blocks[k].contains(line.p1()));
        EXPECT_EQ(line.x2(), blocks[k + 1].left());
        EXPECT_GT(line.y1(), blocks[k + 1].top());
        EXPECT_LT(line.y1(), blocks[k + 1].bottom());
    }
}

// No element covers part of another, except the pairs that the layout lays over each other.
TEST(Form1, NoOverlapsButThoseOfTheLayout)
{
    Window w;
    Form1 &form = *w.form;
    const QList<QWidget *> widgets =
        form.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    std::set<std::pair<QString, QString>> overlapping;
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        for (qsizetype j = i + 1; j < widgets.size(); ++j) {
            if (widgets[i]->geometry().intersects(widgets[j]->geometry())) {
                const QString a = widgets[i]->objectName();
                const QString b = widgets[j]->objectName();
                overlapping.insert({qMin(a, b), qMax(a, b)});
            }
        }
    }
    for (const auto &[a, b] : overlapping) {
        EXPECT_TRUE(placedOverEachOther().count({a, b}))
            << a.toStdString() << " and " << b.toStdString() << " overlap";
    }
    // The two comparison marks: two level strokes between the read and the written counter,
    // on the read counter's row, crossed by the slanted one.
    for (const auto &[read, written, first] :
         {std::tuple{"Label6", "Label8", 4}, std::tuple{"Label7", "Label9", 7}}) {
        SCOPED_TRACE(read);
        QLine strokes[3];
        for (int k = 0; k < 3; ++k) {
            auto *stroke =
                dynamic_cast<LineControl *>(form.findChild<QWidget *>(u"Line%1"_s.arg(first + k)));
            ASSERT_NE(stroke, nullptr);
            strokes[k] = stroke->line();
        }
        const QRect readBox = w.label(read)->geometry();
        const QRect writtenBox = w.label(written)->geometry();
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(strokes[k].y1(), strokes[k].y2());
            EXPECT_GT(qMin(strokes[k].x1(), strokes[k].x2()), readBox.right());
            EXPECT_LT(qMax(strokes[k].x1(), strokes[k].x2()), writtenBox.left());
            EXPECT_GE(strokes[k].y1(), readBox.top());
            EXPECT_LE(strokes[k].y1(), readBox.bottom());
        }
        EXPECT_LT(strokes[0].y1(), strokes[1].y1());
        EXPECT_LT(qMin(strokes[2].y1(), strokes[2].y2()), strokes[0].y1());
        EXPECT_GT(qMax(strokes[2].y1(), strokes[2].y2()), strokes[1].y1());
    }
}

TEST(Form1, ShowsTheModelBeforeAndAfterTheTypicalRun)
{
    Window w;
    Form1 &form = *w.form;
    QImage before = form.grab().toImage();
    const QRect shape1 = form.findChild<QWidget *>(u"Shape1"_s)->geometry();
    EXPECT_EQ(pixelAt(before, shape1.center().x(), shape1.center().y() - 8), QColor(Qt::white));
    EXPECT_EQ(pixelAt(before, shape1.left(), shape1.center().y()), QColor(Qt::black));
    const QColor background = pixelAt(before, 162, 482); // between the strokes of the net mark

    const QString SE = w.source(u"main.net"_s, TYPICAL);
    auto data = fileDrag({SE});
    ASSERT_TRUE(dragAndDrop(form, centreOf(form, "List1"), *data).dropAccepted);
    ASSERT_TRUE(w.waitIdle());

    auto *list = form.findChild<QListView *>(u"List1"_s);
    QStringList shown;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        shown.append(list->model()->index(i, 0).data().toString());
    EXPECT_EQ(shown, (QStringList{u"*PADS*"_s, u"*NET*"_s, u"*SIGNAL* GND  C1.2 U1.7"_s,
                                  u"*SIGNAL* N2  C2.1 R1.1 U1.3 U2.1"_s, u"*END*"_s}));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(form.findChild<QProgressBar *>(u"PB1"_s)->value(), 100);
    EXPECT_EQ(w.label("Label11")->text(), u"PADS");
    EXPECT_EQ(w.label("Label11")->font().pointSize(), 12);
    EXPECT_EQ(w.label("Label6")->text(), u"3");
    EXPECT_EQ(w.label("Label8")->text(), u"2");
    EXPECT_EQ(w.label("Label7")->text(), u"6");
    EXPECT_EQ(w.label("Label9")->text(), u"6");
    EXPECT_TRUE(w.label("Label14")->text().startsWith(u"<<NO MATCH>>"_s));
    EXPECT_EQ(w.label("Label15")->text(), u"MATCH OK!");
    EXPECT_EQ(w.label("Label21")->text(), u"ラベル重複あり");
    EXPECT_EQ(w.label("Label21")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // What is painted: the blocks passed, the red not-equal mark, the blue equals sign.
    const QImage after = form.grab().toImage();
    for (const char *name : {"Shape1", "Shape2", "Shape3", "Shape4"}) {
        const QRect r = form.findChild<QWidget *>(QString::fromLatin1(name))->geometry();
        EXPECT_EQ(pixelAt(after, r.left() + 2, r.top() + 2), QColor(255, 255, 0)) << name;
        EXPECT_EQ(pixelAt(after, r.left(), r.center().y()), QColor(255, 0, 0)) << name;
    }
    EXPECT_EQ(pixelAt(after, 130, 384), QColor(255, 0, 0)) << "Line1";
    EXPECT_EQ(pixelAt(after, 160, 480), QColor(255, 0, 0)) << "Line4";
    EXPECT_EQ(pixelAt(after, 162, 482), QColor(255, 0, 0)) << "Line6 crosses the net mark";
    EXPECT_EQ(pixelAt(after, 160, 496), QColor(0, 0, 255)) << "Line7";
    EXPECT_EQ(pixelAt(after, 160, 500), QColor(0, 0, 255)) << "Line8";
    EXPECT_EQ(pixelAt(after, 162, 498), background) << "Line9 stays hidden";
}

// The texts a run sets show whole on one line inside their labels, in the Mincho face the
// package installs: the count check's long warning by its letters set closer, and a written
// file in a deep Japanese folder with the middle of its path elided, its beginning and file name
// kept and the whole path in the tool tip, on its one line above "Out-Format".
TEST(Form1, RunTextsStayWholeAndReadableInsideTheirLabels)
{
    Window w;
    Form1 &form = *w.form;
    const QString folder = w.path(u"基板設計データ/試作第二版の回路図と部品表/"
                                  u"ネットリスト出力と確認用の資料一式/最終版"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString SE = folder + u"/main.net"_s;
    writeBytes(SE, cp932Lines(TYPICAL));
    ASSERT_TRUE(form.startRun(SE));
    ASSERT_TRUE(w.waitSettled());

    const netconv::Display &d = form.converter().display();
    const QLabel *status = w.label("Label1");
    for (const Element element : LABEL_ELEMENTS) {
        const QLabel *label = w.label(elementName(element).toLatin1().constData());
        SCOPED_TRACE(label->objectName().toStdString());
        const QFontMetrics metrics(label->font());
        EXPECT_TRUE(isMincho(label->font())) << QFontInfo(label->font()).family().toStdString();
        EXPECT_FALSE(label->text().contains(u'\n'));
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_LE(metrics.ascent(), label->contentsRect().height());
        EXPECT_GE(label->font().pointSize(), 7);
        if (label != status) {
            EXPECT_EQ(label->text(), d.label(element).text);
        }
    }

    const QLabel *check = w.label("Label14");
    EXPECT_EQ(check->text(), u"<<NO MATCH>>未結線、複数行で同じラベルがある可能性あり"_s);

    const QString written = notice(QDir::toNativeSeparators(folder + u"/main-PADS.NET"_s));
    ASSERT_EQ(d.label(Element::Label1).text, written);
    const QString shown = status->text();
    EXPECT_NE(shown, written);
    EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(written.left(4))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"main-PADS.NETに書き込みました"_s)) << shown.toStdString();
    EXPECT_EQ(status->toolTip(), written);
    EXPECT_EQ(status->font().pointSize(), 9);
    EXPECT_FALSE(inkOf(*status).intersects(w.label("Label13")->geometry()));
}

// The path the program was started with is converted once the window shows, not before: the
// run's boxes then open over the window where the desktop placed it.
TEST(Form1, TheStartupRunWaitsForTheWindowToShow)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString SE = dir.filePath(u"main.net"_s);
    writeBytes(SE, cp932Lines(TYPICAL));
    Form1 form(formatForProgram(u"PADS_Net"_s));
    form.timer1().setInterval(10);
    Dialogs dialogs;
    dialogs.install(form);
    form.Form_Load();
    form.startRunOnceShown(SE);
    QTest::qWait(300);
    EXPECT_FALSE(form.busy());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"main-PADS.NET"_s)));

    form.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(dir.filePath(u"main-PADS.NET"_s)); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.busy(); }, 20000));
    EXPECT_FALSE(dialogs.shown.isEmpty());
}
