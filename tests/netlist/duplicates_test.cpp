#include "netconv/display/display.h"
#include "netconv/netlist/duplicates.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

struct Checked {
    QString errLog;
    QStringList messages;
};

using SourceNets = QList<std::pair<QString, QString>>;

Checked check(const SourceNets &nets, const QString &errLog = QString(),
              EmptyNets empty = EmptyNets::SourceRecords)
{
    TestHost host;
    Display display(host);
    Checked c{errLog, {}};
    PINDABURI(display, testParallel(), sourceNets(nets), c.errLog, empty);
    c.messages = host.messages();
    return c;
}

} // namespace

TEST(Pindaburi, ReportsRepeatedElementsInTextOrder)
{
    const struct {
        SourceNets nets;
        QString listed; // the entries as listed, each followed by CR LF
    } cases[] = {
        {{{u"A"_s, u"U1-1,U2-1"_s}, {u"B"_s, u"U1-1,U3-1"_s}}, u"U1-1\r\n\r\n"_s},
        {{{u"A"_s, u"U1-1,U1-1"_s}}, u"U1-1\r\n\r\n"_s},
        {{{u"A"_s, u"U1-1,U2-1"_s}, {u"B"_s, u"U1-1"_s}, {u"C"_s, u"U1-1"_s}},
         u"U1-1\r\nU1-1\r\n\r\n"_s},
        {{{u"A"_s, u"U2-1,U10-1"_s}, {u"B"_s, u"U10-1,U2-1"_s}}, u"U10-1\r\nU2-1\r\n\r\n"_s},
        // A net without elements adds an empty entry beside the one of the final comma.
        {{{u"A"_s, QString()}, {u"B"_s, u"U1-1"_s}}, u"\r\n\r\n"_s},
        {{{u"A"_s, QString()}, {u"B"_s, u"U1-1"_s}, {u"C"_s, QString()}}, u"\r\n\r\n\r\n"_s},
    };
    for (const auto &c : cases) {
        const Checked r = check(c.nets, u"重複のあるラベル\r\nX\r\n\r\n"_s);
        EXPECT_EQ(r.messages, QStringList{u"要素の重複がありました確認ください \r\n"_s + c.listed});
        EXPECT_EQ(r.errLog, u"重複のあるラベル\r\nX\r\n\r\n重複のあるピン\r\n"_s + c.listed);
    }
}

// A source record with nothing after its ";" is one empty element, so two of them repeat it; a
// net without pins holds no element, however many there are and wherever they stand.
TEST(Pindaburi, EmptyRecordsAreAnEmptyElementNetsWithoutPinsAreNone)
{
    const SourceNets nets = {{u"A"_s, QString()},
                             {u"B"_s, u"U1-1,U2-1"_s},
                             {u"C"_s, QString()},
                             {u"D"_s, u"U3-1,U1-1"_s},
                             {u"E"_s, QString()}};
    const Checked records = check(nets);
    EXPECT_EQ(records.errLog, u"重複のあるピン\r\n\r\n\r\n\r\nU1-1\r\n\r\n"_s);
    const Checked pinless = check(nets, QString(), EmptyNets::Pinless);
    EXPECT_EQ(pinless.errLog, u"重複のあるピン\r\nU1-1\r\n\r\n"_s);
    EXPECT_EQ(pinless.messages,
              QStringList{u"要素の重複がありました確認ください \r\nU1-1\r\n\r\n"_s});
    EXPECT_TRUE(check({{u"A"_s, QString()}, {u"B"_s, QString()}}, QString(), EmptyNets::Pinless)
                    .messages.isEmpty());
}

TEST(Pindaburi, NoRepeatsLeavesEverythingAlone)
{
    for (const SourceNets &nets : {SourceNets{{u"A"_s, u"U1-1,u1-1"_s}},
                                   SourceNets{{u"A"_s, u"U1-1"_s}, {u"B"_s, u"U2-1"_s}}}) {
        const Checked r = check(nets, u"log"_s);
        EXPECT_TRUE(r.messages.isEmpty());
        EXPECT_EQ(r.errLog, u"log");
    }
}

TEST(Pindaburi, TwelveRepeatsShowElevenThenDots)
{
    QStringList elements;
    for (int i = 0; i < 12; ++i)
        elements.append(QStringLiteral("R%1-1").arg(char16_t(u'A' + i)));
    const QString nodes = elements.join(u',');
    const Checked r = check({{u"A"_s, nodes}, {u"B"_s, nodes}});
    QString expected = u"要素の重複がありました確認ください \r\n"_s;
    for (int i = 0; i < 11; ++i)
        expected += elements[i] + u"\r\n"_s;
    EXPECT_EQ(r.messages, QStringList{expected + u".\r\n.\r\n.\r\n"_s});
    EXPECT_EQ(r.errLog, u"重複のあるピン\r\n"_s + elements.join(u"\r\n"_s) + u"\r\n\r\n"_s);
}

// A board large enough to be hashed in shares, with repeats within a net, between nets of
// different shares and three times over, and nets without elements: the log lists every
// repeat, in text order, as a count of each element's texts gives them (a net without elements
// counts as one empty entry, and so does the end of the list).
TEST(Pindaburi, LargeBoardsFindRepeatsAcrossShares)
{
    SourceNets nets;
    QMap<QString, int> occurrences{{QString(), 1}};
    for (int n = 0; n < 12000; ++n) {
        QStringList elements;
        for (int e = 0; e < n % 5; ++e)
            elements.append(u"U%1-%2"_s.arg(n).arg(e));
        if (n % 997 == 0)
            elements.append(u"R%1-1"_s.arg(n % 3)); // across the board
        if (n % 1500 == 1)
            elements.append(u"U%1-0"_s.arg(n)); // within its own net
        for (const QString &element : elements)
            ++occurrences[element];
        if (elements.isEmpty())
            ++occurrences[QString()];
        nets.append({u"N%1"_s.arg(n), elements.join(u',')});
    }
    QString listed;
    for (auto it = occurrences.cbegin(); it != occurrences.cend(); ++it) {
        for (int k = it.value(); k > 1; --k)
            listed += it.key() + u"\r\n"_s;
    }
    const Checked c = check(nets);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(c.errLog, u"重複のあるピン\r\n"_s + listed + u"\r\n"_s);
    EXPECT_EQ(c.messages.size(), 1);
}

// Readers other than the source shape's keep references that hold "-": U1 pin A-3 and U1-A pin 3
// share the text U1-A-3 but are different elements, each repeated on its own.
TEST(Pindaburi, EqualTextsOfDifferentElementsCountApart)
{
    const NetElement u1{u"U1"_s, u"A-3"_s};
    const NetElement u1a{u"U1-A"_s, u"3"_s};
    TestHost host;
    Display display(host);
    QString log;
    PINDABURI(display, testParallel(), NetTable{{u"A"_s, NodeList{u1, u1a, u1a, u1, u1}}}, log);
    EXPECT_EQ(log, u"重複のあるピン\r\nU1-A-3\r\nU1-A-3\r\nU1-A-3\r\n\r\n"_s);
}
