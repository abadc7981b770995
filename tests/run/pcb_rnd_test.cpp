#include "netconv/run/converter.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"
#include "support/connectivity.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace netconv;
using namespace netconv::test;

namespace
{

// pcb-rnd run on `actions` (each a line of its batch language, the file in them as %1): what it
// read, saved as tEDAx; nothing when it did not run or wrote nothing. It is started with
// posix_spawn rather than QProcess. QProcess starts a child with clone(CLONE_VM | CLONE_VFORK),
// which ThreadSanitizer handles as a fork; the child's half of that handling then runs in the
// parent's memory, so the calling thread's ignore counts are undone twice and stay set. That
// thread goes unwatched for the rest of the process: its hand-overs to the worker threads go
// unseen, so their reads of its memory are reported as races, and its own races go unreported.
// glibc's posix_spawn clones through no function that ThreadSanitizer intercepts.
std::optional<NetTable> readByPcbRnd(const QString &pcbRnd, const QString &actions,
                                     const QString &netlist, const QString &tedax)
{
    const QString input = tedax + QStringLiteral(".actions");
    QFile script(input);
    const QByteArray lines =
        QStringLiteral("%1\nSaveTedax(netlist, %2)\n").arg(actions.arg(netlist), tedax).toUtf8();
    if (!script.open(QIODevice::WriteOnly) || script.write(lines) != lines.size() ||
        !script.flush())
        return std::nullopt;
    script.close();

    QByteArray program = QFile::encodeName(pcbRnd);
    QByteArray gui("--gui");
    QByteArray batch("batch");
    char *const arguments[] = {program.data(), gui.data(), batch.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, QFile::encodeName(input).constData(),
                                     O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started =
        posix_spawn(&child, program.constData(), &files, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&files);
    if (started != 0)
        return std::nullopt;
    const QDeadlineTimer deadline(60000);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        QThread::msleep(10);
    }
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
    // An empty file with this suffix in place of the netlist's own that the importer opens
    // beside the netlist, and fails without.
    QString companion;
    // Brackets inside a word ("Net-(U1--)"), which the importer cannot parse, given to it as
    // "[" and "]" and read back as brackets.
    bool squareBrackets = false;
};

Importer importerFor(const RealFile &file)
{
    static const QHash<QString, Importer> importers = {
        {QStringLiteral("pads"), {QStringLiteral("LoadPadsNetFrom(%1)"), {}, false, {}, false}},
        {QStringLiteral("protel"), {QStringLiteral("LoadProtelNetFrom(%1)"), {}, false, {}, false}},
        {QStringLiteral("tedax"),
         {QStringLiteral("LoadTedaxFrom(netlist, %1)"), {}, false, {}, false}},
        {QStringLiteral("geda"), {QStringLiteral("LoadFrom(Netlist, %1)"), {}, false, {}, false}},
        {QStringLiteral("telesis"),
         {{},
          QStringLiteral("pcb-rnd has no importer of Telesis or Allegro netlists"),
          false,
          {},
          false}},
        {QStringLiteral("orcad"),
         {QStringLiteral("LoadOrcadNetFrom(%1)"),
          QStringLiteral("pcb-rnd cannot parse brackets inside OrCAD net names"),
          false,
          {},
          true}},
        {QStringLiteral("edif"),
         {{},
          QStringLiteral("EDIF files are compared in PcbRnd.*EdifAsNetconvReadsIt, pcb-rnd's "
                         "identifiers renamed to the file's designators and display names"),
          false,
          {},
          false}},
        {QStringLiteral("calay"),
         {QStringLiteral("LoadCalayFrom(%1)"),
          QStringLiteral("pcb-rnd opens the component list FILE.cmp beside a Calay netlist"), false,
          QStringLiteral(".cmp")}},
    };
    return importers.value(file.kind);
}

// The file as the importer is given it, in `dir`: brackets inside words made square where it
// needs them, its companion beside it.
QString copyForImporter(const RealFile &file, const Importer &importer, const QTemporaryDir &dir)
{
    const QString copy = dir.filePath(file.name());
    QByteArray bytes = readBytes(file.path);
    if (importer.squareBrackets)
        bytes = QString::fromUtf8(bytes)
                    .replace(QRegularExpression(QStringLiteral("(\\S)\\(([^()\\s]*)\\)")),
                             QStringLiteral("\\1[\\2]"))
                    .toUtf8();
    QFile out(copy);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    if (!importer.companion.isEmpty()) {
        QFile companion(copy.left(copy.lastIndexOf(u'.')) + importer.companion);
        EXPECT_TRUE(companion.open(QIODevice::WriteOnly));
    }
    return copy;
}

// The nets of the importer's reading with square brackets put back where they stood for round.
NetTable roundBrackets(NetTable nets)
{
    for (NET_REC &net : nets)
        net.NET_LABEL.replace(u'[', u'(').replace(u']', u')');
    return nets;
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

    const DecodedSource decoded =
        decodeSource(testParallel(), readBytes(file.path), EncodingChoice::Auto);
    ASSERT_TRUE(decoded.text.has_value());
    const std::optional<SourceKind> kind = sourceKindFromName(file.kind);
    ASSERT_TRUE(kind.has_value());
    const SourceReader reader = readerFor(*kind);
    ASSERT_NE(reader, nullptr);
    const ReadNets ours = reader(decoded.text->lines.toStringList());
    ASSERT_FALSE(ours.fault.has_value()) << ours.fault->reason.toStdString();

    QTemporaryDir dir;
    std::optional<NetTable> theirs =
        readByPcbRnd(pcbRnd, importer.actions, copyForImporter(file, importer, dir),
                     dir.filePath(QStringLiteral("read.tdx")));
    ASSERT_TRUE(theirs.has_value()) << "pcb-rnd did not run";
    if (importer.squareBrackets)
        theirs = roundBrackets(std::move(*theirs));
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
        const DecodedSource decoded =
            decodeSource(testParallel(), readBytes(kicad), EncodingChoice::Auto);
        ASSERT_TRUE(decoded.text.has_value());
        const NetTable expected = readKiCad(decoded.text->lines.toStringList()).nets;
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
            EXPECT_TRUE(sameConnectivity(*read, expected));
        }
    }
}

