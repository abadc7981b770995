/*
 * Checks the two stages that put nets in order and merge them: SORT_N_A sorts a table in place by
 * label key, and SORT_JOIN then gathers neighbouring nets of the same label into one. The join
 * compares neighbours, so its result rests on the order the sort leaves, down to how equal keys
 * end up. sortAndJoin runs both stages in that order on a host and display of their own and
 * returns both tables with everything shown on the way. Other tests call one stage alone, with
 * tables that need no sorting first.
 */
#include "netconv/display/display.h"
#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/keys.h"
#include "netconv/netlist/ordering.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// Left without nodes, the net gets an empty list, not a list with one empty element, as an empty
// text holds no elements.
NET_REC net(const QString &label, const QString &nodes = QString())
{
    return NET_REC{label, sourceElements(nodes)};
}

struct Joined {
    NetTable sorted;
    NetTable joined;
    QString errLog;
    QStringList messages;
    QStringList trace;
    QString label21;
};

// Takes the table by value because the sort rewrites it. The sorted state is kept before the join
// runs, and messages, trace and label are read last, when both stages have shown all they show.
Joined sortAndJoin(NetTable raw)
{
    TestHost host;
    Display display(host);
    Joined j;
    SORT_N_A(display, testParallel(), raw);
    j.sorted = raw;
    SORT_JOIN(display, raw, j.joined, j.errLog);
    j.messages = host.messages();
    j.trace = host.trace();
    j.label21 = display.label(Element::Label21).text;
    return j;
}

QStringList labels(const NetTable &nets)
{
    QStringList out;
    for (const NET_REC &n : nets)
        out.append(n.NET_LABEL);
    return out;
}

} // namespace

TEST(SortNA, OrdersByLabelKey)
{
    // Trailing numbers go by value, N9 before N10, yet N10000 comes before N9999. Labels of digits
    // alone go as text: 10, 100, 9. In the last row N1 and N01 have equal keys, so no net moves,
    // and two equal labels stay apart.
    const struct {
        QStringList in;
        QStringList out;
    } cases[] = {
        {{u"N10"_s, u"N9"_s, u"N100"_s, u"GND"_s}, {u"GND"_s, u"N9"_s, u"N10"_s, u"N100"_s}},
        {{u"vcc"_s, u"VCC"_s}, {u"VCC"_s, u"vcc"_s}},
        {{u"N9999"_s, u"N10000"_s}, {u"N10000"_s, u"N9999"_s}},
        {{u"9"_s, u"100"_s, u"10"_s}, {u"10"_s, u"100"_s, u"9"_s}},
        {{u"N1"_s, u"N01"_s, u"N1"_s}, {u"N1"_s, u"N01"_s, u"N1"_s}},
    };
    for (const auto &c : cases) {
        NetTable raw;
        for (const QString &l : c.in)
            raw.append(net(l, u"U1-1"_s));
        EXPECT_EQ(labels(sortAndJoin(raw).sorted), c.out) << c.in.join(u' ').toStdString();
    }
}

TEST(SortNA, EqualKeysEndInTheExchangeOrder)
{
    // The first net is exchanged with GND and so lands behind the other N1: U1, U2, GND becomes
    // GND, U2, U1. A stable sort would keep U1 before U2, and the joined list would then start
    // with U1-1.
    const Joined j =
        sortAndJoin({net(u"N1"_s, u"U1-1"_s), net(u"N1"_s, u"U2-1"_s), net(u"GND"_s, u"U3-1"_s)});
    EXPECT_EQ(j.sorted, (NetTable{net(u"GND"_s, u"U3-1"_s), net(u"N1"_s, u"U2-1"_s),
                                  net(u"N1"_s, u"U1-1"_s)}));
    EXPECT_EQ(j.joined[1], net(u"N1"_s, u"U2-1,U1-1"_s));
}

