#include "netconv/window/tone.h"

#include <QtEndian>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace netconv;

TEST(Tone, SineSamplesHaveTheLengthAndPitchAsked)
{
    const struct {
        int hz, ms, rate;
    } cases[] = {{1000, 100, 48000}, {400, 500, 48000}, {400, 500, 44100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz " << c.ms << " ms at " << c.rate);
        const QByteArray bytes = sineSamples(c.hz, c.ms, c.rate);
        const qsizetype count = qsizetype(c.rate) * c.ms / 1000;
        ASSERT_EQ(bytes.size(), count * 2);
        const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
        int crossings = 0;
        int peak = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const int s = qFromLittleEndian(samples[i]);
            peak = std::max(peak, std::abs(s));
            if (i > 0 && (qFromLittleEndian(samples[i - 1]) < 0) != (s < 0))
                ++crossings;
        }
        // Two sign changes a cycle.
        const int cycles = c.hz * c.ms / 1000;
        EXPECT_NEAR(crossings, 2 * cycles, 2);
        EXPECT_GT(peak, 16000);
        EXPECT_LE(peak, 16384);
        // Faded in and out: no click at either end.
        EXPECT_EQ(qFromLittleEndian(samples[0]), 0);
        EXPECT_EQ(qFromLittleEndian(samples[count - 1]), 0);
    }
    EXPECT_TRUE(sineSamples(1000, 0, 48000).isEmpty());
}
