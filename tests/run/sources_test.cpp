#include "netconv/netlist/parsing.h"
#include "netconv/netlist/reading.h"
#include "netconv/run/converter.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"
#include "support/connectivity.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace netconv;
using namespace netconv::test;

namespace
{

const QString FAILURE_END = QStringLiteral("ERRがありましたので終了します");

QString kicadFixture(const QString &name)
{
    return QStringLiteral(NETCONV_TEST_DATA "/sources/kicad/") + name;
}

struct Run {
    TestHost host;
    RunOutcome outcome;
};

std::unique_ptr<Run> convert(const QString &SE, const TargetFormat &format,
                             const RunOptions &options = {})
{
    auto run = std::make_unique<Run>();
    Converter converter(run->host, format, u"/");
    converter.setRunOptions(options);
    run->outcome = converter.MAIN_RTN(SE);
    return run;
}

} // namespace

// Writing any nets in any format and reading the file back gives the nets that were written,
// once their names have been made writable for that format.
TEST(SourcesRoundTrip, EveryFormatReadsBackWhatItWrote)
{
    const QStringList labels = {
        QStringLiteral("GND"), QStringLiteral("N1"), QStringLiteral("/sheet/D0"),
        QStringLiteral("電源"), QStringLiteral("Net-(R1-Pad1)"), QStringLiteral("A B"),
        QStringLiteral("A;B"), QStringLiteral("x,y"), QStringLiteral("[a]"), QStringLiteral("p&q"),
        QStringLiteral("c:d"), QStringLiteral("{e}"), QStringLiteral("$NETX"),
        QStringLiteral("'q'"), QStringLiteral("$v"), QStringLiteral("*S*"), QString(),
        QStringLiteral("I²C"), QStringLiteral("(x)"),
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/long/name"),
        // Heads that a wrap leaves alone on their line (PADS: an empty line after it; Allegro:
        // the head ended by ",").
        QString(64, u'L'), QString(73, u'M')};
    const QStringList references = {QStringLiteral("U1"),       QStringLiteral("R12"),
                                    QStringLiteral("USB-OTG1"), QStringLiteral("+1.8V1"),
                                    QStringLiteral("J(1)"),     QStringLiteral("C 3"),
                                    QStringLiteral("R*1"),      QStringLiteral("µ1")};
    const QStringList pins = {QStringLiteral("1"),   QStringLiteral("10"),  QStringLiteral("A1"),
                              QStringLiteral("+"),   QStringLiteral("-"),   QStringLiteral("10.1"),
                              QStringLiteral("a b"), QStringLiteral("x,y"), QStringLiteral(";"),
                              QStringLiteral("(2)")};
    std::mt19937 rng(10);
    const auto pick = [&](const QStringList &from) {
        return from[int(rng() % std::uint32_t(from.size()))];
    };
    for (const TargetFormat &format : targetFormats()) {
        // A reference holding the pin mark is the one thing a format cannot carry; the run
        // names those, and they stay out of this test.
        QStringList usable;
        for (const QString &reference : references)
            if (!reference.contains(format.names.pinMark))
                usable.append(reference);
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE(format.displayName.toStdString() + " round " + std::to_string(round));
            NetTable nets;
            const int count = 1 + int(rng() % 12);
            for (int n = 0; n < count; ++n) {
                NET_REC net{pick(labels), {}};
                const int size = 1 + int(rng() % (n % 4 == 0 ? 40 : 4));
                for (int e = 0; e < size; ++e)
                    net.NODE_LIST.append(NetElement{pick(usable), pick(pins)});
                nets.append(net);
            }
            const NamedNets named = nameForTarget(testParallel(), nets, format.names, false);
            EXPECT_TRUE(named.ambiguousReferences.isEmpty());

            QTemporaryDir dir;
            TestHost host;
            Display display(host);
            const QString path = dir.filePath(QStringLiteral("out.net"));
            ASSERT_EQ(format.write(display, testParallel(), path, named.nets, EmptyNets::Pinless),
                      StageResult::Ok);
            EXPECT_EQ(readBack(readBytes(path)), named.nets);
        }
    }
}

