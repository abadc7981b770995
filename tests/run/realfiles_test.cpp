#include "netconv/run/converter.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"
#include "support/connectivity.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;

namespace
{

// Whether a net name or a pin stands twice in the nets: then the counts differ by design.
bool repeatsLabelOrPin(const NetTable &nets)
{
    QSet<QString> labels;
    QSet<QString> pins;
    for (const NET_REC &net : nets) {
        if (labels.contains(net.NET_LABEL))
            return true;
        labels.insert(net.NET_LABEL);
        for (const ElementView e : net.NODE_LIST) {
            const QString pin = e.reference.toString() + u'|' + e.pin.toString();
            if (pins.contains(pin))
                return true;
            pins.insert(pin);
        }
    }
    return false;
}

} // namespace

class RealFiles : public ::testing::TestWithParam<RealFile>
{
};

// Every netlist that another program wrote is recognised as its kind and read as the file has
// it, and converts in every format with its pins where they were.
TEST_P(RealFiles, ConvertInEveryFormatAsTheFileHasThem)
{
    const RealFile &file = GetParam();
    if (!QFile::exists(file.path))
        GTEST_SKIP() << "skipped: " << file.path.toStdString()
                     << " is not there (its licence keeps it out of the project)";
    const NetTable expected = tedaxConnections(readBytes(file.expectedPath()));
    ASSERT_FALSE(expected.isEmpty()) << "no nets in " << file.expectedPath().toStdString();

    const DecodedSource decoded =
        decodeSource(testParallel(), readBytes(file.path), EncodingChoice::Auto);
    ASSERT_TRUE(decoded.text.has_value());
    const SourceKind kind = recogniseSource(decoded.text->lines);
    ASSERT_EQ(sourceKindName(kind).toStdString(), file.kind.toStdString());
    const SourceReader reader = readerFor(kind);
    ASSERT_NE(reader, nullptr);
    const ReadNets read = reader(decoded.text->lines.toStringList());
    ASSERT_FALSE(read.fault.has_value()) << read.fault->reason.toStdString();
    EXPECT_TRUE(sameConnectivity(read.nets, expected));
    const bool countsAgree = !repeatsLabelOrPin(read.nets);

    for (const TargetFormat &format : targetFormats()) {
        SCOPED_TRACE(format.displayName.toStdString());
        QTemporaryDir dir;
        const QString SE = dir.filePath(file.name());
        ASSERT_TRUE(QFile::copy(file.path, SE));
        TestHost host;
        Converter converter(host, format, u"/");
        const RunOutcome outcome = converter.MAIN_RTN(SE);
        ASSERT_TRUE(outcome.ok) << host.messages().join(u'\n').toStdString();
        EXPECT_EQ(outcome.sourceFormat.toStdString(), file.kind.toStdString());
        EXPECT_EQ(host.questions, 0);
        const NetTable written = readBack(readBytes(outcome.outputPath));
        EXPECT_TRUE(sameConnectivity(written, renamed(expected, loggedRenames(outcome.logPath))));
        if (countsAgree) {
            EXPECT_EQ(outcome.netCheck.toStdString(), "MATCH OK!");
            EXPECT_EQ(outcome.nodeCheck.toStdString(), "MATCH OK!");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, RealFiles, ::testing::ValuesIn(realFiles()),
                         [](const ::testing::TestParamInfo<RealFile> &info) {
                             return realFileTestName(info.param);
                         });
