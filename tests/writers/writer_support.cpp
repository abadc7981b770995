#include "writer_support.h"

#include <gtest/gtest.h>

namespace netconv::test
{

using namespace Qt::StringLiterals;

NetTable gndVcc()
{
    QStringList vcc;
    for (int k = 1; k <= 20; ++k)
        vcc.append(QStringLiteral("U%1-%2").arg(k).arg(k % 7 + 1));
    return sourceNets({{u"GND"_s, u"U1-1,U2-3"_s}, {u"VCC"_s, vcc.join(u',')}});
}

QString firstPinsOfParts(int from, int to)
{
    QStringList elements;
    for (int k = from; k <= to; ++k)
        elements.append(QStringLiteral("U%1-1").arg(k));
    return elements.join(u',');
}

void expectGndVccCounts(const Written &run)
{
    EXPECT_EQ(traceOnly(run.host.trace(), {u"PB1"_s, u"Label8"_s, u"Label9"_s}),
              (QStringList{u"PB1.value=85"_s, u"Label9.text=2"_s, u"Label8.text=1"_s,
                           u"PB1.value=100"_s, u"Label9.text=22"_s, u"Label8.text=2"_s}));
    EXPECT_EQ(run.display.label(Element::Label8).text, u"2");
    EXPECT_EQ(run.display.label(Element::Label9).text, u"22");
    EXPECT_EQ(run.display.progress(), 100);
}

} // namespace netconv::test
