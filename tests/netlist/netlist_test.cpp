/*
 * Checks how a list of net elements is read from text, reordered, grown and compared, and how CR
 * LF line ends become LF. The list tests build a NodeList from a short text, change it, and read
 * it back as elements, which show where the dash split, or as texts, which show what was written.
 * The expected side comes from splitText and sourceElement, from lists written by hand, or from
 * lists extended in step. Several lists may stand on one text or one block of places, so tests
 * that change a list also look at its copies and neighbours.
 */
#include "netconv/netlist/netlist.h"
#include "support/buffer_end.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace netconv;
using namespace Qt::StringLiterals;

TEST(WithLfLineEnds, OnlyCrLfPairsBecomeLf)
{
    // In the second row the first CR has no LF behind it and stays, the CR LF after it becomes one
    // LF, and the last LF and CR stand alone and stay: five units become four.
    const std::pair<QString, QString> cases[] = {
        {u"a\r\nb\r\n"_s, u"a\nb\n"_s},
        {u"\r\r\n\n\r"_s, u"\r\n\n\r"_s},
        {u"no breaks"_s, u"no breaks"_s},
        {QString(), QString()},
        {u"\r\n"_s, u"\n"_s},
        {u"ラベル\r\n\r\nX\r"_s, u"ラベル\n\nX\r"_s},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(withLfLineEnds(text), expected);
    // A long text mixes both kinds: labels 0, 3, 6 and so on end in a lone CR, the others in CR
    // LF. QString::replace gives the expected text by another way.
    QString many;
    for (int i = 0; i < 2000; ++i)
        many += u"LABEL_"_s + QString::number(i) + (i % 3 ? CRLF : u"\r"_s);
    EXPECT_EQ(withLfLineEnds(many), QString(many).replace(CRLF, u"\n"_s));
}

namespace
{

// Reads the list out as plain elements, which compare with a list written by hand and tell a
// malformed element from one whose pin is merely empty; their texts alone may not.
QList<NetElement> elementsOf(const NodeList &nodes)
{
    QList<NetElement> elements;
    for (const ElementView view : nodes)
        elements.append(view.toElement());
    return elements;
}

// Reads the texts out as strings of their own, which stay valid when the list's text later moves.
// On the way it checks that at(i) and textAt(i) agree in length and content, so each test that
// calls it checks this too.
QStringList textsOf(const NodeList &nodes)
{
    QStringList texts;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes.at(i).textSize(), nodes.textAt(i).size());
        EXPECT_EQ(nodes.at(i).text(), nodes.textAt(i));
        texts.append(nodes.textAt(i).toString());
    }
    return texts;
}

// Takes the list by value and returns the changed copy, so that a const list can be used in
// another order within an expression and stays as it was.
NodeList reordered(NodeList nodes, qsizetype first, const std::vector<qsizetype> &order)
{
    nodes.reorder(first, order);
    return nodes;
}

// What an empty piece gives: it has no dash and is therefore malformed, unlike the piece "-",
// whose reference and pin are empty as well.
const NetElement BAD_EMPTY{QString(), QString(), true};

} // namespace