// A board large enough for its keys to be made in shares: labels with and without trailing
// numbers, numbers of one to six digits, repeats and empty labels end where the exchange sort
// by each label's own key leaves them. Keys of labels beyond ASCII take more room than their
// labels: some fit in what the keys before them left, and a board of Japanese labels with
// numbers leaves none.
TEST(SortNA, LargeBoardsEndInTheExchangeOrderOfTheirKeys)
{
    // Of four labels one ends in a number, one has its number in the middle, one is GND or, at
    // every hundredth turn, empty, and one is a bare number, half of these behind a letter beyond
    // ASCII.
    const auto mixed = [](int k, int v) {
        switch (k % 4) {
        case 0:
            return u"N"_s + QString::number(v % 200000);
        case 1:
            return u"BUS_"_s + QString::number(v % 97) + u"_D"_s;
        case 2:
            return k % 400 == 2 ? QString() : u"GND"_s;
        default:
            return (k % 8 == 3 ? u"\u00E9"_s : QString()) + QString::number(v);
        }
    };
    const auto japanese = [](int k, int v) {
        return (k % 3 ? u"/電源/VCC"_s : u"入出力"_s) + QString::number(v % 5000);
    };
    // The plus turns each lambda into a plain function pointer. The two lambdas have different
    // types, and the braced list needs one type for both.
    for (QString (*labelOf)(int, int) : {+mixed, +japanese}) {
        NetTable nets;
        // The factor scatters the values, which stay below 30011, and the product stays within
        // int. Each net has a node of its own, so nets with equal labels can be told apart and a
        // wrong order among them shows.
        for (int k = 0; k < 20000; ++k)
            nets.append(NET_REC{labelOf(k, (k * 7919) % 30011), sourceElements(u"U%1-1"_s.arg(k))});
        QList<QString> keys;
        for (const NET_REC &net : nets)
            keys.append(labelKey(net.NET_LABEL));
        NetTable expected = nets;
        // The expected order uses keys made one label at a time, so keys made in shares by the
        // stage must match them.
        applyOrder(expected, exchangeSortOrder(testParallel(), SortKeys(keys.begin(), keys.end())));

        TestHost host;
        Display display(host);
        SORT_N_A(display, testParallel(), nets);
        ASSERT_EQ(nets.size(), expected.size());
        for (qsizetype k = 0; k < nets.size(); ++k)
            ASSERT_EQ(nets[k], expected[k]) << k;
    }
}

TEST(SortNA, ProgressMovesAtMostTwentyTimes)
{
    // Pass p of n records shows Int(p / (n - 1) * 60) + 20, so four records give 20, 40, 60 and
    // 80. A single record has nothing to compare and shows no progress.
    const struct {
        int records;
        QStringList progress;
    } cases[] = {
        {1, {}},
        {2, {u"PB1.value=20"_s, u"PB1.value=80"_s}},
        {4, {u"PB1.value=20"_s, u"PB1.value=40"_s, u"PB1.value=60"_s, u"PB1.value=80"_s}},
    };
    for (const auto &c : cases) {
        NetTable raw;
        for (int i = 0; i < c.records; ++i)
            raw.append(net(QString::number(c.records - i)));
        const Joined j = sortAndJoin(raw);
        EXPECT_EQ(traceOnly(j.trace, {u"PB1"_s}), c.progress) << c.records;
        // The display waits once for each progress value, so the waits are bounded along with
        // them.
        EXPECT_EQ(traceOnly(j.trace, {u"!wait"_s}).size(), c.progress.size());
    }
    // 45 records: step Int(44 / 20) + 1 = 3, so passes 0, 3, ..., 42 report.
    NetTable raw;
    // The step keeps the count down: 20 records have step 1 and report 20 times, while 21 have
    // step 2 and report 11 times.
    for (int i = 0; i < 45; ++i)
        raw.append(net(QString::number(i)));
    const QStringList progress = traceOnly(sortAndJoin(raw).trace, {u"PB1"_s});
    ASSERT_EQ(progress.size(), 15);
    EXPECT_EQ(progress[1], u"PB1.value=24");     // Int(3 / 44 * 60) + 20
    EXPECT_EQ(progress.last(), u"PB1.value=77"); // Int(42 / 44 * 60) + 20
}

