#include "netconv/display/display.h"
#include "netconv/netlist/elements.h"
#include "netconv/netlist/keys.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// Both orderings on one net's element text, as the run applies them.
QString orderElements(const QString &nodes)
{
    TestHost host;
    Display display(host);
    NetTable nets = sourceNets({{u"N"_s, nodes}});
    EXPECT_EQ(YOUSO1(display, testParallel(), nets), StageResult::Ok) << nodes.toStdString();
    return sourceText(nets[0].NODE_LIST);
}

} // namespace

TEST(Elements, OrderByReferenceThenPin)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"U10-1,U2-3,U1-2,U1-10,U1-1", u"U1-1,U1-2,U1-10,U2-3,U10-1"},
        {u"R1-B,R1-A,C3-2", u"C3-2,R1-A,R1-B"},
        {u"U1-A10,U1-A2", u"U1-A10,U1-A2"},
        {u"U1-2,U01-1", u"U1-2,U01-1"},
        {u"U1-2,U01-1,U1-1", u"U1-2,U01-1,U1-1"},
        {u"U1-02,U1-2,U1-1", u"U1-1,U1-2,U1-02"},
        {u"U1-1,-3", u"-3,U1-1"},
        {u"U1-2,U1-", u"U1-,U1-2"},
        {u"U1-A-3,U1-A-1,U1-1", u"U1-1,U1-A-1,U1-A-3"},
        {u"IC1-4,C10-1,C9-2,C9-1", u"C9-1,C9-2,C10-1,IC1-4"},
        {u"", u""},
        {u"J1-1", u"J1-1"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(orderElements(QString::fromUtf16(in)), QString::fromUtf16(out))
            << QString::fromUtf16(in).toStdString();
}

TEST(Elements, PinsOfOneReferenceFollowTheExchangeOrder)
{
    // C9-2 and C9-1 share the reference key and are ordered by pin afterwards.
    NodeList div = sourceElements(u"C9-2,C9-1,C10-1");
    SORT_PINBAN(testParallel(), div);
    EXPECT_EQ(sourceText(div), u"C9-1,C9-2,C10-1");
    NodeList range = sourceElements(u"X-9,U1-3,U1-02,U1-2,U1-1,X-0");
    SWAP5(testParallel(), 1, 4, range);
    EXPECT_EQ(sourceText(range), u"X-9,U1-1,U1-2,U1-02,U1-3,X-0");
}

TEST(Elements, CountsNodesReadPerNet)
{
    TestHost host;
    Display display(host);
    NetTable nets =
        sourceNets({{u"A"_s, u"U1-1,U2-1,U3-1"_s}, {u"E"_s, QString()}, {u"B"_s, u"U4-1,U5-1"_s}});
    ASSERT_EQ(YOUSO1(display, testParallel(), nets), StageResult::Ok);
    EXPECT_EQ(traceOnly(host.trace(), {u"Label7"_s}),
              (QStringList{u"Label7.text=3"_s, u"Label7.text=3"_s, u"Label7.text=5"_s}));
    EXPECT_TRUE(nets[1].NODE_LIST.isEmpty()); // a net without elements is kept
}

TEST(Elements, AnElementWithoutADashStopsTheRun)
{
    const QString bad[] = {u"U1"_s, u"U1-1,U2-3,"_s, u"U1-1,,U2-1"_s, u"U2-1,U1"_s};
    for (const QString &nodes : bad) {
        TestHost host;
        Display display(host);
        NetTable nets =
            sourceNets({{u"A"_s, u"U9-1,U8-1"_s}, {u"B"_s, nodes}, {u"C"_s, u"U7-1,U6-1"_s}});
        EXPECT_EQ(YOUSO1(display, testParallel(), nets), StageResult::Err) << nodes.toStdString();
        EXPECT_EQ(host.messages(),
                  QStringList{u"NETの要素書式にエラーがあります修正して再度出力ください"_s});
        // The failing net stays as it was; the ones after it may have been ordered side by side
        // by then, and nothing reads them.
        EXPECT_EQ(sourceText(nets[0].NODE_LIST), u"U8-1,U9-1");
        EXPECT_EQ(sourceText(nets[1].NODE_LIST), nodes);
    }
}

TEST(Elements, SourceElementsSplitAtTheFirstDash)
{
    const struct {
        const char16_t *text;
        NetElement element;
        QString pinSort;
    } cases[] = {
        {u"U1-3", {u"U1"_s, u"3"_s}, u"3"_s},
        {u"U1-A-3", {u"U1"_s, u"A-3"_s}, u"A"_s},
        {u"U1-", {u"U1"_s, QString()}, QString()},
        {u"-3", {QString(), u"3"_s}, u"3"_s},
        {u"U1", {u"U1"_s, QString(), true}, QString()},
        {u"", {QString(), QString(), true}, QString()},
    };
    for (const auto &c : cases) {
        const NetElement e = sourceElement(QStringView(c.text));
        EXPECT_EQ(e, c.element) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(e.text(), QString::fromUtf16(c.text));
        EXPECT_EQ(e.textSize(), e.text().size());
        EXPECT_EQ(pinSortText(e), c.pinSort);
    }
    EXPECT_EQ(sourceElements(u"U1-1,,U2-1,").size(), 4);
    EXPECT_TRUE(sourceElements(u"").isEmpty());
}