TEST(Sources, KiCadNetsKeepTheirPinsInEveryFormat)
{
    for (const QString &name : {QStringLiteral("openmixr-camboard.net"),
                                QStringLiteral("crkbd-mix.net"), QStringLiteral("version-e.net")}) {
        const DecodedSource decoded =
            decodeSource(testParallel(), readBytes(kicadFixture(name)), EncodingChoice::Auto);
        ASSERT_TRUE(decoded.text.has_value());
        const ReadNets kicad = readKiCad(decoded.text->lines.toStringList());
        for (const TargetFormat &format : targetFormats()) {
            SCOPED_TRACE(name.toStdString() + " to " + format.displayName.toStdString());
            QTemporaryDir dir;
            const QString SE = dir.filePath(QStringLiteral("board.net"));
            QFile::copy(kicadFixture(name), SE);
            const auto run = convert(SE, format);
            ASSERT_TRUE(run->outcome.ok);
            EXPECT_EQ(run->outcome.sourceFormat, u"kicad");
            EXPECT_EQ(run->outcome.encoding, u"utf-8");
            const NetTable written = readBack(readBytes(run->outcome.outputPath));
            // Every net is kept, single-pin and same-named ones too.
            EXPECT_EQ(written.size(), kicad.nets.size());
            QSet<QString> labels;
            for (const NET_REC &net : written)
                labels.insert(net.NET_LABEL);
            EXPECT_EQ(labels.size(), written.size());
            if (name == u"version-e.net" && format.names.pinMark != u'-' &&
                format.names.pinMark != u'(')
                continue; // "+1.8V1.1" reads back split at its first "."; the run says so
            if (name == u"version-e.net" && format.names.pinMark == u'-')
                continue; // "USB-OTG1-1" likewise
            EXPECT_TRUE(sameConnectivity(written, kicad.nets));
        }
    }
}

TEST(Sources, AKiCadNetlistRunsTheStepsOfTheSameNetsInTheSourceShape)
{
    QTemporaryDir dir;
    const QString kicad = dir.filePath(QStringLiteral("k.net"));
    // Seven lines each, so that the reading phase moves the progress bar alike.
    writeBytes(kicad, "(export (version D)\n  (nets\n    (net (code 1) (name N2)\n"
                      "      (node (ref U1) (pin 3))\n      (node (ref R1) (pin 1)) (node (ref C2) "
                      "(pin 1)))\n    (net (code 2) (name GND)\n"
                      "      (node (ref U1) (pin 7)) (node (ref C1) (pin 2)))))\n");
    const QString source = dir.filePath(QStringLiteral("s.net"));
    writeBytes(source, cp932Lines({QStringLiteral("$NET"), QStringLiteral("N2   ;U1-3,"),
                                   QStringLiteral("          R1-1,"),
                                   QStringLiteral("          C2-1"), QStringLiteral("GND   ;U1-7,"),
                                   QStringLiteral("          C1-2"), QStringLiteral("$END")}));
    const TargetFormat &pads = formatForProgram(QStringLiteral("PADS_Net"));
    const auto k = convert(kicad, pads);
    const auto s = convert(source, pads);
    ASSERT_TRUE(k->outcome.ok);
    ASSERT_TRUE(s->outcome.ok);
    EXPECT_EQ(readBytes(k->outcome.outputPath), readBytes(s->outcome.outputPath));
    const QStringList steps = {
        QStringLiteral("Shape"),   QStringLiteral("Line"),    QStringLiteral("Label6"),
        QStringLiteral("Label7"),  QStringLiteral("Label8"),  QStringLiteral("Label9"),
        QStringLiteral("Label11"), QStringLiteral("Label14"), QStringLiteral("Label15"),
        QStringLiteral("Label16"), QStringLiteral("Label21"), QStringLiteral("Timer1"),
        QStringLiteral("!"),       QStringLiteral("PB1")};
    EXPECT_EQ(traceOnly(k->host.trace(), steps), traceOnly(s->host.trace(), steps));
    // List1 shows the KiCad file's own lines while reading.
    EXPECT_TRUE(
        k->host.trace().contains(QStringLiteral("List1.add=      (node (ref U1) (pin 3))")));
    EXPECT_EQ(k->outcome.sourceFormat, u"kicad");
    EXPECT_EQ(s->outcome.sourceFormat, u"source");
    EXPECT_EQ(s->outcome.encoding, u"cp932");
}