TEST(SortJoin, MergesRunsOfEqualLabels)
{
    // A run is logged once however long it is, and again when the same label forms a later run.
    // Labels are compared, not keys, so N1 and N01 stay apart. An empty net in front leaves no
    // comma and is not reported, but one behind U1-1 adds an empty element and is.
    const struct {
        NetTable raw;
        NetTable joined;
        QString errLog;
    } cases[] = {
        {{net(u"VCC"_s, u"U1-1"_s), net(u"VCC"_s, u"U2-1"_s), net(u"VCC"_s, u"U3-1"_s)},
         {net(u"VCC"_s, u"U1-1,U2-1,U3-1"_s)},
         u"重複のあるラベル\r\nVCC\r\n\r\n"_s},
        {{net(u"A"_s), net(u"A"_s, u"U1-1"_s)}, {net(u"A"_s, u"U1-1"_s)}, QString()},
        {{net(u"A"_s, u"U1-1"_s), net(u"A"_s)},
         {net(u"A"_s, u"U1-1,"_s)},
         u"重複のあるラベル\r\nA\r\n\r\n"_s},
        {{net(u"N1"_s, u"U1-1"_s), net(u"N01"_s, u"U2-1"_s), net(u"N1"_s, u"U3-1"_s)},
         {net(u"N1"_s, u"U1-1"_s), net(u"N01"_s, u"U2-1"_s), net(u"N1"_s, u"U3-1"_s)},
         QString()},
        {{net(u"N1"_s, u"U1-1"_s), net(u"N1"_s, u"U2-1"_s), net(u"N01"_s, u"U3-1"_s),
          net(u"N1"_s, u"U4-1"_s), net(u"N1"_s, u"U5-1"_s)},
         {net(u"N1"_s, u"U1-1,U2-1"_s), net(u"N01"_s, u"U3-1"_s), net(u"N1"_s, u"U4-1,U5-1"_s)},
         u"重複のあるラベル\r\nN1\r\nN1\r\n\r\n"_s},
        {{net(u"X"_s, u"U1-1"_s)}, {net(u"X"_s, u"U1-1"_s)}, QString()},
    };
    for (const auto &c : cases) {
        TestHost host;
        Display display(host);
        NetTable joined;
        QString errLog;
        SORT_JOIN(display, c.raw, joined, errLog);
        EXPECT_EQ(joined, c.joined);
        EXPECT_EQ(errLog, c.errLog);
        EXPECT_EQ(host.messages().size(), c.errLog.isEmpty() ? 0 : 1);
        EXPECT_EQ(display.label(Element::Label21).text,
                  c.errLog.isEmpty() ? QString() : u"ラベル重複あり"_s);
    }
}

// The records are merged in place in the stage's own table: a caller's table stays as it was,
// and nets already in JOINED_NETS stay in front of the merged ones.
TEST(SortJoin, MergedNetsFollowTheOnesAlreadyThereAndTheSourceTableIsKept)
{
    // Builds the table anew for each use, so that the final comparison is not made against a copy
    // sharing data with the table passed in.
    const auto records = [] {
        return NetTable{net(u"A"_s, u"U1-1"_s), net(u"A"_s, u"U2-1"_s), net(u"B"_s, u"U3-1"_s),
                        net(u"C"_s, u"U4-1"_s), net(u"C"_s, u"U5-1"_s)};
    };
    const NetTable raw = records();
    TestHost host;
    Display display(host);
    // Z stays in front although it sorts after the others: the join adds behind what is there and
    // does not sort.
    NetTable joined = {net(u"Z"_s, u"R9-9"_s)};
    QString errLog;
    SORT_JOIN(display, raw, joined, errLog);
    EXPECT_EQ(joined, (NetTable{net(u"Z"_s, u"R9-9"_s), net(u"A"_s, u"U1-1,U2-1"_s),
                                net(u"B"_s, u"U3-1"_s), net(u"C"_s, u"U4-1,U5-1"_s)}));
    EXPECT_EQ(raw, records());
}

TEST(SortJoin, TheMessageListsElevenLabelsThenDots)
{
    // Eleven and twelve repeated labels give the same message, so the dots appear even when no
    // label was left out. The log has no such limit and names all twelve.
    for (int repeated : {11, 12}) {
        NetTable raw;
        QString logLabels;
        for (int i = 0; i < repeated; ++i) {
            const QString label = QStringLiteral("L%1").arg(char16_t(u'A' + i));
            raw.append(net(label, u"U1-1"_s));
            raw.append(net(label, u"U2-1"_s));
            logLabels += label + u"\r\n"_s;
        }
        const Joined j = sortAndJoin(raw);
        ASSERT_EQ(j.messages.size(), 1);
        QString expected = u"重複ラベルは統合します\r\n"_s;
        for (int i = 0; i < 11; ++i)
            expected += QStringLiteral("L%1\r\n").arg(char16_t(u'A' + i));
        expected += u".\r\n.\r\n.\r\n"_s;
        EXPECT_EQ(j.messages[0], expected) << repeated;
        EXPECT_EQ(j.errLog, u"重複のあるラベル\r\n"_s + logLabels + u"\r\n"_s);
        EXPECT_EQ(traceOnly(j.trace, {u"Label21"_s}),
                  (QStringList{u"Label21.color=red"_s, u"Label21.text=ラベル重複あり"_s}));
    }
}

TEST(SortJoin, FewRepeatsAreListedWithTheEmptyLastEntry)
{
    // The sort brings A, A, B, B together, so the labels are listed in sorted order, not as they
    // came in. An empty entry follows B, which gives the second line end.
    const Joined j = sortAndJoin({net(u"B"_s, u"U1-1"_s), net(u"A"_s, u"U2-1"_s),
                                  net(u"B"_s, u"U3-1"_s), net(u"A"_s, u"U4-1"_s)});
    EXPECT_EQ(j.messages, QStringList{u"重複ラベルは統合します\r\nA\r\nB\r\n\r\n"_s});
}
