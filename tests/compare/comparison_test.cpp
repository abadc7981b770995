#include "netconv/compare/comparison.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <functional>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// The report's lines between the names of A and B and the summary.
QStringList groups(const NetTable &a, const NetTable &b, bool ignoreNames = false)
{
    const QStringList lines =
        comparisonReport(compareNetlists(testParallel(), a, b), u"a"_s, u"b"_s, ignoreNames);
    return lines.mid(2, lines.size() - 3);
}

} // namespace

TEST(Comparison, CasesBeyondTheOneKindPerFile)
{
    struct Case {
        const char *name;
        NetTable a;
        NetTable b;
        QStringList lines;
    };
    const Case cases[] = {
        {"a pin listed in two nets pairs up in the order of the nets",
         sourceNets({{u"N1"_s, u"U1-1,U2-1"_s}, {u"N2"_s, u"U1-1,U3-1"_s}}),
         sourceNets({{u"N1"_s, u"U1-1,U2-1"_s}, {u"N2"_s, u"U3-1"_s}}),
         {u"B でなくなったピン 1:"_s, u"  N2: U1-1"_s}},
        {"a pin listed twice in one net and once in the other file",
         sourceNets({{u"N1"_s, u"U1-1,U1-1,U2-1"_s}}),
         sourceNets({{u"N1"_s, u"U1-1,U2-1"_s}}),
         {u"B でなくなったピン 1:"_s, u"  N1: U1-1"_s}},
        {"two nets of one name stay two nets",
         sourceNets({{u"N1"_s, u"U1-1,U2-1"_s}, {u"N1"_s, u"U1-2,U2-2"_s}}),
         sourceNets({{u"N1"_s, u"U1-1,U2-1,U1-2,U2-2"_s}}),
         {u"ひとつになったネット（ショート） 1:"_s, u"  N1 + N1 → N1: ショートしています"_s}},
        {"nets of one name that share no pin are one net whose pins changed",
         sourceNets({{u"N1"_s, u"U1-1"_s}, {u"N2"_s, u"U1-2,U2-2"_s}}),
         sourceNets({{u"N1"_s, u"U2-1"_s}, {u"N2"_s, u"U1-2,U2-2"_s}}),
         {u"B で増えたピン 1:"_s, u"  N1: U2-1"_s, u"B でなくなったピン 1:"_s, u"  N1: U1-1"_s}},
        {"an empty net of one file only",
         sourceNets({{u"N1"_s, u"U1-1"_s}, {u"NC"_s, u""_s}}),
         sourceNets({{u"N1"_s, u"U1-1"_s}}),
         {u"A にだけあるネット 1:"_s, u"  NC"_s}},
        {"a net split into a new net and another net it shorts",
         sourceNets({{u"N1"_s, u"U1-1,U2-1,U3-1,U4-1"_s}, {u"N2"_s, u"U1-2,U2-2"_s}}),
         sourceNets({{u"N1"_s, u"U1-1,U2-1"_s},
                     {u"N1A"_s, u"U3-1"_s},
                     {u"N2"_s, u"U1-2,U2-2,U4-1,U5-1"_s}}),
         {u"ほかのネットに移ったピン 1:"_s, u"  U4-1: N1 → N2"_s, u"分かれたネット 1:"_s,
          u"  N1 → N1, N1A"_s, u"B にだけある部品 1:"_s, u"  U5（1 ピン）"_s}},
        {"nets and pins are sorted as a conversion sorts them",
         sourceNets({{u"N10"_s, u"U10-1,U2-1"_s}, {u"N9"_s, u"U1-10,U1-9"_s}}),
         sourceNets({{u"N10"_s, u"U2-5,U10-1"_s}, {u"N9"_s, u"U1-1"_s}}),
         {u"B で増えたピン 2:"_s, u"  N9: U1-1"_s, u"  N10: U2-5"_s, u"B でなくなったピン 3:"_s,
          u"  N9: U1-9"_s, u"  N9: U1-10"_s, u"  N10: U2-1"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(groups(c.a, c.b), c.lines) << c.name;
}

TEST(Comparison, ReorderedNetsAndPinsAreTheSameAndRenamesCanBeIgnored)
{
    const NetTable a = sourceNets({{u"GND"_s, u"U1-1,U2-1"_s}, {u"VCC"_s, u"U1-2,U2-2"_s}});
    const NetTable reordered = sourceNets({{u"VCC"_s, u"U2-2,U1-2"_s}, {u"GND"_s, u"U2-1,U1-1"_s}});
    EXPECT_TRUE(compareNetlists(testParallel(), a, reordered).same(false));
    const NetTable renamed = sourceNets({{u"0V"_s, u"U1-1,U2-1"_s}, {u"VCC"_s, u"U1-2,U2-2"_s}});
    const NetlistComparison c = compareNetlists(testParallel(), a, renamed);
    EXPECT_FALSE(c.same(false));
    EXPECT_TRUE(c.same(true));
    EXPECT_EQ(groups(a, renamed), (QStringList{u"名前が変わったネット 1:"_s, u"  GND → 0V"_s}));
    EXPECT_EQ(groups(a, renamed, true), QStringList());
}

TEST(Comparison, NetsInAnyElementOrderAreToldTheSameOnlyWhenOrderCannotMatter)
{
    struct Case {
        const char *name;
        NetTable a;
        NetTable b;
        bool told;
    };
    const NetTable board =
        sourceNets({{u"GND"_s, u"U1-1,U2-1,U1-1"_s}, {u"NC"_s, u""_s}, {u"VCC"_s, u"U1-2,U2-2"_s}});
    NetTable malformed = board;
    malformed[2].NODE_LIST.append(NetElement{u"U3"_s, QString(), true});
    // Long lists are matched otherwise than short ones.
    QStringList pins;
    for (int k = 1; k <= 40; ++k)
        pins.append(u"U%1-%2"_s.arg(k % 7).arg(k % 3));
    const NetTable longNet = sourceNets({{u"GND"_s, pins.join(u',')}});
    QStringList reversed(pins.rbegin(), pins.rend());
    const NetTable longReversed = sourceNets({{u"GND"_s, reversed.join(u',')}});
    reversed[5] = u"U9-9"_s;
    const NetTable longChanged = sourceNets({{u"GND"_s, reversed.join(u',')}});
    const Case cases[] = {
        {"the same", board, board, true},
        {"elements in another order", board,
         sourceNets(
             {{u"GND"_s, u"U1-1,U1-1,U2-1"_s}, {u"NC"_s, u""_s}, {u"VCC"_s, u"U2-2,U1-2"_s}}),
         true},
        {"a pin listed once less and another once more", board,
         sourceNets(
             {{u"GND"_s, u"U1-1,U2-1,U2-1"_s}, {u"NC"_s, u""_s}, {u"VCC"_s, u"U1-2,U2-2"_s}}),
         false},
        {"a net renamed", board,
         sourceNets({{u"0V"_s, u"U1-1,U2-1,U1-1"_s}, {u"NC"_s, u""_s}, {u"VCC"_s, u"U1-2,U2-2"_s}}),
         false},
        {"nets in other places", board, NetTable{board[2], board[1], board[0]}, false},
        {"a net fewer", board, NetTable{board[0], board[2]}, false},
        {"a malformed element on both sides", malformed, malformed, false},
        {"a long net in another order", longNet, longReversed, true},
        {"a long net with one pin for another", longNet, longChanged, false},
    };
    for (const Case &c : cases) {
        const std::optional<NetlistComparison> told = sameInAnyOrder(testParallel(), c.a, c.b);
        ASSERT_EQ(told.has_value(), c.told) << c.name;
        if (!told)
            continue;
        const NetlistComparison full = compareNetlists(testParallel(), c.a, c.b);
        EXPECT_TRUE(full.same(false)) << c.name;
        EXPECT_EQ(told->nets, full.nets) << c.name;
        EXPECT_EQ(told->pins, full.pins) << c.name;
        EXPECT_TRUE(told->same(false)) << c.name;
    }
}

TEST(Comparison, OneDifferenceInAnyShareIsFoundOnTheQuickAndTheFullPath)
{
    // Nine nets in shares of two: each difference is made in the first, a middle and the last
    // net, so that it lies in the first, an inner and the last share.
    QList<std::pair<QString, QString>> nets;
    for (int n = 1; n <= 9; ++n)
        nets.append({u"N%1"_s.arg(n), u"U%1-1,U%1-2,U%1-3,R%1-1"_s.arg(n)});
    const NetTable board = sourceNets(nets);
    struct Case {
        const char *name;
        std::function<void(QList<std::pair<QString, QString>> &, qsizetype)> change;
        QStringList (*lines)(qsizetype);
    };
    const Case cases[] = {
        {"a pin moved to the next net",
         [](auto &b, qsizetype n) {
             const qsizetype to = (n + 1) % b.size();
             b[n].second = u"U%1-1,U%1-2,U%1-3"_s.arg(n + 1);
             b[to].second += u",R%1-1"_s.arg(n + 1);
         },
         [](qsizetype n) {
             return QStringList{u"ほかのネットに移ったピン 1:"_s,
                                u"  R%1-1: N%1 → N%2"_s.arg(n + 1).arg((n + 1) % 9 + 1)};
         }},
        {"a net renamed", [](auto &b, qsizetype n) { b[n].first = u"X%1"_s.arg(n + 1); },
         [](qsizetype n) {
             return QStringList{u"名前が変わったネット 1:"_s, u"  N%1 → X%1"_s.arg(n + 1)};
         }},
        {"a net split in two",
         [](auto &b, qsizetype n) {
             b[n].second = u"U%1-1,U%1-2"_s.arg(n + 1);
             b.insert(n + 1, {u"N%1A"_s.arg(n + 1), u"U%1-3,R%1-1"_s.arg(n + 1)});
         },
         [](qsizetype n) {
             return QStringList{u"分かれたネット 1:"_s, u"  N%1 → N%1, N%1A"_s.arg(n + 1)};
         }},
    };
    for (const Case &c : cases) {
        for (const qsizetype n : {qsizetype(0), qsizetype(4), qsizetype(8)}) {
            QList<std::pair<QString, QString>> changed = nets;
            c.change(changed, n);
            const NetTable other = sourceNets(changed);
            EXPECT_FALSE(sameInAnyOrder(testParallel(), board, other)) << c.name << " " << n;
            EXPECT_FALSE(sameInAnyOrder(testParallel(), other, board)) << c.name << " " << n;
            const NetlistComparison full = compareNetlists(testParallel(), board, other);
            EXPECT_FALSE(full.same(false)) << c.name << " " << n;
            EXPECT_EQ(groups(board, other), c.lines(n)) << c.name << " " << n;
            EXPECT_EQ(
                comparisonReport(full, u"a"_s, u"b"_s, false),
                comparisonReport(compareNetlists(oneThread(), board, other), u"a"_s, u"b"_s, false))
                << c.name << " " << n;
        }
    }
}
