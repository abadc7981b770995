#include "netconv/netlist/netlist.h"
#include "support/test_host.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace Qt::StringLiterals;

TEST(WithLfLineEnds, OnlyCrLfPairsBecomeLf)
{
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
    QString many;
    for (int i = 0; i < 2000; ++i)
        many += u"LABEL_"_s + QString::number(i) + (i % 3 ? CRLF : u"\r"_s);
    EXPECT_EQ(withLfLineEnds(many), QString(many).replace(CRLF, u"\n"_s));
}
