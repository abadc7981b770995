#include "netconv/display/display.h"
#include "support/test_host.h"

#include <gtest/gtest.h>
#include <limits>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

TEST(Display, PbDisp)
{
    const struct {
        qint64 i, max;
        int value;
    } cases[] = {{0, 0, 100}, {5, 10, 92}, {10, 10, 100},      {0, 10, 85},
                 {1, 3, 90},  {2, 3, 95},  {70000, 100000, 95}};
    for (const auto &c : cases) {
        TestHost host;
        Display display(host);
        display.PB_DISP(c.i, c.max);
        EXPECT_EQ(display.progress(), c.value) << c.i << "/" << c.max;
    }
}

namespace
{

// A host like the command line's, which never shows the list.
class ListlessHost : public TestHost
{
public:
    bool keepsListLines() const override { return false; }
};

// The command line's host without a trace or a progress line: it reads no change.
class BlindHost : public ListlessHost
{
public:
    bool watchesChanges() const override { return false; }
};

} // namespace

// The selection follows the count of lines, whether or not the host lets the model keep them or
// watches them at all.
TEST(Display, List1WriteSelectsEveryFiftiethButOne)
{
    TestHost keeping;
    ListlessHost listless;
    BlindHost blind;
    Display blindDisplay(blind);
    for (int n = 1; n <= 100; ++n)
        blindDisplay.LIST1_WRITE(QString::number(n));
    EXPECT_EQ(blindDisplay.list().selected, 98);
    EXPECT_EQ(blindDisplay.list().count, 100);
    EXPECT_TRUE(blindDisplay.list().lines.isEmpty());
    EXPECT_TRUE(blind.trace().isEmpty());
    for (TestHost *host : {&keeping, static_cast<TestHost *>(&listless)}) {
        const bool keeps = host == &keeping;
        SCOPED_TRACE(keeps);
        Display display(*host);
        for (int n = 1; n <= 100; ++n) {
            display.LIST1_WRITE(QString::number(n));
            if (n == 49 || n == 50) {
                EXPECT_EQ(display.list().selected, 48);
            }
        }
        EXPECT_EQ(display.list().selected, 98);
        EXPECT_EQ(display.list().count, 100);
        EXPECT_EQ(display.list().lines.size(), keeps ? 100 : 0);
        EXPECT_EQ(traceOnly(host->trace(), {u"List1.select"_s}),
                  (QStringList{u"List1.select=48"_s, u"List1.select=98"_s}));
        EXPECT_EQ(traceOnly(host->trace(), {u"List1.add"_s}).size(), 100);
        display.clearList();
        EXPECT_EQ(display.list().count, 0);
    }
    EXPECT_EQ(keeping.trace(), listless.trace());
}

TEST(Display, DecimalTextWritesCountsAsQtDoes)
{
    for (const qint64 value :
         {qint64(0), qint64(7), qint64(10), qint64(99), qint64(100), qint64(32767),
          qint64(1234567890123), qint64(-1), qint64(-45), std::numeric_limits<qint64>::max(),
          std::numeric_limits<qint64>::min()}) {
        EXPECT_EQ(decimalText(value), QString::number(value)) << value;
    }
}

namespace
{

// Keeps every change as the host was told it, value included.
class ChangeHost : public TestHost
{
public:
    QList<Change> changes;

    void changed(const Change &change) override
    {
        changes.append(change);
        TestHost::changed(change);
    }
};

} // namespace

// A count is written into the label's own text; what it shows and tells the host is what setText
// with its decimal text would, and texts handed out before keep their values.
TEST(Display, SetNumberIsSetTextOfTheDecimalText)
{
    const qint64 values[] = {0,
                             7,
                             12345,
                             -3,
                             std::numeric_limits<qint64>::max(),
                             7,
                             std::numeric_limits<qint64>::min(),
                             1234567890123,
                             0};
    ChangeHost numberHost;
    ChangeHost textHost;
    Display byNumber(numberHost);
    Display byText(textHost);
    // Label6 to Label9 start from the literal "0", the others from no text.
    byNumber.EQ_MARK_DIS();
    byText.EQ_MARK_DIS();
    const qsizetype before = numberHost.changes.size();
    for (const Element label : LABEL_ELEMENTS) {
        SCOPED_TRACE(elementName(label).toStdString());
        for (const qint64 value : values) {
            // The same text in the other display is a text apart from this one.
            const QString held = byNumber.label(label).text;
            const QString was = byText.label(label).text;
            byNumber.setNumber(label, value);
            byText.setText(label, decimalText(value));
            EXPECT_EQ(byNumber.label(label).text, QString::number(value));
            EXPECT_EQ(held, was);
        }
    }
    ASSERT_EQ(numberHost.changes.size(), textHost.changes.size());
    ASSERT_EQ(numberHost.changes.size() - before,
              qsizetype(LABEL_ELEMENTS.size() * std::size(values)));
    for (qsizetype i = 0; i < numberHost.changes.size(); ++i) {
        const Change &n = numberHost.changes[i];
        const Change &t = textHost.changes[i];
        EXPECT_EQ(n.element, t.element) << i;
        EXPECT_EQ(n.property, t.property) << i;
        // The values the host kept stay what it was told, though the label's text is reused.
        EXPECT_EQ(n.value, t.value) << i;
    }
}

