#include "netconv/run/converter.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"
#include "support/test_host.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;

namespace
{

using PinSets = QSet<QSet<QString>>;

// pcb-rnd's importer of a format reads `netlist` and saves what it understood as tEDAx.
std::optional<PinSets> readByPcbRnd(const QString &pcbRnd, const QString &action,
                                    const QString &netlist, const QString &tedax)
{
    QProcess process;
    process.start(pcbRnd, {QStringLiteral("--gui"), QStringLiteral("batch")});
    if (!process.waitForStarted())
        return std::nullopt;
    process.write(
        QStringLiteral("%1(%2)\nSaveTedax(netlist, %3)\n").arg(action, netlist, tedax).toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return std::nullopt;
    QFile file(tedax);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QHash<QString, QSet<QString>> nets;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QList<QByteArray> words = raw.trimmed().split(' ');
        // " conn NET REF PIN", the net's name escaped where it holds spaces.
        if (words.size() >= 4 && words[0] == "conn")
            nets[QString::fromUtf8(words.mid(1, words.size() - 3).join(' '))].insert(
                QString::fromUtf8(words[words.size() - 2] + '|' + words.last()));
    }
    PinSets sets;
    for (const QSet<QString> &pins : std::as_const(nets))
        sets.insert(pins);
    return sets;
}

PinSets kicadPinSets(const QString &path)
{
    const DecodedSource decoded = decodeSource(readBytes(path), EncodingChoice::Auto);
    EXPECT_TRUE(decoded.text.has_value());
    PinSets sets;
    for (const NET_REC &net : readKiCad(decoded.text->lines.toStringList()).nets) {
        QSet<QString> pins;
        for (const ElementView e : net.NODE_LIST)
            pins.insert(e.reference.toString() + u'|' + e.pin.toString());
        sets.insert(pins);
    }
    return sets;
}

} // namespace

// The pins of real boards, converted from KiCad to PADS and Protel, are where they were when
// another program's importer reads the output.
TEST(PcbRnd, RealBoardPinsReadBackFromPadsAndProtel)
{
    const QString pcbRnd = QStandardPaths::findExecutable(QStringLiteral("pcb-rnd"));
    if (pcbRnd.isEmpty())
        GTEST_SKIP() << "pcb-rnd is not installed; it reads our PADS and Protel output back";
    const QList<std::pair<QString, QString>> formats = {
        {QStringLiteral("PADS_Net"), QStringLiteral("LoadPadsNetFrom")},
        {QStringLiteral("Protel_Net"), QStringLiteral("LoadProtelNetFrom")},
    };
    for (const QString &board :
         {QStringLiteral("openmixr-camboard.net"), QStringLiteral("crkbd-mix.net")}) {
        const QString kicad = QStringLiteral(NETCONV_TEST_DATA "/sources/kicad/") + board;
        const PinSets expected = kicadPinSets(kicad);
        for (const auto &[program, action] : formats) {
            SCOPED_TRACE(board.toStdString() + " as " + program.toStdString());
            QTemporaryDir dir;
            const QString SE = dir.filePath(QStringLiteral("board.net"));
            ASSERT_TRUE(QFile::copy(kicad, SE));
            TestHost host;
            Converter converter(host, formatForProgram(program), u"/");
            const RunOutcome outcome = converter.MAIN_RTN(SE);
            ASSERT_TRUE(outcome.ok);
            const std::optional<PinSets> read = readByPcbRnd(
                pcbRnd, action, outcome.outputPath, dir.filePath(QStringLiteral("read.tdx")));
            ASSERT_TRUE(read.has_value()) << "pcb-rnd did not run";
            EXPECT_EQ(read->size(), expected.size());
            EXPECT_TRUE(*read == expected);
        }
    }
}