namespace
{

// An EDIF file, and how pcb-rnd's reading of it differs: it names parts, pins and nets by their
// EDIF identifiers (I00011, IN_45_, N00021), where netconv takes the designators and display
// names that the file gives; it stops at a "%" that begins no escape, so such text is given to
// it otherwise; and it keeps apart the nets of two pages that the sheet's own port joins, which
// naming both after the one net joins again.
struct EdifFile {
    QString path;
    QList<std::pair<QString, QString>> respelled; // in the copy pcb-rnd reads
    QHash<QString, QString> parts;
    QHash<QString, QString> pins;
    QHash<QString, QString> nets;
};

NetTable identifiersRenamed(NetTable nets, const EdifFile &file)
{
    for (NET_REC &net : nets) {
        net.NET_LABEL = file.nets.value(net.NET_LABEL, net.NET_LABEL);
        NodeList pins;
        for (const ElementView e : net.NODE_LIST)
            pins.append(NetElement{file.parts.value(e.reference.toString(), e.reference.toString()),
                                   file.pins.value(e.pin.toString(), e.pin.toString())});
        net.NODE_LIST = std::move(pins);
    }
    return nets;
}

void expectEdifReadAlike(const QString &pcbRnd, const EdifFile &file)
{
    SCOPED_TRACE(file.path.toStdString());
    const DecodedSource decoded =
        decodeSource(testParallel(), readBytes(file.path), EncodingChoice::Auto);
    ASSERT_TRUE(decoded.text.has_value());
    const ReadNets ours = readEdif(decoded.text->lines.toStringList());
    ASSERT_FALSE(ours.fault.has_value()) << ours.fault->reason.toStdString();

    QTemporaryDir dir;
    QByteArray bytes = readBytes(file.path);
    for (const auto &[from, to] : file.respelled)
        bytes.replace(from.toUtf8(), to.toUtf8());
    const QString copy = dir.filePath(QStringLiteral("board.edf"));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    const std::optional<NetTable> theirs =
        readByPcbRnd(pcbRnd, QStringLiteral("ImportSch(setup, edif, %1)\nImportSch()"), copy,
                     dir.filePath(QStringLiteral("read.tdx")));
    ASSERT_TRUE(theirs.has_value()) << "pcb-rnd did not run";
    ASSERT_FALSE(theirs->isEmpty()) << "pcb-rnd read no net";
    EXPECT_EQ(byName(identifiersRenamed(*theirs, file)), byName(ours.nets));
}

} // namespace

