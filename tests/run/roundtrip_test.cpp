#include "netconv/run/converter.h"
#include "support/test_host.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// A random source netlist in file order: repeated labels, long nets that wrap, repeated pins,
// heads in both shapes. Labels and references have keys of their own, so that a converted file
// holds each label once and reads back as it was written.
QStringList randomNetlist(std::mt19937 &rng)
{
    const QStringList labels = {u"GND"_s, u"VCC"_s,  u"N1"_s,  u"N2"_s,        u"N9"_s,
                                u"N10"_s, u"N100"_s, u"CLK"_s, u"/sheet/D0"_s, u"電源"_s};
    const QStringList refs = {u"U1"_s, u"U2"_s, u"U10"_s, u"R1"_s, u"R12"_s, u"C3"_s, u"J1"_s};
    const QStringList pins = {u"1"_s, u"2"_s, u"10"_s, u"A1"_s, u"A10"_s, u"B"_s};
    auto pick = [&](const QStringList &from) {
        return from[int(rng() % std::uint32_t(from.size()))];
    };
    QStringList lines = {u"$NET"_s};
    const int nets = 1 + int(rng() % 30);
    for (int n = 0; n < nets; ++n) {
        QStringList elements;
        const int count = 1 + int(rng() % (n % 5 == 0 ? 40 : 4));
        for (int e = 0; e < count; ++e)
            elements.append(pick(refs) + u'-' + pick(pins));
        if (rng() % 2)
            lines.append(pick(labels) + u"   ;"_s + elements.join(u','));
        else
            lines.append(pick(labels) + u'[' + elements.join(u',') + u']');
    }
    lines.append(u"$END"_s);
    return lines;
}

QByteArray convert(const QString &path, const TargetFormat &format)
{
    TestHost host;
    host.answers = {Answer::Yes};
    Converter converter(host, format, u"/");
    const RunOutcome outcome = converter.MAIN_RTN(path);
    EXPECT_TRUE(outcome.ok);
    return readBytes(outcome.outputPath);
}

} // namespace

TEST(RoundTrip, HalvocadAndDkMagicOutputConvertsToItself)
{
    std::mt19937 rng(2026);
    for (const char16_t *name : {u"netconv", u"DKMAGIC_Net"}) {
        const TargetFormat &format = formatForProgram(QString::fromUtf16(name));
        for (int round = 0; round < 40; ++round) {
            QTemporaryDir dir;
            writeBytes(dir.filePath(u"a.net"_s), cp932Lines(randomNetlist(rng)));
            const QByteArray first = convert(dir.filePath(u"a.net"_s), format);
            ASSERT_FALSE(first.isEmpty());
            writeBytes(dir.filePath(u"b.net"_s), first);
            const QByteArray second = convert(dir.filePath(u"b.net"_s), format);
            ASSERT_EQ(first, second)
                << QString::fromUtf16(name).toStdString() << " round " << round;
        }
    }
}