TEST(Sources, EncodingsOfOneSourceGiveTheSameBytes)
{
    const QStringList lines = {
        QStringLiteral("$NET"),           QStringLiteral("電源   ;U1-1,R1-2,"),
        QStringLiteral("          C1-1"), QStringLiteral("ＧＮＤ[U1-2,C1-2]"),
        QStringLiteral("電源;U2-1"),      QStringLiteral("$END")};
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QList<std::pair<const char *, QByteArray>> variants = {
        {"utf-8", text.toUtf8()},
        {"utf-8 bom", "\xEF\xBB\xBF" + text.toUtf8()},
        {"utf-8 lf", QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8()},
        {"cp932 lf", cp932Lines(lines).replace("\r\n", "\n")},
        {"utf-16le", utf16.encode(text)},
    };
    for (const TargetFormat &format : targetFormats()) {
        QTemporaryDir dir;
        const QString reference = dir.filePath(QStringLiteral("ref.net"));
        writeBytes(reference, cp932Lines(lines));
        const auto expected = convert(reference, format);
        ASSERT_TRUE(expected->outcome.ok);
        const QByteArray output = readBytes(expected->outcome.outputPath);
        const QByteArray log = readBytes(expected->outcome.logPath);
        for (const auto &[name, bytes] : variants) {
            SCOPED_TRACE(format.displayName.toStdString() + " from " + name);
            QTemporaryDir other;
            const QString SE = other.filePath(QStringLiteral("ref.net"));
            writeBytes(SE, bytes);
            const auto run = convert(SE, format);
            ASSERT_TRUE(run->outcome.ok);
            EXPECT_EQ(readBytes(run->outcome.outputPath), output);
            EXPECT_EQ(readBytes(run->outcome.logPath), log);
            EXPECT_EQ(run->host.messages().size(), expected->host.messages().size());
        }
    }
}

TEST(Sources, NamesCp932CannotCarryChangeInTheSourceShapeToo)
{
    QTemporaryDir dir;
    const QString SE = dir.filePath(QStringLiteral("u.net"));
    writeBytes(SE, QStringLiteral("$NET\nI²C   ;U1-1\nI2C   ;U2-1\nI²C;U3-1\n$END\n").toUtf8());
    const auto run = convert(SE, formatForProgram(QStringLiteral("PADS_Net")));
    ASSERT_TRUE(run->outcome.ok);
    EXPECT_EQ(readBytes(run->outcome.outputPath),
              cp932Lines({QStringLiteral("*PADS*"), QStringLiteral("*NET*"),
                          QStringLiteral("*SIGNAL* I2C"), QStringLiteral("U2.1"),
                          QStringLiteral("*SIGNAL* I2C_2"), QStringLiteral("U1.1 U3.1"),
                          QStringLiteral("*END*")}));
    EXPECT_TRUE(run->host.messages().contains(
        QStringLiteral("そのまま出力できない名前がありましたので変更します（旧名→新名）\r\n"
                       "ネット 「I²C」→「I2C_2」\r\n")));
    EXPECT_TRUE(QString::fromUtf8(readBytes(run->outcome.logPath)).isEmpty() == false);
}