// A host that reads no change is told none, and the model holds the same state.
TEST(Display, AHostThatWatchesNothingIsToldNothing)
{
    TestHost watching;
    BlindHost blind;
    Display seen(watching);
    Display unseen(blind);
    for (Display *display : {&seen, &unseen}) {
        display->EQ_MARK_DIS();
        display->BLOCK2_PASS();
        display->NET_WARNING();
        display->setTextColor(Element::Label21, Color::Red);
        display->setText(Element::Label21, u"note"_s);
        display->LABEL8_WRITE(1234);
        // A count, then a text over it, then a count over a coloured label.
        display->setNumber(Element::Label9, 77);
        display->setText(Element::Label9, u"x"_s);
        display->setNumber(Element::Label7, 5);
        display->setTextColor(Element::Label7, Color::Red);
        display->setNumber(Element::Label7, 123456);
        display->PB_DISP(5, 10);
        display->setTextColor(Element::List1, Color::Blue);
    }
    EXPECT_FALSE(watching.trace().isEmpty());
    EXPECT_TRUE(blind.trace().isEmpty());
    for (Element e : LABEL_ELEMENTS) {
        EXPECT_EQ(unseen.label(e).text, seen.label(e).text);
        EXPECT_EQ(unseen.label(e).color, seen.label(e).color);
    }
    for (Element e : SHAPE_ELEMENTS) {
        EXPECT_EQ(unseen.shape(e).fill, seen.shape(e).fill);
        EXPECT_EQ(unseen.shape(e).border, seen.shape(e).border);
    }
    for (Element e : LINE_ELEMENTS) {
        EXPECT_EQ(unseen.line(e).visible, seen.line(e).visible);
        EXPECT_EQ(unseen.line(e).color, seen.line(e).color);
    }
    EXPECT_EQ(unseen.progress(), 92);
    EXPECT_EQ(unseen.label(Element::Label8).text, u"1234");
    EXPECT_EQ(unseen.label(Element::Label9).text, u"x");
    EXPECT_EQ(unseen.label(Element::Label7).text, u"123456");
    EXPECT_EQ(unseen.label(Element::Label7).color, Color::Red);
    EXPECT_EQ(unseen.list().color, Color::Blue);
}

TEST(Display, EqMarkDisClearsTextsButKeepsColours)
{
    TestHost host;
    Display display(host);
    display.setTextColor(Element::Label16, Color::Red);
    display.setText(Element::Label16, u"note"_s);
    display.setTextColor(Element::Label21, Color::Red);
    display.NET_WARNING();
    display.EQ_MARK_DIS();
    EXPECT_EQ(display.label(Element::Label16).color, Color::Red);
    EXPECT_EQ(display.label(Element::Label21).color, Color::Red);
    EXPECT_EQ(display.label(Element::Label16).text, QString());
    for (Element e : {Element::Label6, Element::Label7, Element::Label8, Element::Label9})
        EXPECT_EQ(display.label(e).text, u"0");
    for (int i = int(Element::Line4); i <= int(Element::Line9); ++i)
        EXPECT_FALSE(display.line(Element(i)).visible);
}

TEST(Display, BlocksAndMarks)
{
    TestHost host;
    Display display(host);
    display.BLOCK_DISP_INIT();
    display.BLOCK3_PASS();
    EXPECT_EQ(display.shape(Element::Shape3).fill, Color::Yellow);
    EXPECT_EQ(display.shape(Element::Shape3).border, Color::Red);
    EXPECT_EQ(display.line(Element::Line2).color, Color::Red);
    EXPECT_EQ(display.shape(Element::Shape2).fill, Color::White);
    EXPECT_EQ(display.line(Element::Line1).color, Color::Black);

    display.NODE_WARNING();
    display.NODE_OK();
    EXPECT_TRUE(display.line(Element::Line7).visible);
    EXPECT_EQ(display.line(Element::Line8).color, Color::Blue);
    EXPECT_FALSE(display.line(Element::Line9).visible);
    EXPECT_EQ(host.trace().mid(host.trace().size() - 5),
              (QStringList{u"Line7.visible=true"_s, u"Line7.color=blue"_s, u"Line8.visible=true"_s,
                           u"Line8.color=blue"_s, u"Line9.visible=false"_s}));
}

