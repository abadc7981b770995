#include "netconv/display/display.h"
#include "netconv/netlist/duplicates.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;

namespace
{

struct Checked {
    QString errLog;
    QStringList messages;
};

using SourceNets = QList<std::pair<QString, QString>>;

Checked check(const SourceNets &nets, const QString &errLog = QString())
{
    TestHost host;
    Display display(host);
    Checked c{errLog, {}};
    PINDABURI(display, sourceNets(nets), c.errLog);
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
        {{{u"A"_qs, u"U1-1,U2-1"_qs}, {u"B"_qs, u"U1-1,U3-1"_qs}}, u"U1-1\r\n\r\n"_qs},
        {{{u"A"_qs, u"U1-1,U1-1"_qs}}, u"U1-1\r\n\r\n"_qs},
        {{{u"A"_qs, u"U1-1,U2-1"_qs}, {u"B"_qs, u"U1-1"_qs}, {u"C"_qs, u"U1-1"_qs}},
         u"U1-1\r\nU1-1\r\n\r\n"_qs},
        {{{u"A"_qs, u"U2-1,U10-1"_qs}, {u"B"_qs, u"U10-1,U2-1"_qs}}, u"U10-1\r\nU2-1\r\n\r\n"_qs},
        // A net without elements adds an empty entry beside the one of the final comma.
        {{{u"A"_qs, QString()}, {u"B"_qs, u"U1-1"_qs}}, u"\r\n\r\n"_qs},
        {{{u"A"_qs, QString()}, {u"B"_qs, u"U1-1"_qs}, {u"C"_qs, QString()}}, u"\r\n\r\n\r\n"_qs},
    };
    for (const auto &c : cases) {
        const Checked r = check(c.nets, u"重複のあるラベル\r\nX\r\n\r\n"_qs);
        EXPECT_EQ(r.messages,
                  QStringList{u"要素の重複がありました確認ください \r\n"_qs + c.listed});
        EXPECT_EQ(r.errLog, u"重複のあるラベル\r\nX\r\n\r\n重複のあるピン\r\n"_qs + c.listed);
    }
}

TEST(Pindaburi, NoRepeatsLeavesEverythingAlone)
{
    for (const SourceNets &nets : {SourceNets{{u"A"_qs, u"U1-1,u1-1"_qs}},
                                   SourceNets{{u"A"_qs, u"U1-1"_qs}, {u"B"_qs, u"U2-1"_qs}}}) {
        const Checked r = check(nets, u"log"_qs);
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
    const Checked r = check({{u"A"_qs, nodes}, {u"B"_qs, nodes}});
    QString expected = u"要素の重複がありました確認ください \r\n"_qs;
    for (int i = 0; i < 11; ++i)
        expected += elements[i] + u"\r\n"_qs;
    EXPECT_EQ(r.messages, QStringList{expected + u".\r\n.\r\n.\r\n"_qs});
    EXPECT_EQ(r.errLog, u"重複のあるピン\r\n"_qs + elements.join(u"\r\n"_qs) + u"\r\n\r\n"_qs);
}