TEST(PcbRnd, EdifFixtureAsNetconvReadsIt)
{
    const QString pcbRnd = findPcbRnd();
    if (pcbRnd.isEmpty())
        GTEST_SKIP() << "pcb-rnd is not installed; its importers are the independent reading";
    const EdifFile amplifier = {
        QStringLiteral(NETCONV_TEST_DATA "/sources/edif/amplifier.edf"),
        {{QStringLiteral("10k 1%"), QStringLiteral("10k 1 percent")}},
        {{QStringLiteral("I00011"), QStringLiteral("U1")},
         {QStringLiteral("I00012"), QStringLiteral("R1")},
         {QStringLiteral("I00013"), QStringLiteral("R2")},
         {QStringLiteral("I00031"), QStringLiteral("C1")},
         {QStringLiteral("I00032"), QStringLiteral("C2")},
         {QStringLiteral("I00033"), QStringLiteral("R3")}},
        {{QStringLiteral("IN_45_"), QStringLiteral("2")},
         {QStringLiteral("IN_43_"), QStringLiteral("3")},
         {QStringLiteral("OUT"), QStringLiteral("1")},
         {QStringLiteral("VCC"), QStringLiteral("8")},
         {QStringLiteral("VEE"), QStringLiteral("4")},
         {QStringLiteral("P"), QStringLiteral("1")},
         {QStringLiteral("N"), QStringLiteral("2")}},
        {{QStringLiteral("N00021"), QStringLiteral("FB")},
         {QStringLiteral("N00022"), QStringLiteral("OUT")},
         {QStringLiteral("&_43_5V"), QStringLiteral("+5V")},
         {QStringLiteral("N00041"), QStringLiteral("IN")},
         {QStringLiteral("N00042"), QStringLiteral("BIAS")},
         {QStringLiteral("GND_P2"), QStringLiteral("GND")}},
    };
    expectEdifReadAlike(pcbRnd, amplifier);
}

// OrCAD Capture's sample design, where the other programs' files lie beside the project (its
// licence does not let it be copied into the project).
TEST(PcbRnd, OrcadSampleEdifAsNetconvReadsIt)
{
    const QString pcbRnd = findPcbRnd();
    if (pcbRnd.isEmpty())
        GTEST_SKIP() << "pcb-rnd is not installed; its importers are the independent reading";
    const QString t1 = QStringLiteral(NETCONV_REALFILES "/edif/orcad-T1.edf");
    if (!QFile::exists(t1))
        GTEST_SKIP() << "skipped: " << t1.toStdString()
                     << " is not there (its licence keeps it out of the project)";
    expectEdifReadAlike(pcbRnd, {t1,
                                 {},
                                 {{QStringLiteral("I00003"), QStringLiteral("D1")},
                                  {QStringLiteral("I00005"), QStringLiteral("D2")},
                                  {QStringLiteral("I00064"), QStringLiteral("D3")},
                                  {QStringLiteral("I00093"), QStringLiteral("C1")}},
                                 {},
                                 {{QStringLiteral("&_43_12V"), QStringLiteral("+12V")},
                                  {QStringLiteral("&_43_5V"), QStringLiteral("+5V")},
                                  {QStringLiteral("SIG"), QStringLiteral("Sig")}}});
}