// Each element keeps its own state, apart from every other element of its kind.
TEST(Display, EveryElementHasItsOwnState)
{
    TestHost host;
    Display display(host);
    for (Element e : LABEL_ELEMENTS)
        display.setText(e, elementName(e));
    for (Element e : SHAPE_ELEMENTS)
        display.setFill(e, e == Element::Shape2 ? Color::Blue : Color::Red);
    for (Element e : LINE_ELEMENTS)
        display.setLineVisible(e, e != Element::Line5);
    for (Element e : LABEL_ELEMENTS)
        EXPECT_EQ(display.label(e).text, elementName(e));
    for (Element e : SHAPE_ELEMENTS)
        EXPECT_EQ(display.shape(e).fill, e == Element::Shape2 ? Color::Blue : Color::Red);
    for (Element e : LINE_ELEMENTS)
        EXPECT_EQ(display.line(e).visible, e != Element::Line5) << elementName(e).toStdString();
}

// An element of the wrong kind stops the program with its name, in release builds as well,
// instead of reaching outside the table of its kind.
TEST(DisplayDeathTest, AnElementOfTheWrongKindStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestHost host;
    Display display(host);
    EXPECT_DEATH(display.setText(Element::Line4, u"x"_s), "Line4 is not a label");
    EXPECT_DEATH(display.label(Element::List1), "List1 is not a label");
    EXPECT_DEATH(display.setTextColor(Element::Shape1, Color::Red), "Shape1 is not a label");
    EXPECT_DEATH(display.setFontSize(Element::PB1, 12), "PB1 is not a label");
    EXPECT_DEATH(display.setFill(Element::Label1, Color::Red), "Label1 is not a shape");
    EXPECT_DEATH(display.setBorder(Element::Line1, Color::Red), "Line1 is not a shape");
    EXPECT_DEATH(display.shape(Element::Timer1), "Timer1 is not a shape");
    EXPECT_DEATH(display.setLineColor(Element::Shape4, Color::Red), "Shape4 is not a line");
    EXPECT_DEATH(display.setLineVisible(Element::Label21, true), "Label21 is not a line");
    EXPECT_DEATH(display.line(Element::List1), "List1 is not a line");
    EXPECT_DEATH(elementName(Element(ELEMENT_COUNT)), "no element 26");
}

TEST(Trace, EscapesBackslashAndLineBreaks)
{
    TestHost host;
    Display display(host);
    display.setText(Element::Label1, u"C:\\pcb\r\nx\ry"_s);
    display.message(u"a\\b\r\n"_s);
    display.beep(400, 500);
    display.wait(10);
    display.clearList();
    EXPECT_EQ(host.trace(),
              (QStringList{u"Label1.text=C:\\\\pcb\\r\\nx\\ry"_s, u"!message a\\\\b\\r\\n"_s,
                           u"!beep 400 500"_s, u"!wait 10"_s, u"List1.clear"_s}));
    host.answers = {Answer::No};
    EXPECT_EQ(display.question(u"q?"_s), Answer::No);
    EXPECT_EQ(host.trace().last(), u"!question q? -> no");
    EXPECT_EQ(host.messages(), (QStringList{u"a\\b\r\n"_s, u"q?"_s}));
}

TEST(RecordingHost, KeepsTheLatestMessagesItIsAskedFor)
{
    class Host : public RecordingHost
    {
    public:
        using RecordingHost::RecordingHost;

    protected:
        Answer answer(const QString &) override { return Answer::Yes; }
    };
    const QStringList texts = {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    for (const auto &[kept, expected] :
         {std::pair(qsizetype(-1), texts), std::pair(qsizetype(2), QStringList{u"c"_s, u"d"_s}),
          std::pair(qsizetype(0), QStringList())}) {
        Host host(true, kept);
        host.message(texts[0]);
        host.message(texts[1]);
        EXPECT_EQ(host.question(texts[2]), Answer::Yes);
        host.message(texts[3]);
        EXPECT_EQ(host.messages(), expected) << kept;
        // The trace shows every message whatever is kept.
        EXPECT_EQ(host.trace().size(), 4) << kept;
    }
}
