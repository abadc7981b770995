#include "netconv/run/converter.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"
#include "support/connectivity.h"
#include "support/test_host.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;

namespace
{

// pcb-rnd run on `actions` (each a line of its batch language, the file in them as %1): what it
// read, saved as tEDAx; nothing when it did not run or wrote nothing.
std::optional<NetTable> readByPcbRnd(const QString &pcbRnd, const QString &actions,
                                     const QString &netlist, const QString &tedax)
{
    QProcess process;
    process.start(pcbRnd, {QStringLiteral("--gui"), QStringLiteral("batch")});
    if (!process.waitForStarted())
        return std::nullopt;
    process.write(
        QStringLiteral("%1\nSaveTedax(netlist, %2)\n").arg(actions.arg(netlist), tedax).toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return std::nullopt;
    QFile file(tedax);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return tedaxConnections(file.readAll());
}

QString findPcbRnd()
{
    return QStandardPaths::findExecutable(QStringLiteral("pcb-rnd"));
}

// The nets by name, each with its pins "REF|PIN", nets of one name as one (as pcb-rnd keeps
// them); references holding "-" are left out, since pcb-rnd splits "REF-PIN" at the first "-".
QMap<QString, QSet<QString>> byName(const NetTable &nets)
{
    QMap<QString, QSet<QString>> named;
    for (const NET_REC &net : nets)
        for (const ElementView e : net.NODE_LIST)
            if (!e.reference.contains(u'-'))
                named[net.NET_LABEL].insert(e.reference.toString() + u'|' + e.pin.toString());
    return named;
}

// The importer of each kind that pcb-rnd has, and what it gets wrong.
struct Importer {
    QString actions;      // empty: pcb-rnd has no importer of the kind
    QString why;          // why there is none, or how its reading differs from the file
    bool differs = false; // its reading differs from the file's nets (then `why` says how)
};

Importer importerFor(const RealFile &file)
{
    static const QHash<QString, Importer> importers = {
        {QStringLiteral("pads"), {QStringLiteral("LoadPadsNetFrom(%1)"), {}}},
        {QStringLiteral("protel"), {QStringLiteral("LoadProtelNetFrom(%1)"), {}}},
        {QStringLiteral("tedax"), {QStringLiteral("LoadTedaxFrom(netlist, %1)"), {}}},
        {QStringLiteral("geda"), {QStringLiteral("LoadFrom(Netlist, %1)"), {}}},
        {QStringLiteral("telesis"),
         {{}, QStringLiteral("pcb-rnd has no importer of Telesis or Allegro netlists")}},
    };
    return importers.value(file.kind);
}

class PcbRndReads : public ::testing::TestWithParam<RealFile>
{
};

} // namespace

// netconv reads each real file as pcb-rnd's importer of its kind reads it: the same nets by name,
// each with the same references and pins, apart where pcb-rnd is known to differ.
TEST_P(PcbRndReads, RealFilesAsNetconvReadsThem)
{
    const RealFile &file = GetParam();
    const QString pcbRnd = findPcbRnd();
    if (pcbRnd.isEmpty())
        GTEST_SKIP() << "pcb-rnd is not installed; its importers are the independent reading";
    const Importer importer = importerFor(file);
    if (importer.actions.isEmpty())
        GTEST_SKIP() << importer.why.toStdString();

    const DecodedSource decoded = decodeSource(readBytes(file.path), EncodingChoice::Auto);
    ASSERT_TRUE(decoded.text.has_value());
    const std::optional<SourceKind> kind = sourceKindFromName(file.kind);
    ASSERT_TRUE(kind.has_value());
    const SourceReader reader = readerFor(*kind);
    ASSERT_NE(reader, nullptr);
    const ReadNets ours = reader(decoded.text->lines.toStringList());
    ASSERT_FALSE(ours.fault.has_value()) << ours.fault->reason.toStdString();

    QTemporaryDir dir;
    const std::optional<NetTable> theirs =
        readByPcbRnd(pcbRnd, importer.actions, file.path, dir.filePath(QStringLiteral("read.tdx")));
    ASSERT_TRUE(theirs.has_value()) << "pcb-rnd did not run";
    if (importer.differs) {
        EXPECT_NE(byName(*theirs), byName(ours.nets))
            << "no longer differs: " << importer.why.toStdString();
        return;
    }
    EXPECT_EQ(byName(*theirs), byName(ours.nets));
}

INSTANTIATE_TEST_SUITE_P(, PcbRndReads, ::testing::ValuesIn(realFiles()),
                         [](const ::testing::TestParamInfo<RealFile> &info) {
                             return realFileTestName(info.param);
                         });

// The pins of real boards, converted from KiCad to PADS and Protel, are where they were when
// another program's importer reads the output.
TEST(PcbRnd, RealBoardPinsReadBackFromPadsAndProtel)
{
    const QString pcbRnd = findPcbRnd();
    if (pcbRnd.isEmpty())
        GTEST_SKIP() << "pcb-rnd is not installed; it reads our PADS and Protel output back";
    const QList<std::pair<QString, QString>> formats = {
        {QStringLiteral("PADS_Net"), QStringLiteral("LoadPadsNetFrom(%1)")},
        {QStringLiteral("Protel_Net"), QStringLiteral("LoadProtelNetFrom(%1)")},
    };
    for (const QString &board :
         {QStringLiteral("openmixr-camboard.net"), QStringLiteral("crkbd-mix.net")}) {
        const QString kicad = QStringLiteral(NETCONV_TEST_DATA "/sources/kicad/") + board;
        const DecodedSource decoded = decodeSource(readBytes(kicad), EncodingChoice::Auto);
        ASSERT_TRUE(decoded.text.has_value());
        const PinSets expected = pinSets(readKiCad(decoded.text->lines.toStringList()).nets);
        for (const auto &[program, action] : formats) {
            SCOPED_TRACE(board.toStdString() + " as " + program.toStdString());
            QTemporaryDir dir;
            const QString SE = dir.filePath(QStringLiteral("board.net"));
            ASSERT_TRUE(QFile::copy(kicad, SE));
            TestHost host;
            Converter converter(host, formatForProgram(program), u"/");
            const RunOutcome outcome = converter.MAIN_RTN(SE);
            ASSERT_TRUE(outcome.ok);
            const std::optional<NetTable> read = readByPcbRnd(
                pcbRnd, action, outcome.outputPath, dir.filePath(QStringLiteral("read.tdx")));
            ASSERT_TRUE(read.has_value()) << "pcb-rnd did not run";
            EXPECT_EQ(pinSets(*read).size(), expected.size());
            EXPECT_TRUE(pinSets(*read) == expected);
        }
    }
}