TEST(Sources, RefusedSourcesEndWithTheirMessageAndWriteNothing)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        RunOptions options;
        QString message; // %1 is the source path
    };
    const QList<Case> cases = {
        {"nul",
         QByteArray("$NET\r\nA;U1-1\r\nB;U2\0-1\r\n$END\r\n", 30),
         {},
         QStringLiteral("元ネットファイルはテキストファイルではありません（NUL 文字があります）: "
                        "%1\r\n3 行目")},
        {"utf-16 odd",
         QByteArray("\xFF\xFE"
                    "A\0;\0U\0"
                    "1\0-\0"
                    "1",
                    13),
         {},
         QStringLiteral("元ネットファイルの文字コードが UTF-16 ではありません: %1\r\n1 行目")},
        {"utf-8 asked",
         cp932Lines({QStringLiteral("$NET"), QStringLiteral("電源;U1-1")}),
         {SourceKind::Auto, EncodingChoice::Utf8},
         QStringLiteral("元ネットファイルの文字コードが UTF-8 ではありません: %1\r\n2 行目")},
        {"kicad",
         "(export (version D)\n  (nets\n    (net (code 1) (name A)\n      (node (ref U1)))))\n",
         {},
         QStringLiteral("KiCadネットの書式にエラーがありました確認ください: %1\r\n4 行目: "
                        "「(node」に「(ref」か「(pin」がありません")},
        {"tedax",
         "tEDAx v1\nbegin netlist v1 a\n conn A U1\nend netlist\n",
         {},
         QStringLiteral("tEDAxネットの書式にエラーがありました確認ください: %1\r\n3 行目: "
                        "「conn」にネット、部品、ピンの３つがありません")},
        {"geda",
         "GND\tU1-7 U2-7\nVCC\tU1-14 U2\n",
         {},
         QStringLiteral("gEDA PCBネットの書式にエラーがありました確認ください: %1\r\n2 行目: "
                        "ピン区切り「-」のない要素があります: U2")},
        {"protel 2",
         "PROTEL NETLIST 2.0\r\n[\r\nDESIGNATOR\r\nU1\r\n(\r\n",
         {},
         QStringLiteral("Protelネットの書式にエラーがありました確認ください: %1\r\n2 行目: "
                        "「[」が「]」で閉じていません")},
        {"unrecognised: the source shape's messages",
         "# EESchema Netlist Version 1.1\n( /4F2A (U1) 1 MCU\n",
         {},
         QStringLiteral("ネットの読み込みでエラーがありました確認ください")},
        {"pads asked of a source",
         cp932Lines({QStringLiteral("$NET"), QStringLiteral("A;U1-1")}),
         {SourceKind::Pads, EncodingChoice::Auto},
         QStringLiteral("PADSネットの書式にエラーがありました確認ください: %1\r\n1 行目: "
                        "ネットがひとつもありません")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString SE = dir.filePath(QStringLiteral("bad.net"));
        writeBytes(SE, c.bytes);
        const auto run = convert(SE, formatForProgram(QStringLiteral("PADS_Net")), c.options);
        EXPECT_FALSE(run->outcome.ok);
        EXPECT_EQ(
            run->host.messages(),
            (QStringList{c.message.contains(u"%1") ? c.message.arg(SE) : c.message, FAILURE_END}));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("bad.net")});
    }
}

TEST(Sources, FromForcesTheReader)
{
    // HalvoCAD output read as the source shape, by name.
    QTemporaryDir dir;
    const QString SE = dir.filePath(QStringLiteral("h.net"));
    writeBytes(SE, cp932Lines({QStringLiteral("$NET"), QStringLiteral("A   ;U1-1"),
                               QStringLiteral("$END")}));
    const auto run = convert(SE, formatForProgram(QStringLiteral("PADS_Net")),
                             {SourceKind::HalvoCAD, EncodingChoice::Auto});
    ASSERT_TRUE(run->outcome.ok);
    EXPECT_EQ(run->outcome.sourceFormat, u"halvocad");
}