// Other readers give references and pins that hold "-": nothing splits them again.
TEST(Elements, ReferencesWithDashesStayWhole)
{
    TestHost host;
    Display display(host);
    NetTable nets = {NET_REC{u"N"_s,
                             {{u"USB-OTG1"_s, u"2"_s},
                              {u"USB-OTG1"_s, u"1"_s},
                              {u"USB"_s, u"9"_s},
                              {u"GPIO-1"_s, u"A-2"_s},
                              {u"GPIO-1"_s, u"A-1"_s}}}};
    ASSERT_EQ(YOUSO1(display, testParallel(), nets), StageResult::Ok);
    // Reference keys "GPIO-0001" < "USB" < "USB-OTG0001"; pins "A-2" and "A-1" share the pin
    // text "A" and stay in their order.
    EXPECT_EQ(nets[0].NODE_LIST, (NodeList{{u"GPIO-1"_s, u"A-2"_s},
                                           {u"GPIO-1"_s, u"A-1"_s},
                                           {u"USB"_s, u"9"_s},
                                           {u"USB-OTG1"_s, u"1"_s},
                                           {u"USB-OTG1"_s, u"2"_s}}));
}

namespace
{

// The exchange loop written out on the texts' keys: the order it leaves elements [first, last).
void literalExchange(QList<NetElement> &elements, qsizetype first, qsizetype last,
                     const std::function<QString(const NetElement &)> &key)
{
    for (qsizetype i = first; i < last; ++i) {
        for (qsizetype j = i + 1; j < last; ++j) {
            if (keyLess(key(elements[j]), key(elements[i])))
                std::swap(elements[i], elements[j]);
        }
    }
}

} // namespace

// Nets of every length, short and long, full of equal reference keys (U1 and U01) and of equal
// pin keys (1 and 01), with a reference that is another one and a zero (equal packed forms,
// other sizes), whose keys all fit in their packed form or not (a long reference, one outside
// Latin-1), on one thread and in the smallest shares: both orderings leave the order of the
// literal loop.
TEST(Elements, NetsOfEveryLengthFollowTheLiteralLoop)
{
    const QStringList references = {u"U1"_s,   u"U01"_s, u"U2"_s, u"C10"_s,
                                    u"C010"_s, u"R5"_s,  u"R"_s,  u"R\0"_s};
    const QStringList pins = {u"1"_s, u"01"_s, u"2"_s, u"A1"_s, u"10"_s};
    const QStringList unpacked = {QString(), u"CONNECTOR12"_s, u"\u30D4\u30F31"_s};
    std::mt19937 rng(3);
    for (const Parallel *parallel : {&oneThread(), &testParallel()}) {
        for (const QString &odd : unpacked) {
            for (int n : {2, 9, 24, 25, 40, 300}) {
                QList<NetElement> elements;
                for (int k = 0; k < n; ++k) {
                    const QString reference =
                        !odd.isEmpty() && k == n / 2 ? odd : references[rng() % references.size()];
                    elements.append({reference, pins[rng() % pins.size()]});
                }
                NodeList list;
                for (const NetElement &e : elements)
                    list.append(e);
                // Two nets: one thread orders so small a board where it shows the counts, the
                // smallest shares order it in shares of nets.
                NetTable nets = {NET_REC{u"N"_s, list}, NET_REC{u"M"_s, list}};
                literalExchange(elements, 0, n,
                                [](const NetElement &e) { return labelKey(e.reference); });
                for (qsizetype start = 0, i = 1; i <= n; ++i) {
                    if (i == n || elements[i].reference != elements[start].reference) {
                        literalExchange(elements, start, i, [](const NetElement &e) {
                            return fourDigitForm(pinSortText(e).toString());
                        });
                        start = i;
                    }
                }
                TestHost host;
                Display display(host);
                ASSERT_EQ(YOUSO1(display, *parallel, nets), StageResult::Ok);
                NodeList expected;
                for (const NetElement &e : elements)
                    expected.append(e);
                for (const NET_REC &net : nets)
                    ASSERT_TRUE(net.NODE_LIST == expected)
                        << n << " " << odd.toStdString() << ": "
                        << sourceText(net.NODE_LIST).toStdString();
            }
        }
    }
}

namespace
{

// A board large enough for the orderings to share their work between threads, with nets of
// mixed shapes and, when asked, one malformed element in net `bad`; net 6001 is a ground net of
// 70,000 elements, which is ordered as a share of its own.
NetTable largeBoard(const QList<qsizetype> &bad = {})
{
    QList<std::pair<QString, QString>> records;
    for (qsizetype n = 0; n < 16000; ++n) {
        QStringList elements;
        for (qsizetype e = 0; e < n % 7; ++e)
            elements.append(u"%1%2-%3"_s.arg(QChar(char16_t(u'A' + (n * 3 + e) % 5)))
                                .arg((n * 31 + e * 17) % 40)
                                .arg((n + e * 5) % 12));
        // Runs of one reference of some 1,900 pins each, which the shares of its pin ordering
        // would cut but for their starts.
        for (qsizetype e = 0; n == 6001 && e < 70000; ++e)
            elements.append(u"U%1-%2"_s.arg(e % 37).arg(e % 11));
        if (bad.contains(n))
            elements.append(u"X9"_s);
        records.append({u"N%1"_s.arg(n), elements.join(u',')});
    }
    return sourceNets(records);
}

} // namespace

