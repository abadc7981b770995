#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

using namespace netconv;
using namespace netconv::test;

namespace
{

QStringList kicadLines(const QString &name)
{
    const QByteArray bytes = readBytes(QStringLiteral(NETCONV_TEST_DATA "/sources/kicad/") + name);
    const DecodedSource decoded = decodeSource(testParallel(), bytes, EncodingChoice::Auto);
    EXPECT_TRUE(decoded.text.has_value()) << name.toStdString();
    return decoded.text ? decoded.text->lines.toStringList() : QStringList();
}

QStringList lines(const char *text)
{
    return QString::fromUtf8(text).split(u'\n');
}

NET_REC net(const QString &name, const NodeList &pins)
{
    return NET_REC{name, pins};
}

NetElement pin(const char *reference, const char *number)
{
    return NetElement{QString::fromUtf8(reference), QString::fromUtf8(number)};
}

qsizetype pinCount(const NetTable &nets)
{
    qsizetype n = 0;
    for (const NET_REC &net : nets)
        n += net.NODE_LIST.size();
    return n;
}

TEST(RecogniseSource, FromTheFirstNonBlankLine)
{
    struct Case {
        const char *text;
        SourceKind kind;
    };
    const QList<Case> cases = {
        {"(export (version D)", SourceKind::KiCad},
        {"\n  \t(export (version \"E\")", SourceKind::KiCad},
        {"*PADS*\n*NET*", SourceKind::Pads},
        {"*PADS-PCB*", SourceKind::Pads},
        {"*pads2000*", SourceKind::Pads},
        {"$CCF\n{", SourceKind::CR5000},
        {"$NETS\nA;  U1.1", SourceKind::Telesis},
        {"$PACKAGES\n! 'DIP14' ; U1", SourceKind::Telesis},
        {"(\nGND\nU1-1\n)", SourceKind::Protel},
        {"[\nU1\nDIP14\n]", SourceKind::Protel},
        {"$NET\nGND   ;U1-1\n$END", SourceKind::Source},
        {"GND[U1-1,U2-3]", SourceKind::Source},
        {"# EESchema Netlist Version 1.1", SourceKind::Source},
        {"", SourceKind::Source},
        // Labels of the source shape that look like another format's first line.
        {"*PADS*[U1-1]", SourceKind::Source},
        {"*PADS*   ;U1-1", SourceKind::Source},
        {"$CCF[U1-1]", SourceKind::Source},
        {"(export[U1-1]", SourceKind::Source},
        {"(exported;U1-1", SourceKind::Source},
        {"$NETS[U1-1]", SourceKind::Source},
        {"$CCF{", SourceKind::CR5000},
        {"*PADS-PCB* extra", SourceKind::Pads},
        {"!PADS-POWERPCB-V3.0-MILS!\r\n\r\n*PART*", SourceKind::Pads},
        {"!PADS-POWERPCB-V9.5-BASIC!", SourceKind::Pads},
        {"!PADS!;U1-1", SourceKind::Source},
        {"!PADS", SourceKind::Source},
        // A comment line heads Telesis and Allegro files; it makes no other kind.
        {"(Allegro netlister by M. Ettus)\n$PACKAGES\n! DIP14! 7400; U1", SourceKind::Telesis},
        {"\n(a comment)\n\n$NETS", SourceKind::Telesis},
        {"(a comment)\n*PADS*", SourceKind::Source},
        {"(a comment)\n(\nGND", SourceKind::Source},
        {"(U1-1,U2-1)", SourceKind::Source},
        {"(x);U1-1", SourceKind::Source},
        {"PROTEL NETLIST 2.0\r\n[", SourceKind::Protel},
        {"tEDAx v1\nbegin netlist v1 board", SourceKind::Tedax},
        {"# written by hand\n\n# twice\ntEDAx v1", SourceKind::Tedax},
        {"# a comment\n$NET\nA;U1-1", SourceKind::Source},
        {"tedax v1", SourceKind::Source},
        {"tEDAx;U1-1", SourceKind::Source},
        {"GND\tCm-2 Cp-2 Rb-1", SourceKind::Geda},
        {"GND U1-7 \\\n  U2-7", SourceKind::Geda},
        {"VERY_LONG_NET_NAME \\\n  U2-7", SourceKind::Geda},
        {"Net-(U1-Pad1) U1-1", SourceKind::Geda},
        {"GND", SourceKind::Source},
        {"NC\nSPARE\nGND U1-7 U2-7", SourceKind::Geda},
        {"NC\nGND U1-7,U2-7", SourceKind::Source},
        {"NC\n$NET\nGND;U1-7", SourceKind::Source},
        {"GND U1", SourceKind::Source},
        {"GND U1-1,U2-1", SourceKind::Source},
        {"GND U1(1)", SourceKind::Source},
        {"-3 U1-1", SourceKind::Geda},
        {"GND -1", SourceKind::Source},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sourceKindName(recogniseSource(lines(c.text))), sourceKindName(c.kind)) << c.text;
}

TEST(ReadKiCad, RealVersionDBoards)
{
    // The counts of the boards' own listing: nets, (node ...) entries.
    const ReadNets cam = readKiCad(kicadLines(QStringLiteral("openmixr-camboard.net")));
    ASSERT_FALSE(cam.fault.has_value()) << cam.fault->reason.toStdString();
    EXPECT_EQ(cam.nets.size(), 34);
    EXPECT_EQ(pinCount(cam.nets), 106);
    EXPECT_EQ(cam.nets[0],
              net(QStringLiteral("/VDDLED"), {pin("R1", "1"), pin("J1", "39"), pin("J1", "37"),
                                              pin("R5", "1"), pin("R3", "1"), pin("R4", "1")}));
    const auto scl = std::find_if(cam.nets.cbegin(), cam.nets.cend(), [](const NET_REC &n) {
        return n.NET_LABEL == QStringLiteral("/I²C_SCL");
    });
    EXPECT_NE(scl, cam.nets.cend());

    const ReadNets kb = readKiCad(kicadLines(QStringLiteral("crkbd-mix.net")));
    ASSERT_FALSE(kb.fault.has_value());
    EXPECT_EQ(kb.nets.size(), 49);
    EXPECT_EQ(pinCount(kb.nets), 142);
}

TEST(ReadKiCad, VersionEQuotedAtomsEscapesAndSameNames)
{
    const ReadNets read = readKiCad(kicadLines(QStringLiteral("version-e.net")));
    ASSERT_FALSE(read.fault.has_value()) << read.fault->reason.toStdString();
    const NetTable expected = {
        net(QStringLiteral("GND"), {pin("C1", "2"), pin("U1", "7")}),
        net(QStringLiteral("/I²C_SCL"), {pin("U1", "11"), pin("R1", "2")}),
        net(QStringLiteral("unconnected-(U1-Pad3)"), {pin("U1", "3")}),
        net(QStringLiteral("Net-(D1-A)"), {pin("D1", "A"), pin("R1", "1")}),
        net(QStringLiteral("Net-(D1-A)"), {pin("D2", "A"), pin("R3", "1")}),
        net(QStringLiteral("/Power Supply/VBUS; main, [A]"),
            {pin("USB-OTG1", "1"), pin("+1.8V1", "1")}),
        net(QStringLiteral("say \"hi\"\\now"), {pin("J1", "10.1"), pin("BT1", "+")}),
        net(QString(), {pin("R2", "1")}),
        net(QString(), {pin("R2", "2")}),
    };
    EXPECT_EQ(read.nets, expected);
}

TEST(ReadKiCad, UnquotedAtomsOnOneLine)
{
    const ReadNets read =
        readKiCad(lines("(export (version D)(nets(net (code 1)(name GND)(node (ref U1)(pin 1))"
                        "(node(ref R1)(pin 2)))(net(code 2)(name \"\"))))"));
    ASSERT_FALSE(read.fault.has_value());
    EXPECT_EQ(read.nets, (NetTable{net(QStringLiteral("GND"), {pin("U1", "1"), pin("R1", "2")}),
                                   net(QString(), {})}));
}

TEST(Readers, MalformedInputNamesTheLine)
{
    struct Case {
        SourceReader reader;
        const char *text;
        qsizetype line;
    };
    const QList<Case> cases = {
        {readKiCad, "(export (version D)\n  (nets\n    (net (code 1) (name A)\n", 3},
        {readKiCad, "(export (version D))", 1},
        {readKiCad, "(export (version D)\n(nets\n(net (code 1) (name A)\n(node (ref U1)))))", 4},
        {readKiCad, "(export (version D)\n(nets (net (name \"A))))", 2},
        {readKiCad, "(export (nets)) x", 1},
        {readPads, "*PADS*\n*NET*\n*SIGNAL* A\nU1.1 U2-2", 4},
        {readPads, "*PADS*\n*NET*\nU1.1", 3},
        {readTelesis, "$NETS\nA;  U1.1 ,\n", 2},
        {readTelesis, "$NETS\nA  U1.1\n$END", 2},
        {readCr5000, "$CCF\n{\n   NET{\n    A   :U1(1),U2;\n    }\n}", 4},
        {readCr5000, "$CCF\n{\n   NET{\n    A   :U1(1)\n    }\n}", 4},
        {readCr5000, "$CCF\n{\n   NET{\n", 3},
        {readCr5000, "CCF", 1},
        {readProtel, "(\nA\nU1-1\n", 1},
        {readProtel, "(\nA\nU1\n)", 3},
        {readProtel, "(\nA\nU1-1\n)\nstray", 5},
        {readProtel, "PROTEL NETLIST 3.0\n(\nA\nU1-1\n)", 1},
        {readProtel, "PROTEL NETLIST 2.0\n[\nDESIGNATOR\nU1\n(\nA\nU1-1\n)", 2},
        {readProtel, "PROTEL NETLIST 2.0\n(\nA\nU1 7400-1 PASSIVE\n)", 4},
        {readTedax, "tEDAx v2\nbegin netlist v1 a\nend netlist", 1},
        {readTedax, "\n# no header\nbegin netlist v1 a\nend netlist", 3},
        {readTedax, "tEDAx v1\nbegin netlist v1 a\n conn A U1\nend netlist", 3},
        {readTedax, "tEDAx v1\nbegin netlist v1 a\n conn A U1 1 2\nend netlist", 3},
        {readTedax, "tEDAx v1\nbegin netlist v1 a\n conn A U1 1\n", 2},
        {readTedax, "tEDAx v1\nbegin netlist v1 a\n conn A U1 1\\\nend netlist", 3},
        {readTedax, "tEDAx v1\nconn A U1 1", 2},
        {readTedax, "tEDAx v1\nbegin netlist v2 a\nend netlist", 2},
        {readTedax, "tEDAx v1\nbegin netlist v1 a\nend board", 3},
        {readTedax, "tEDAx v1\nbegin board v1 a\nconn A U1 1\n", 4},
        {readTedax, "tEDAx v1\nbegin netlist v1 a\n nettag\nend netlist", 3},
        {readGeda, "A U1-1 \\", 1},
        {readGeda, "A U1-1\nB U2 U3-1", 2},
        {readGeda, "A U1-1\n\nB U2-1 \\\n  U3-1 \\", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ReadNets read = c.reader(lines(c.text));
        ASSERT_TRUE(read.fault.has_value());
        EXPECT_EQ(read.fault->line, c.line) << read.fault->reason.toStdString();
        EXPECT_FALSE(read.fault->reason.isEmpty());
    }
}

// What real files of each format hold besides the nets is skipped, and pins with the format's
// mark or several per line are read whole.
TEST(Readers, RealFileExtrasAreSkippedNeverMisread)
{
    struct Case {
        const char *name;
        SourceReader reader;
        const char *text;
    };
    const QList<Case> cases = {
        {"pads", readPads,
         "*PADS-PCB*\r\n*PART*\r\nU1 SOIC8\r\nR1 RES0805\r\n\r\n*NET*\r\n*SIGNAL* GND\r\n"
         "U1.4\tR1.2   C1.10.1\r\n*signal VCC 12\r\nU1.8\r\nR1.1\r\n*END*\r\nIGNORED.1\r\n"},
        {"telesis", readTelesis,
         "$PACKAGES\n! 'SOIC8' ! 'MCU' ; U1\n! 'R0805' ; R1\n$NETS\n'GND' ; U1.4 R1.2 C1.10.1\n"
         "VCC;  U1.8 ,\n        R1.1\n$END\n"},
        {"cr5000", readCr5000,
         "$CCF{\n  DEFINITION{\n    FORMAT: 1.0; UNIT{ MM; }\n  }\n  NET{\n    GND:U1(4),R1(2),\n"
         "        C1(10.1);\n    VCC   :U1(8),\n R1(1);\n  }\n}\n"},
        {"protel", readProtel,
         "[\nU1\nSOIC8\nMCU\n]\n[\nR1\nR0805\n10k\n]\n(\nGND\nU1-4\nR1-2\nC1-10.1\n)\n\n(\nVCC\n"
         "U1-8\nR1-1\n)\n"},
    };
    const NetTable expected = {
        net(QStringLiteral("GND"), {pin("U1", "4"), pin("R1", "2"), pin("C1", "10.1")}),
        net(QStringLiteral("VCC"), {pin("U1", "8"), pin("R1", "1")}),
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every line break the files use: CR LF, lone CR and lone LF.
        const DecodedSource decoded =
            decodeSource(testParallel(), QByteArray(c.text), EncodingChoice::Auto);
        ASSERT_TRUE(decoded.text.has_value());
        const ReadNets read = c.reader(decoded.text->lines.toStringList());
        ASSERT_FALSE(read.fault.has_value()) << read.fault->reason.toStdString();
        EXPECT_EQ(read.nets, expected);
        QByteArray crOnly = QByteArray(c.text).replace("\r\n", "\n").replace('\n', '\r');
        EXPECT_EQ(c.reader(decodeSource(testParallel(), crOnly, EncodingChoice::Auto)
                               .text->lines.toStringList())
                      .nets,
                  expected);
    }
}

TEST(ReadProtel, DesignatorsTellWhereAReferenceWithADashEnds)
{
    const ReadNets read = readProtel(
        lines("[\nUSB-OTG1\nUSB_A\n\n]\n(\nVBUS\nUSB-OTG1-1\nC1-1\n)\n(\n\nGPIO-1-2\n)"));
    ASSERT_FALSE(read.fault.has_value());
    EXPECT_EQ(read.nets,
              (NetTable{net(QStringLiteral("VBUS"), {pin("USB-OTG1", "1"), pin("C1", "1")}),
                        net(QString(), {pin("GPIO", "1-2")})}));
}

// Each reader's own cases, what its format defines beyond the plain net lines: escapes, comments
// and other blocks in tEDAx, continuations in gEDA PCB, keyword pairs and extra fields in
// Protel 2, header variants in PADS, comments and package lines in Telesis; and nets without
// pins where each format has them.
TEST(Readers, WhatEachFormatDefines)
{
    struct Case {
        const char *what;
        SourceReader reader;
        const char *text;
        NetTable nets;
    };
    const QList<Case> cases = {
        {"tedax: escapes, comments, nets named first where they stand, other blocks skipped",
         readTedax,
         "# exported\ntEDAx v1\nbegin footprint v1 DIP14\n conn GND X 1\nend footprint\n"
         "begin netlist v1 board\n\tfootprint U1 DIP14\n\tvalue U1 \n"
         "\tconn GND U1 7\n  conn Power\\ Net U\\ 2 1\\\\2\n# a comment\n"
         "\tnettag NC key value\n\tconn GND U2 7\n\tconn a\\tb U1 \\x\nend netlist\n",
         {net(QStringLiteral("GND"), {pin("U1", "7"), pin("U2", "7")}),
          net(QStringLiteral("Power Net"), {pin("U 2", "1\\2")}), net(QStringLiteral("NC"), {}),
          net(QStringLiteral("a\tb"), {pin("U1", "x")})}},
        {"geda: tabs, continuations, a net of no pins, a pin holding a dash",
         readGeda,
         "GND\tU1-7 U2-7 \\\n\tU3-7\\\n  U4-7\nNC\n\nVCC U1-A-14\r\nLONG_NAME \\\n U5-1\n",
         {net(QStringLiteral("GND"),
              {pin("U1", "7"), pin("U2", "7"), pin("U3", "7"), pin("U4", "7")}),
          net(QStringLiteral("NC"), {}), net(QStringLiteral("VCC"), {pin("U1", "A-14")}),
          net(QStringLiteral("LONG_NAME"), {pin("U5", "1")})}},
        {"protel 2: keyword pairs with empty values, designators with dashes, fields after the pin",
         readProtel,
         "PROTEL NETLIST 2.0\r\n[\r\nDESIGNATOR\r\nUSB-OTG1\r\nFOOTPRINT\r\n\r\nPARTTYPE\r\n"
         "USB_A\r\nDESCRIPTION\r\n]\r\n[\r\nDESIGNATOR\r\nU1\r\nLIBRARYFIELD1\r\n\r\n]\r\n"
         "(\r\nVBUS\r\nUSB-OTG1-1 USB_A-1 PASSIVE\r\nU1-14 7400-14 "
         "POWER\r\n)\r\n(\r\nEMPTY\r\n)\r\n",
         {net(QStringLiteral("VBUS"), {pin("USB-OTG1", "1"), pin("U1", "14")}),
          net(QStringLiteral("EMPTY"), {})}},
        {"protel 2 without its header, told by its keyword pairs",
         readProtel,
         "[\nDESIGNATOR\nU1\nFOOTPRINT\nDIP14\nPARTTYPE\n7400\n]\n(\nGND\nU1-7 7400-7 PASSIVE\n"
         "U1-14 7400-14 PASSIVE\n)\n",
         {net(QStringLiteral("GND"), {pin("U1", "7"), pin("U1", "14")})}},
        {"protel 1: a net of no pins",
         readProtel,
         "(\nEMPTY\n)\n(\nGND\nU1-7\n)\n",
         {net(QStringLiteral("EMPTY"), {}), net(QStringLiteral("GND"), {pin("U1", "7")})}},
        {"pads: the PowerPCB header, remarks, a signal of no pins",
         readPads,
         "!PADS-POWERPCB-V3.0-MILS!\r\n\r\n*REMARK* made by hand\r\n*PART*\r\nU1\tDIP14\r\n\r\n"
         "*NET*\r\n*SIGNAL* NC\r\n*SIGNAL* GND\r\n U1.7 U1.14\r\n\r\n*END*\r\n",
         {net(QStringLiteral("NC"), {}),
          net(QStringLiteral("GND"), {pin("U1", "7"), pin("U1", "14")})}},
        {"telesis: a comment line, '!' package lines, property sections, a net of no pins",
         readTelesis,
         "(Allegro netlister by M. Ettus)\n$PACKAGES\nDIP14! 7400! 7400; U1\n! CAPACITOR! 20p; Cm\n"
         "$A_PROPERTIES\n'ROOM' 'CPU' ; U1 ,\n   Cm\n$NETS\nEMPTY ;\nGND; U1.7,\n U1.14\n"
         "'A;B' ; Cm.1\n$A_PROPERTIES\n'VOLTAGE' '5' ; GND\n$END\n",
         {net(QStringLiteral("EMPTY"), {}),
          net(QStringLiteral("GND"), {pin("U1", "7"), pin("U1", "14")}),
          net(QStringLiteral("A;B"), {pin("Cm", "1")})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedSource decoded =
            decodeSource(testParallel(), QByteArray(c.text), EncodingChoice::Auto);
        ASSERT_TRUE(decoded.text.has_value());
        const ReadNets read = c.reader(decoded.text->lines.toStringList());
        ASSERT_FALSE(read.fault.has_value()) << read.fault->reason.toStdString();
        EXPECT_EQ(read.nets, c.nets);
    }
}

} // namespace

// A PADS, Telesis, Allegro, CR5000/3000 or Protel file read in pieces reads as it reads on one
// thread: the nets in their order, and the first fault of the file unless its end mark comes before
// it. Telling whether a file reads as a table sees every net, name and element; it is not told for
// a Protel file with component blocks (`blocks`).
TEST(Readers, FilesReadInPiecesReadAsOneThreadReadsThem)
{
    struct Case {
        SourceKind kind;
        SourceReader reader;
        const char *text;
        bool blocks = false;
    };
    const Case cases[] = {
        {SourceKind::Pads, readPads,
         "*PADS*\n*PART*\nU1 DIP14\nU2 DIP8\n*NET*\n*SIGNAL* A\nU1.1 U2.1\nU1.2\n\n*SIGNAL* B\n"
         "U1.3\n*signal* C\nU2.2 U2.3\nU2.4\nU2.5\n*SIGNAL* D\n*END*\n"},
        {SourceKind::Pads, readPads,
         "*PADS*\n*NET*\n*SIGNAL* A\nU1.1\n*END*\n*SIGNAL* B\nU1.2\n*SIGNAL* C\nU1.3\nbroken\n"},
        {SourceKind::Pads, readPads,
         "*PADS*\n*NET*\n*SIGNAL* A\nU1.1\nU1.2\nU1.3\n*SIGNAL* B\nU2.1\nU2.2\nU2-3\n*SIGNAL* C\n"
         "U3.1\nU3-2\n"},
        {SourceKind::Pads, readPads,
         "*PADS*\n*NET*\n*SIGNAL* A\nU1.1\n*REMARK*\nU9 x y\n*NET*\nU1.2\n*SIGNAL* B\nU1.3\n"},
        {SourceKind::Pads, readPads,
         "*PADS*\n*NET*\n*SIGNAL* A\n   U1.1   U1.2\n  *SIGNAL* B  \nU2.1\n*SIGNAL* C\nU3.1\n"
         "*SIGNAL* D\nU4.1\n*SIGNAL* E\nU5.1\n"},
        {SourceKind::Telesis, readTelesis,
         "$PACKAGES\nDIP14 ! 7400; U1\n$NETS\nA; U1.1 U2.1,\nU3.1,\n U4.1\nB; U1.2\n'C;D'; U1.3,\n"
         "U1.4\nE;\n\nF; U5.1 U5.2\n$END\nG; U6.1\n"},
        {SourceKind::Allegro, readTelesis,
         "$NETS\nA; U1.1,\nU1.2,\nU1.3,\nU1.4,\nU1.5\nB; U2.1\n$PACKAGES\nx; y\n$NETS\nC; U3.1\n"
         "D; U4.1\n"},
        {SourceKind::Telesis, readTelesis,
         "$NETS\nA; U1.1\nB; U2.1,\nU2.2\nC; U3.1\nD U4.1\nE; U5.1\n$END\n"},
        {SourceKind::Telesis, readTelesis,
         "$NETS\nA; U1.1\nB; U2.1\nC; U3.1\nD; U4.1\nE; U5.1,\nU5.2,\nU5.3,\n"},
        {SourceKind::Telesis, readTelesis,
         "$NETS\nA; U1.1\nB; U2.1\nC; U3-1\nD; U4.1\nE; U5.1\nF; U6.1\n"},
        {SourceKind::CR5000, readCr5000,
         "$CCF\n{\n  PACKAGE{ U1: DIP14; { nested; } }\n  NET{\n    A   :U1(1),U2(1),\n"
         "            U3(1);\n    B :U1(2);\n    C :;\n    'D E' : U1 (3) , U2(3);\n  }\n"
         "  NET{ F :U4(1); G :U4(2);\n}\n  OTHER{ x; }\n}\ntrailing\n"},
        {SourceKind::CR5000, readCr5000,
         "$CCF\n{\n  NET{\n    A :U1(1);\n    B :U1(2);\n    C U1(3);\n    D :U1(4);\n"
         "    E :U1;\n  }\n}\n"},
        {SourceKind::CR5000, readCr5000,
         "$CCF\n{\n  NET{\n    A :U1(1);\n    B :U1(2);\n    C :U1(3);\n    D :U1(4);\n"
         "    E :U1(5);\n  }\n  PART{\n"},
        {SourceKind::CR5000, readCr5000,
         "$CCF\n{\n  NET{\n    A :U1(1);\n    B :U1(2);\n    C :U1(3);\n    D :U1(4)\n"
         "  }\n}\n"},
        {SourceKind::CR5000, readCr5000, "CCF\n{\n  NET{\n    A :U1(1);\n  }\n}\n"},
        {SourceKind::Protel, readProtel,
         "(\nA\nU1-1\nU2-1\n)\n(\nB\nU1-2\n)\n(\nC\n)\n(\nD\nU3-1\nU3-2\nU3-3\n)\n(\nE\n"
         "U4-1\n)\n(\nF\nU5-1\n)\n"},
        // Blank lines between nets and in them; a net named ")" and one named "(".
        {SourceKind::Protel, readProtel,
         "\n(\nA\n\nU1-1\n)\n\n\n(\n)\nU1-2\n)\n\n(\n(\nU2-1\n\n)\n(\nD\nU3-1\n)\n(\nE\nR-1-2\n)"
         "\n"},
        // Nets named "(", whose name lines a piece must not take for nets that open.
        {SourceKind::Protel, readProtel,
         "(\n(\nU1-1\n)\n(\n(\nU2-1\n)\n(\n(\nU3-1\n)\n(\n(\nU4-1\n)\n(\n(\nU5-1\n)\n"
         "(\n(\nU6-1\n)\n(\n(\nU7-1\n)"},
        {SourceKind::Protel, readProtel,
         "PROTEL NETLIST 2.0\n(\nA\nU1-1 7400-1 PASSIVE\n)\n(\nB\nU2-1 x\n)\n(\nC\nU3-1\n)\n"
         "(\nD\nU4-1 y z\n)\n"},
        // A pin without "-" early, but the first fault of the structure comes first.
        {SourceKind::Protel, readProtel,
         "(\nA\nU1\n)\n(\nB\nU1-2\n)\n(\nC\nU2-1\n)\n(\nD\nU3-1\n)\nstray\n(\nE\nU4-1\n)\n"},
        {SourceKind::Protel, readProtel,
         "(\nA\nU1-1\n)\n(\nB\nU1-2\n)\n(\nC\nU2-1\n)\n(\nD\nU3-1\n)\n(\nE\nU4\n)\n"},
        {SourceKind::Protel, readProtel,
         "(\nA\nU1-1\n)\n(\nB\nU1-2\n)\n(\nC\nU2-1\n(\nD\nU3-1\n)\n(\nE\nU4-1\n)\n"},
        {SourceKind::Protel, readProtel, "PROTEL NETLIST 3.0\n(\nA\nU1-1\n)\n(\nB\nU1-2\n)\n"},
        // A designator found after the nets splits them; a header cut off shows by the keywords.
        {SourceKind::Protel, readProtel,
         "(\nA\nR-1-2\n)\n(\nB\nU1-2\n)\n(\nC\nR-1-1\n)\n[\nR-1\nX\nY\n]\n(\nD\nR-1-3\n)\n", true},
        {SourceKind::Protel, readProtel,
         "(\nA\nU1-1 x\n)\n(\nB\nU1-2 y\n)\n[\nDESIGNATOR\nU1\nFOOTPRINT\n\n]\n(\nC\nU1-3 z\n)\n",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const LineTable table(lines(c.text));
        const ReadNets alone = c.reader(table);
        const ReadNets shared = readNetsOf(testParallel(), c.kind, table);
        EXPECT_EQ(shared.nets, alone.nets);
        ASSERT_EQ(shared.fault.has_value(), alone.fault.has_value());
        if (alone.fault) {
            EXPECT_EQ(shared.fault->line, alone.fault->line);
            EXPECT_EQ(shared.fault->reason, alone.fault->reason);
        }
        const QChar mark = c.kind == SourceKind::CR5000   ? u'('
                           : c.kind == SourceKind::Protel ? u'-'
                                                          : u'.';
        EXPECT_EQ(readsAs(testParallel(), c.kind, table, alone.nets, mark),
                  !alone.fault && !c.blocks);
        if (alone.fault || c.blocks)
            continue;
        EXPECT_FALSE(readsAs(testParallel(), c.kind, table, alone.nets, u'U'));
        std::vector<NetTable> others;
        for (qsizetype n = 0; n < alone.nets.size(); ++n) {
            NetTable renamed = alone.nets;
            renamed[n].NET_LABEL += u'X';
            others.push_back(renamed);
            if (!alone.nets[n].NODE_LIST.isEmpty()) {
                NetTable shorter = alone.nets;
                NodeList elements;
                for (qsizetype k = 0; k + 1 < alone.nets[n].NODE_LIST.size(); ++k)
                    elements.append(alone.nets[n].NODE_LIST[k]);
                shorter[n].NODE_LIST = elements;
                others.push_back(shorter);
            }
            NetTable longer = alone.nets;
            longer[n].NODE_LIST.append(NetElement{QStringLiteral("U9"), QStringLiteral("9")});
            others.push_back(longer);
        }
        others.push_back(alone.nets.mid(0, alone.nets.size() - 1));
        others.push_back(alone.nets + NetTable{NET_REC{QStringLiteral("Z"), {}}});
        for (const NetTable &other : others)
            EXPECT_FALSE(readsAs(testParallel(), c.kind, table, other, mark));
    }
}