TEST(Sources, EveryChangedNameAndAmbiguousReferenceIsShownAndLogged)
{
    QTemporaryDir dir;
    const QString SE = dir.filePath(QStringLiteral("board.net"));
    ASSERT_TRUE(QFile::copy(kicadFixture(QStringLiteral("version-e.net")), SE));
    const auto run = convert(SE, formatForProgram(QStringLiteral("PADS_Net")));
    ASSERT_TRUE(run->outcome.ok);
    const QStringList changes = {
        QStringLiteral("ネット 「%1」→「/I2C_SCL」"),
        QStringLiteral("ネット 「Net-(D1-A)」→「Net-(D1-A)_2」"),
        QStringLiteral(
            "ネット 「/Power Supply/VBUS; main, [A]」→「/Power_Supply/VBUS;_main,_[A]」"),
        QStringLiteral("ネット 「say \"hi\"\\now」→「say_\"hi\"\\now」"),
        QStringLiteral("ネット 「」→「Net-(R2-Pad1)」"),
        QStringLiteral("ネット 「」→「Net-(R2-Pad2)」"),
    };
    const QString ambiguous = QStringLiteral(
        "出力形式 PADS ではピン区切り「.」を含む部品番号を読み分けられません\r\n+1.8V1\r\n");
    EXPECT_EQ(
        run->host.messages(),
        (QStringList{
            QStringLiteral("そのまま出力できない名前がありましたので変更します（旧名→新名）\r\n") +
                changes.join(QStringLiteral("\r\n")).arg(QStringLiteral("/I²C_SCL")) +
                QStringLiteral("\r\n"),
            ambiguous,
            QStringLiteral("ネットラベル１５文字以上のラベルがありました作業を進めます。\r\n"
                           "unconnected-(U1-Pad3)\r\n/Power_Supply/VBUS;_main,_[A]\r\n"),
            QStringLiteral("詳細は") + dir.filePath(QStringLiteral("ext_veldrix_log.txt")) +
                QStringLiteral("をご確認ください")}));
    EXPECT_EQ(fromCp932(readBytes(run->outcome.logPath)),
              QStringLiteral("変更した名前\r\n") +
                  changes.join(QStringLiteral("\r\n")).arg(QStringLiteral("/I<U+00B2>C_SCL")) +
                  QStringLiteral("\r\n\r\n") + ambiguous + QStringLiteral("\r\n\r\n"));
    // USB-OTG1 keeps its dash and its pin: written as the format writes every element.
    EXPECT_TRUE(fromCp932(readBytes(run->outcome.outputPath))
                    .contains(QStringLiteral("+1.8V1.1 USB-OTG1.1")));
}

// The real KiCad boards beside the project, when there: every format keeps every net and pin,
// and the count check matches.
TEST(Sources, CorpusKiCadBoardsKeepTheirPinsInEveryFormat)
{
    const QDir boards(QStringLiteral(NETCONV_CORPUS "/../kicad"));
    const QStringList files = boards.entryList({QStringLiteral("*.net")}, QDir::Files);
    if (files.isEmpty())
        GTEST_SKIP() << "no KiCad corpus at " << NETCONV_CORPUS << "/../kicad";
    for (const QString &file : files) {
        const DecodedSource decoded =
            decodeSource(testParallel(), readBytes(boards.filePath(file)), EncodingChoice::Auto);
        ASSERT_TRUE(decoded.text.has_value());
        const ReadNets kicad = readKiCad(decoded.text->lines.toStringList());
        ASSERT_FALSE(kicad.fault.has_value()) << file.toStdString();
        for (const TargetFormat &format : targetFormats()) {
            SCOPED_TRACE(file.toStdString() + " to " + format.displayName.toStdString());
            QTemporaryDir dir;
            const QString SE = dir.filePath(QStringLiteral("board.net"));
            ASSERT_TRUE(QFile::copy(boards.filePath(file), SE));
            TestHost host;
            Converter converter(host, format, u"/");
            const RunOutcome outcome = converter.MAIN_RTN(SE);
            ASSERT_TRUE(outcome.ok);
            EXPECT_EQ(converter.display().label(Element::Label7).text,
                      converter.display().label(Element::Label9).text);
            const NetTable written = readBack(readBytes(outcome.outputPath));
            EXPECT_EQ(written.size(), kicad.nets.size());
            const bool ambiguous =
                std::any_of(host.messages().cbegin(), host.messages().cend(), [](const QString &m) {
                    return m.contains(QStringLiteral("読み分けられません"));
                });
            if (!ambiguous) {
                EXPECT_TRUE(sameConnectivity(written, kicad.nets));
            }
        }
    }
}

