#include "gui_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// How one message box looked once it was shown.
struct Seen {
    QString text;
    bool fitsScreen = false;
    bool buttonShown = false;
    bool labelShown = false;
    QString areaText; // the lines of the scrolling list that shows the text; empty without one
    bool scrolls = false;
};

} // namespace

// The list of long labels of a large board would make a box taller than the screen: it shows in
// a box that fits, with its text scrolling and its button in view. A short text keeps its label.
TEST(MessageBox, LongTextsScrollInABoxThatFitsTheScreen)
{
    Window w;
    auto seen = std::make_shared<QList<Seen>>();
    w.dialogs.during = [seen](QMessageBox &box) {
        QTimer::singleShot(0, &box, [seen, &box] {
            Seen s;
            s.text = box.text();
            const QRect screen = box.screen()->availableGeometry();
            s.fitsScreen = box.frameGeometry().height() <= screen.height();
            QAbstractButton *button = box.buttons().constFirst();
            s.buttonShown =
                button->isVisible() &&
                box.rect().contains(QRect(button->mapTo(&box, QPoint()), button->size()));
            s.labelShown = box.findChild<QLabel *>(u"qt_msgbox_label"_s)->isVisible();
            if (auto *area = box.findChild<QListView *>()) {
                QStringList rows;
                for (int i = 0; i < area->model()->rowCount(); ++i)
                    rows.append(area->model()->index(i, 0).data().toString());
                s.areaText = rows.join(u'\n') + u'\n';
                s.scrolls = area->isVisible() && area->verticalScrollBar()->maximum() > 0;
            }
            seen->append(s);
        });
    };

    QStringList source{u"$NET"_s};
    for (int i = 1; i <= 300; ++i)
        source.append(u"A_VERY_LONG_NET_LABEL_%1 ;U%1-1,R%1-1"_s.arg(i));
    source.append(u"N1 ;U1-2"_s);
    source.append(u"N1 ;U1-3"_s);
    source.append(u"$END"_s);
    ASSERT_TRUE(w.form->startRun(w.source(u"long.net"_s, source)));
    ASSERT_TRUE(w.waitIdle());

    // The boxes and their texts are those of the engine, in its order.
    ASSERT_EQ(seen->size(), w.dialogs.shown.size());
    ASSERT_GE(seen->size(), 2);
    for (qsizetype i = 0; i < seen->size(); ++i)
        EXPECT_EQ(seen->at(i).text, w.dialogs.shown.at(i).text);

    const Seen &longLabels = seen->first();
    EXPECT_TRUE(longLabels.text.contains(u"A_VERY_LONG_NET_LABEL_300\n"_s));
    EXPECT_TRUE(longLabels.fitsScreen);
    EXPECT_TRUE(longLabels.buttonShown);
    EXPECT_FALSE(longLabels.labelShown);
    EXPECT_EQ(longLabels.areaText, longLabels.text);
    EXPECT_TRUE(longLabels.scrolls);

    const Seen &shortOne = seen->at(1);
    EXPECT_TRUE(shortOne.labelShown);
    EXPECT_TRUE(shortOne.areaText.isEmpty());
    EXPECT_TRUE(shortOne.buttonShown);
}

// Every box of a run opens centred on the window, wherever the window is (the question, and a
// box of a long text too), and on the screen: a box too tall to be centred keeps to its edge.
TEST(MessageBox, OpensCentredOnTheWindow)
{
    Window w;
    w.form->move(300, 160);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form->pos() == QPoint(300, 160); }));
    auto frames = std::make_shared<QList<QRect>>();
    w.dialogs.during = [frames](QMessageBox &box) {
        QTimer::singleShot(0, &box, [frames, &box] { frames->append(box.frameGeometry()); });
    };
    QStringList source{u"$NET"_s};
    for (int i = 1; i <= 300; ++i)
        source.append(u"A_VERY_LONG_NET_LABEL_%1 ;U%1-1,R%1-1"_s.arg(i));
    source.append(u"GND&1 ;U1-2"_s);
    source.append(u"GND&2 ;U1-3"_s);
    source.append(u"$END"_s);
    ASSERT_TRUE(w.form->startRun(w.source(u"long.net"_s, source)));
    ASSERT_TRUE(w.waitIdle());
    ASSERT_EQ(frames->size(), 4);
    EXPECT_TRUE(w.dialogs.shown.constFirst().buttons & QMessageBox::Yes) << "no question asked";

    const QPoint centre = w.form->frameGeometry().center();
    const QRect screen = w.form->screen()->availableGeometry();
    for (qsizetype i = 0; i < frames->size(); ++i) {
        const QRect frame = frames->at(i);
        SCOPED_TRACE(w.dialogs.shown.at(i).text.left(20).toStdString());
        EXPECT_TRUE(screen.contains(frame));
        EXPECT_LE(qAbs(frame.center().x() - centre.x()), 1);
        const bool atAnEdge = frame.top() == screen.top() || frame.bottom() == screen.bottom();
        EXPECT_TRUE(qAbs(frame.center().y() - centre.y()) <= 1 || atAnEdge)
            << frame.center().y() << " against " << centre.y();
    }
}