TEST(Elements, ALargeBoardIsOrderedAsEachNetAlone)
{
    NetTable nets = largeBoard();
    NetTable alone = nets;
    TestHost host;
    Display display(host);
    ASSERT_EQ(YOUSO1(display, testParallel(), nets), StageResult::Ok);
    QStringList counts;
    qsizetype nodes = 0;
    for (NET_REC &net : alone) {
        NodeList &list = net.NODE_LIST;
        nodes += list.size();
        counts.append(u"Label7.text=%1"_s.arg(nodes));
        ASSERT_EQ(SORT_YOUSO(display, testParallel(), list), StageResult::Ok);
        // The pins of each run of one reference in turn, the ground net's too, which the stage
        // orders in shares.
        for (qsizetype start = 0, i = 1; i <= list.size(); ++i) {
            if (i == list.size() || list[i].reference != list[start].reference) {
                if (i - 1 > start)
                    SWAP5(testParallel(), start, i - 1, list);
                start = i;
            }
        }
    }
    EXPECT_EQ(nets, alone);
    EXPECT_EQ(traceOnly(host.trace(), {u"Label7"_s}), counts);
}

TEST(Elements, ALargeBoardStopsAtItsFirstMalformedNet)
{
    // Malformed nets in each share of the board, in two shares at once, in the first net, and in,
    // before and after the ground net.
    const struct {
        QList<qsizetype> bad;
        qsizetype first;
    } cases[] = {{{700}, 700},     {{4321}, 4321},        {{9000}, 9000},
                 {{15999}, 15999}, {{13000, 9500}, 9500}, {{3999, 4000}, 3999},
                 {{0}, 0},         {{6001}, 6001},        {{6002, 6001}, 6001},
                 {{6002}, 6002},   {{6000, 6001}, 6000}};
    for (const auto &c : cases) {
        NetTable nets = largeBoard(c.bad);
        TestHost host;
        Display display(host);
        EXPECT_EQ(YOUSO1(display, testParallel(), nets), StageResult::Err);
        EXPECT_EQ(host.messages(),
                  QStringList{u"NETの要素書式にエラーがあります修正して再度出力ください"_s});
        // Every net up to the first malformed one is counted, none after it.
        EXPECT_EQ(traceOnly(host.trace(), {u"Label7"_s}).size(), c.first + 1) << c.first;
    }
}

// A ground net's elements are keyed in shares: with distinct references, the order is that of
// their keys.
TEST(Elements, AGiantNetIsOrderedByItsReferenceKeys)
{
    QStringList elements;
    for (int i = 0; i < 70000; ++i)
        elements.append(u"%1%2-1"_s.arg(i % 3 ? u"R"_s : u"C"_s).arg((i * 7919) % 70000));
    NetTable nets = sourceNets({{u"GND"_s, elements.join(u',')}});
    std::sort(elements.begin(), elements.end(), [](const QString &a, const QString &b) {
        return keyLess(labelKey(a.first(a.indexOf(u'-'))), labelKey(b.first(b.indexOf(u'-'))));
    });
    TestHost host;
    Display display(host);
    ASSERT_EQ(YOUSO1(display, testParallel(), nets), StageResult::Ok);
    EXPECT_EQ(sourceText(nets[0].NODE_LIST), elements.join(u','));
}

// A table whose lists still share their places with a copy of it (as a caller that keeps its
// table does) is ordered as it is alone, however its ground net's runs are shared out, and the
// copy keeps its order.
TEST(Elements, AGroundNetSharedWithACopyIsOrderedInShares)
{
    // Runs of one reference with their pins out of order, in every share.
    QStringList elements;
    for (int i = 0; i < 20000; ++i)
        elements.append(u"U%1-%2"_s.arg(i / 40).arg((i * 37) % 101));
    const NetTable source = sourceNets({{u"GND"_s, elements.join(u',')}});
    NetTable alone = source;
    alone.detach();
    alone[0].NODE_LIST = sourceElements(sourceText(source[0].NODE_LIST));
    TestHost host;
    Display display(host);
    ASSERT_EQ(SORT_YOUSO(display, oneThread(), alone[0].NODE_LIST), StageResult::Ok);
    SORT_PINBAN(oneThread(), alone[0].NODE_LIST);
    for (int round = 0; round < 20; ++round) {
        NetTable nets = source;
        const NetTable kept = nets;
        ASSERT_EQ(YOUSO1(display, testParallel(), nets), StageResult::Ok);
        ASSERT_TRUE(nets[0].NODE_LIST == alone[0].NODE_LIST) << round;
        ASSERT_TRUE(sourceText(kept[0].NODE_LIST) == elements.join(u',')) << round;
    }
}