// A net without pins from a reader is written where the target holds one, and counted; where it
// cannot, it is named in a message and in the log as not written, and not counted. It is never a
// repeated pin, and the count check agrees with what was written. The source shape's empty
// records stay as they were: unwritten, counted as read, and reported as a repeated empty pin.
TEST(Sources, NetsWithoutPinsAreCarriedOrReportedNeverRepeatedPins)
{
    struct Case {
        const char *kind;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"pads", "*PADS-PCB*\r\n*NET*\r\n*SIGNAL* EMPTY\r\n*SIGNAL* GND\r\nU1.7 U2.7\r\n"
                 "*SIGNAL* NC\r\n*SIGNAL* VCC\r\nU1.14\r\n*END*\r\n"},
        {"telesis", "$NETS\nEMPTY ;\nGND;  U1.7 U2.7\nNC;\nVCC; U1.14\n$END\n"},
        {"protel", "(\nEMPTY\n)\n(\nGND\nU1-7\nU2-7\n)\n(\nNC\n)\n(\nVCC\nU1-14\n)\n"},
    };
    const NetTable pins = sourceNets({{QStringLiteral("GND"), QStringLiteral("U1-7,U2-7")},
                                      {QStringLiteral("VCC"), QStringLiteral("U1-14")}});
    for (const Case &c : cases) {
        for (const TargetFormat &format : targetFormats()) {
            SCOPED_TRACE(std::string(c.kind) + " to " + format.displayName.toStdString());
            QTemporaryDir dir;
            const QString SE = dir.filePath(QStringLiteral("p.net"));
            writeBytes(SE, c.bytes);
            const auto run = convert(SE, format);
            ASSERT_TRUE(run->outcome.ok);
            EXPECT_EQ(run->outcome.sourceFormat, QString::fromUtf8(c.kind));
            EXPECT_EQ(run->outcome.netCheck, u"MATCH OK!");
            EXPECT_EQ(run->outcome.nodeCheck, u"MATCH OK!");
            EXPECT_EQ(run->outcome.counts.netsWritten, format.holdsPinlessNets ? 4 : 2);
            const NetTable written = readBack(readBytes(run->outcome.outputPath));
            EXPECT_TRUE(sameConnectivity(written, pins));
            QStringList names;
            for (const NET_REC &net : written)
                if (net.NODE_LIST.isEmpty())
                    names.append(net.NET_LABEL);
            const QString log = fromCp932(readBytes(run->outcome.logPath));
            EXPECT_FALSE(log.contains(QStringLiteral("重複のあるピン")));
            if (format.holdsPinlessNets) {
                EXPECT_EQ(names, (QStringList{QStringLiteral("EMPTY"), QStringLiteral("NC")}));
                EXPECT_EQ(run->host.messages(), QStringList());
                continue;
            }
            EXPECT_EQ(names, QStringList());
            const QString heading =
                QStringLiteral("出力形式 %1 はピンのないネットを持てないため書き込みません")
                    .arg(format.displayName);
            EXPECT_EQ(run->host.messages(),
                      (QStringList{heading + QStringLiteral("\r\nEMPTY\r\nNC\r\n"),
                                   QStringLiteral("詳細は") + run->outcome.logPath +
                                       QStringLiteral("をご確認ください")}));
            EXPECT_EQ(log, QStringLiteral("書き込まなかったピンのないネット\r\nEMPTY\r\nNC\r\n\r\n"
                                          "\r\n"));
        }
    }

    QTemporaryDir dir;
    const QString SE = dir.filePath(QStringLiteral("s.net"));
    writeBytes(SE, "$NET\r\nA   ;\r\nB   ;\r\nC   ;U1-1\r\n$END\r\n");
    const auto run = convert(SE, formatForProgram(QStringLiteral("PADS_Net")));
    ASSERT_TRUE(run->outcome.ok);
    EXPECT_EQ(run->outcome.counts.netsRead, 3);
    EXPECT_EQ(run->outcome.counts.netsWritten, 1);
    EXPECT_EQ(fromCp932(readBytes(run->outcome.logPath)),
              QStringLiteral("重複のあるピン\r\n\r\n\r\n\r\n\r\n"));
}