TEST(NodeList, SourceTextSplitsAtEveryCommaThenAtTheFirstDash)
{
    // An empty text holds no elements, but a text with n commas holds n + 1, so "," gives two. The
    // first dash splits: "U1-A-3" is U1 with pin A-3, "U1-" has an empty pin, and "U1" without a
    // dash keeps its text as the reference and is malformed.
    const struct {
        QString text;
        QList<NetElement> elements;
    } cases[] = {
        {u""_s, {}},
        {u"U1-1"_s, {{u"U1"_s, u"1"_s}}},
        {u"U1-A-3,-5,U1-,U1,-"_s,
         {{u"U1"_s, u"A-3"_s},
          {QString(), u"5"_s},
          {u"U1"_s, QString()},
          {u"U1"_s, QString(), true},
          {QString(), QString()}}},
        {u","_s, {BAD_EMPTY, BAD_EMPTY}},
        {u"U1-1,,U2-1,"_s, {{u"U1"_s, u"1"_s}, BAD_EMPTY, {u"U2"_s, u"1"_s}, BAD_EMPTY}},
        {u",ラベル-ピン"_s, {BAD_EMPTY, {u"ラベル"_s, u"ピン"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QStringList pieces = splitText(c.text, u',');
        const NodeList nodes = sourceElements(c.text);
        EXPECT_EQ(elementsOf(nodes), c.elements);
        EXPECT_EQ(textsOf(nodes), pieces);
        EXPECT_EQ(sourceText(nodes), c.text);
        // The expectations above do not stop the test when the sizes differ, so the loop stays
        // within the shorter of the two lists.
        for (qsizetype i = 0; i < pieces.size() && i < nodes.size(); ++i)
            EXPECT_EQ(nodes[i].toElement(), sourceElement(pieces[i]));

        // Appended behind elements already there, the places count from the end of their text.
        NodeList behind{{u"X"_s, u"9"_s}, {u"BAD"_s, QString(), true}};
        // The second element is malformed and has no dash, so the appended text starts behind an
        // element whose end cannot be told from a pin.
        behind.appendSourceText(c.text);
        EXPECT_EQ(elementsOf(behind),
                  QList<NetElement>({{u"X"_s, u"9"_s}, {u"BAD"_s, QString(), true}}) + c.elements);
        EXPECT_EQ(textsOf(behind), QStringList({u"X-9"_s, u"BAD"_s}) + pieces);
    }
}

// Long element texts are split sixteen units at a time: wherever a "," or a first, second or
// missing "-" falls against them, each element is its piece split alone.
TEST(NodeList, LongSourceTextsSplitAsEachPieceAlone)
{
    // Twenty shifts are more than the sixteen units of one step, so each comma and dash passes
    // through every place in a step.
    for (int shift = 0; shift < 20; ++shift) {
        QString text(shift, u'x');
        for (int k = 0; k < 40; ++k) {
            // The lengths run from 0 to 18 for references and from 0 to 22 for pins, so a piece
            // may be empty, lie within one step or reach over several. With shift 0, k = 1 gives
            // seven R and five 9: "RRRRRRR-99999-99999", whose pin is "99999-99999".
            const QString reference = QString((k * 7 + shift) % 19, u'R');
            const QString pin = QString((k * 5) % 23, u'9');
            text += k % 6 == 0   ? reference
                    : k % 6 == 1 ? reference + u"-"_s + pin + u"-"_s + pin
                    : k % 6 == 2 ? u"-"_s + pin
                                 : reference + u"-"_s + pin;
            // The last piece gets no comma, so no empty piece follows it. The doubled comma after
            // k = 4, 13, 22 and 31 puts an empty piece between two others, which makes 44 pieces
            // from the 40 rounds.
            if (k + 1 < 40)
                text += k % 9 == 4 ? u",,"_s : u","_s;
        }
        SCOPED_TRACE(text.toStdString());
        const QStringList pieces = splitText(text, u',');
        const NodeList nodes = sourceElements(text);
        // The loop below indexes the list by the pieces, so a wrong size must end the test here.
        ASSERT_EQ(nodes.size(), pieces.size());
        for (qsizetype i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(nodes[i].toElement(), sourceElement(pieces[i])) << i;
    }
    // Texts of nothing but commas, on both sides of the size from which pieces are counted first.
    for (qsizetype size = 60; size <= 68; ++size) {
        const NodeList nodes = sourceElements(QString(size, u','));
        EXPECT_EQ(elementsOf(nodes), QList<NetElement>(size + 1, BAD_EMPTY)) << size;
    }
}

TEST(NodeList, ReorderMovesOnlyTheElementsFromFirst)
{
    // The numbers in order count from first: place first + k takes the element that stood at first
    // + order[k]. With first 2 and {2, 0, 1}, C, D, E become E, C, D. Elements behind the
    // reordered ones stay, as D and E do in the third row, and an empty order at the list's end is
    // allowed.
    const struct {
        qsizetype first;
        std::vector<qsizetype> order;
        QString expected;
    } cases[] = {
        {0, {4, 3, 2, 1, 0}, u"E-5,D,C-3,B-2,A-1"_s},
        {2, {2, 0, 1}, u"A-1,B-2,E-5,C-3,D"_s},
        {1, {1, 0}, u"A-1,C-3,B-2,D,E-5"_s},
        {3, {0}, u"A-1,B-2,C-3,D,E-5"_s},
        {5, {}, u"A-1,B-2,C-3,D,E-5"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const NodeList before = sourceElements(u"A-1,B-2,C-3,D,E-5");
        NodeList nodes = before;
        nodes.reorder(c.first, c.order);
        EXPECT_EQ(textsOf(nodes), splitText(c.expected, u','));
        // Equality with a list freshly read in the new order shows that the elements moved whole,
        // with pin and malformedness, and not just their texts.
        EXPECT_EQ(nodes, sourceElements(c.expected));
        // A copy of the list keeps its own order.
        EXPECT_EQ(sourceText(before), u"A-1,B-2,C-3,D,E-5");
    }
}

// Views of a list's own text do not survive its text growing: appending them must copy first.
TEST(NodeList, AppendingItsOwnElementsReadsThemBeforeTheTextGrows)
{
    NodeList nodes = sourceElements(u"U1-1,U22-A-3,BAD,-5,U1-,");
    QStringList expected = textsOf(nodes);
    QList<NetElement> elements = elementsOf(nodes);
    // Enough rounds for the text to move to larger memory several times.
    for (int round = 0; round < 200; ++round) {
        // The first six elements keep their places, as appending adds behind them, so the rounds
        // go through all six forms: two pins, a malformed one, an empty reference, an empty pin
        // and an empty piece.
        const qsizetype i = round % 6;
        nodes.append(nodes[i]);
        expected.append(expected[i]);
        elements.append(elements[i]);
    }
    EXPECT_EQ(textsOf(nodes), expected);
    EXPECT_EQ(elementsOf(nodes), elements);

    // Each round doubles the list, from 206 elements to 3296, while the source of the copy is the
    // list that grows. It must take the size from before the append, or it would run after its own
    // end.
    for (int round = 0; round < 4; ++round) {
        nodes.append(nodes);
        expected += expected;
        elements += elements;
    }
    EXPECT_EQ(textsOf(nodes), expected);
    EXPECT_EQ(elementsOf(nodes), elements);

    // The empty element (5) has an empty text, which holds no elements.
    for (int round = 0; round < 50; ++round) {
        const qsizetype i = round % 5;
        // The argument is a view into the text that this call makes longer, so it has to be read
        // before that text moves.
        nodes.appendSourceText(nodes.textAt(i));
        expected.append(expected[i]);
        elements.append(elements[i]);
    }
    EXPECT_EQ(textsOf(nodes), expected);
    EXPECT_EQ(elementsOf(nodes), elements);

    // A list that alone keeps the text it shares (from memory, not a literal).
    NodeList alone = NodeList::sharing(QString::fromUtf16(u"X-1,Y"), 0, 5);
    alone.appendSourceText(alone.textAt(0));
    alone.append(alone[1]);
    alone.append(alone);
    alone.append(alone[0]);
    EXPECT_EQ(textsOf(alone), (QStringList{u"X-1"_s, u"Y"_s, u"X-1"_s, u"Y"_s, u"X-1"_s, u"Y"_s,
                                           u"X-1"_s, u"Y"_s, u"X-1"_s}));
}

TEST(NodeList, AppendingAListCopiesItsElements)
{
    NodeList empty;
    const NodeList other = sourceElements(u"B-2,BAD,C-");
    // Appending to a list without elements must give an equal list, and the later growth of that
    // list must not show in the source.
    empty.append(other);
    EXPECT_EQ(empty, other);
    empty.append(NetElement{u"D"_s, u"4"_s});
    EXPECT_EQ(sourceText(empty), u"B-2,BAD,C-,D-4");
    EXPECT_EQ(sourceText(other), u"B-2,BAD,C-");

    NodeList nodes{{u"A"_s, u"1"_s}};
    // The places of the reordered list no longer follow its text, which still reads B-2, BAD, C-.
    // The append has to go by the places, so C- comes first.
    nodes.append(reordered(other, 0, {2, 0, 1}));
    nodes.append(NodeList());
    EXPECT_EQ(textsOf(nodes), (QStringList{u"A-1"_s, u"C-"_s, u"B-2"_s, u"BAD"_s}));
    EXPECT_EQ(
        nodes,
        (NodeList{
            {u"A"_s, u"1"_s}, {u"C"_s, QString()}, {u"B"_s, u"2"_s}, {u"BAD"_s, QString(), true}}));
}

// Lists made from one text share it until one of them grows; growing gives that list a text of
// its own and leaves the others and the shared text as they were.
TEST(NodeList, ASharingListGrowsIntoATextOfItsOwn)
{
    // Texts of their own in memory, not literals, so that the sanitizer sees them freed.
    const char16_t *const source = u"HEAD:A-1,B-2;C-3,BAD,-4,";
    // Each row is one way to grow the list C-3, BAD, -4 and an empty last element. The reserve row
    // asks for more room and must leave the elements alone; the reorder row grows a list whose
    // places no longer follow the text.
    const struct {
        const char *what;
        std::function<void(NodeList &)> grow;
        QString expected;
    } cases[] = {
        {"append element",
         [](NodeList &l) {
             l.append(NetElement{u"E"_s, u"5"_s});
         },
         u"C-3,BAD,-4,,E-5"_s},
        {"append own element", [](NodeList &l) { l.append(l[0]); }, u"C-3,BAD,-4,,C-3"_s},
        {"append list", [](NodeList &l) { l.append(sourceElements(u"F-6,G")); },
         u"C-3,BAD,-4,,F-6,G"_s},
        {"append itself", [](NodeList &l) { l.append(l); }, u"C-3,BAD,-4,,C-3,BAD,-4,"_s},
        {"append source text", [](NodeList &l) { l.appendSourceText(u"H-7,"); },
         u"C-3,BAD,-4,,H-7,"_s},
        {"reserve", [](NodeList &l) { l.reserve(100, 1000); }, u"C-3,BAD,-4,"_s},
        {"reorder, then append",
         [](NodeList &l) {
             l.reorder(1, {2, 0, 1});
             l.append(NetElement{u"E"_s, u"5"_s});
         },
         u"C-3,,BAD,-4,E-5"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString text = QString::fromUtf16(source);
        // Start and length count UTF-16 units: "A-1,B-2" begins at 5 behind "HEAD:" and has 7, and
        // "C-3,BAD,-4," begins at 13 and has 11, its last comma included.
        NodeList first = NodeList::sharing(text, 5, 7);
        NodeList grown = NodeList::sharing(text, 13, 11);
        const NodeList twin = NodeList::sharing(text, 13, 11);
        EXPECT_EQ(first, sourceElements(u"A-1,B-2"));
        EXPECT_EQ(grown, sourceElements(u"C-3,BAD,-4,"));
        EXPECT_EQ(textsOf(grown), splitText(u"C-3,BAD,-4,"_s, u','));
        EXPECT_TRUE(NodeList::sharing(text, 13, 0).isEmpty());
        // The lists alone keep the text from here on.
        text = QString();

        c.grow(grown);
        EXPECT_EQ(textsOf(grown), splitText(c.expected, u','));
        EXPECT_EQ(grown, sourceElements(c.expected));
        EXPECT_EQ(textsOf(twin), splitText(u"C-3,BAD,-4,"_s, u','));
        EXPECT_EQ(sourceText(first), u"A-1,B-2");
        // A second growth starts from the list's own text instead of the shared one, and the twin
        // must not notice this either.
        grown.append(NetElement{u"Z"_s, u"0"_s});
        EXPECT_EQ(sourceText(grown), c.expected + u",Z-0"_s);
        EXPECT_EQ(sourceText(twin), u"C-3,BAD,-4,");
    }

    // The text the lists were made from stays as it was.
    QString text = QString::fromUtf16(source);
    NodeList nodes = NodeList::sharing(text, 13, 11);
    // Reordering to the empty element, -4, BAD, C-3 moves places and may not touch the shared
    // text. The appends then have to write the list in its new order.
    nodes.reorder(0, {3, 2, 1, 0});
    nodes.appendSourceText(u"E-5");
    nodes.append(nodes[0]);
    EXPECT_EQ(sourceText(nodes), u",-4,BAD,C-3,E-5,");
    EXPECT_EQ(text, u"HEAD:A-1,B-2;C-3,BAD,-4,");
}

// Records read together keep their places side by side in one block; each list writes only its
// own part, whatever is done to it or to a copy of it.
TEST(NodeList, ListsReadTogetherWriteOnlyTheirOwnPlaces)
{
    const char16_t *const source = u"B-2,A-1;;D-4,C-3,E-5;G-7,F-6";
    const struct {
        const char *what;
        std::function<void(NodeList &)> change;
        QString expected;
    } cases[] = {
        {"reorder",
         [](NodeList &l) {
             l.reorder(0, {2, 1, 0});
         },
         u"E-5,C-3,D-4"_s},
        {"own, then reorder",
         [](NodeList &l) {
             // Giving the list places of its own must not change its elements; the reorder then
             // swaps C-3 and E-5 there.
             l.ownEntries();
             l.reorder(1, {1, 0});
         },
         u"D-4,E-5,C-3"_s},
        {"append element",
         [](NodeList &l) {
             l.append(NetElement{u"H"_s, u"8"_s});
         },
         u"D-4,C-3,E-5,H-8"_s},
        {"append itself", [](NodeList &l) { l.append(l); }, u"D-4,C-3,E-5,D-4,C-3,E-5"_s},
        {"append source text", [](NodeList &l) { l.appendSourceText(u"H-8,I"); },
         u"D-4,C-3,E-5,H-8,I"_s},
        {"reorder a copy",
         [](NodeList &l) {
             NodeList copy = l;
             copy.reorder(0, {1, 0, 2});
             EXPECT_EQ(sourceText(copy), u"C-3,D-4,E-5");
         },
         u"D-4,C-3,E-5"_s},
        {"reorder, copied before",
         [](NodeList &l) {
             // Here the copy is made by assignment to an existing list, and the original is
             // changed instead of the copy, the reverse of the row above.
             NodeList copy;
             copy = l;
             l.reorder(0, {1, 0, 2});
             EXPECT_EQ(sourceText(copy), u"D-4,C-3,E-5");
         },
         u"C-3,D-4,E-5"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString text = QString::fromUtf16(source);
        // Start and length of each record's elements, with the semicolons left out: 0 to 6, an
        // empty record at 8, 9 to 19, and 21 to 27. The third record is the one changed, with
        // places of others on both sides.
        const std::pair<qsizetype, qsizetype> spans[] = {{0, 7}, {8, 0}, {9, 11}, {21, 7}};
        NET_REC records[4];
        readElementsTogether(test::testParallel(), {0, 2, 4}, text, records, spans);
        // The lists alone keep the text from here on.
        text = QString();
        EXPECT_TRUE(records[1].NODE_LIST.isEmpty());
        c.change(records[2].NODE_LIST);
        EXPECT_EQ(sourceText(records[2].NODE_LIST), c.expected);
        EXPECT_EQ(records[2].NODE_LIST, sourceElements(c.expected));
        EXPECT_EQ(sourceText(records[0].NODE_LIST), u"B-2,A-1");
        EXPECT_EQ(sourceText(records[3].NODE_LIST), u"G-7,F-6");
        // Now the neighbours change, one in place and one by growing, and the list in the middle
        // must keep what the case left in it.
        records[0].NODE_LIST.reorder(0, {1, 0});
        records[3].NODE_LIST.append(NetElement{u"Z"_s, u"0"_s});
        EXPECT_EQ(sourceText(records[2].NODE_LIST), c.expected);
        EXPECT_EQ(sourceText(records[0].NODE_LIST), u"A-1,B-2");
        EXPECT_EQ(sourceText(records[3].NODE_LIST), u"G-7,F-6,Z-0");
    }

    // A part far into a block of megabytes grows into places of its own, as large as it needs.
    const qsizetype many = 300000;
    QString text = u"A-1,"_s.repeated(many - 1) + u"A-1;B-2,C-3"_s;
    // Each "A-1," takes 4 units and the last one lacks its comma, so the first record has 4 * many
    // - 1 units. The semicolon follows, and the second record starts at 4 * many, which is
    // 1200000.
    const std::pair<qsizetype, qsizetype> spans[] = {{0, 4 * many - 1}, {4 * many, 7}};
    NET_REC records[2];
    readElementsTogether(test::testParallel(), {0, 1, 2}, text, records, spans);
    text = QString();
    records[1].NODE_LIST.append(NetElement{u"D"_s, u"4"_s});
    records[1].NODE_LIST.reorder(0, {2, 1, 0});
    EXPECT_EQ(sourceText(records[1].NODE_LIST), u"D-4,C-3,B-2");
    EXPECT_EQ(records[0].NODE_LIST.size(), many);
    // The last element of the first list lies next to the places of the list that was changed, so
    // a write before their start would show here.
    EXPECT_EQ(records[0].NODE_LIST[many - 1], (NetElement{u"A"_s, u"1"_s}));
}

// Lists are equal when their elements are, however their texts were laid out.
TEST(NodeList, EqualityComparesReferencesPinsAndMalformedness)
{
    const QString shared = u"A-1,B-2"_s;
    const struct {
        const char *what;
        NodeList a, b;
        bool equal;
    } cases[] = {
        {"source text and elements", sourceElements(u"A-1,B-2"),
         NodeList{{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}}, true},
        {"reordered and written in order", reordered(sourceElements(u"B-2,A-1"), 0, {1, 0}),
         sourceElements(u"A-1,B-2"), true},
        {"sharing and own text", NodeList::sharing(shared, 0, shared.size()),
         sourceElements(u"A-1,B-2"), true},
        {"where the dash splits", NodeList{{u"A-B"_s, u"C"_s}}, NodeList{{u"A"_s, u"B-C"_s}},
         false},
        {"malformed with the same text", NodeList{{u"A-1"_s, QString(), true}},
         NodeList{{u"A"_s, u"1"_s}}, false},
        {"empty pin and malformed", sourceElements(u"U1-"), NodeList{{u"U1"_s, QString(), true}},
         false},
        {"a shorter list", sourceElements(u"A-1"), sourceElements(u"A-1,B-2"), false},
        {"an empty element and none", sourceElements(u","), sourceElements(u""), false},
        {"other pins", sourceElements(u"A-1,B-2"), sourceElements(u"A-1,B-3"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Compared in both directions, because a comparison that ran over the left list alone
        // could take a shorter list for equal to a longer one.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // Both elements are written "A-B-C", so their texts cannot tell them apart; equality has to
    // look at where each one splits.
    const NodeList dashInReference{{u"A-B"_s, u"C"_s}};
    const NodeList dashInPin{{u"A"_s, u"B-C"_s}};
    EXPECT_EQ(dashInReference.textAt(0), dashInPin.textAt(0));
}

TEST(NodeList, SplittingReadsNothingPastTheText)
{
    // Texts of every length on both sides of the size from which pieces are counted first, at
    // every alignment, as views that end where their buffer's elements end.
    const QString pattern = u"R1-2,U13-4,,-5,X,C7-A-B,"_s;
    for (qsizetype size = 0; size <= 80; ++size) {
        QString text;
        // The pattern has 24 units, so the sizes cut it at every place: after a comma, after a
        // dash, and inside a reference or a pin.
        while (text.size() < size)
            text += pattern;
        text.truncate(size);
        const NodeList expected = sourceElements(text);
        for (qsizetype offset = 0; offset < 8; ++offset) {
            const std::vector<char16_t> units =
                test::atBufferEnd(QStringView(text).utf16(), size, offset);
            NodeList nodes;
            // The view's last unit is the vector's last element, so reading one unit further
            // leaves the vector, where a memory checker can see it.
            nodes.appendSourceText(QStringView(units.data() + offset, size));
            EXPECT_EQ(nodes, expected) << text.toStdString() << " at " << offset;
        }
    }
}
