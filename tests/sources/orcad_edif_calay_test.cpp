#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"
#include "support/test_parallel.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;

namespace
{

QStringList linesOf(const char *text)
{
    const DecodedSource decoded =
        decodeSource(testParallel(), QByteArray(text), EncodingChoice::Auto);
    EXPECT_TRUE(decoded.text.has_value());
    return decoded.text ? decoded.text->lines.toStringList() : QStringList();
}

NetElement pin(const char *reference, const char *number)
{
    return NetElement{QString::fromUtf8(reference), QString::fromUtf8(number)};
}

NET_REC net(const char *name, const NodeList &pins)
{
    return NET_REC{QString::fromUtf8(name), pins};
}

struct Case {
    const char *name;
    SourceReader reader;
    const char *text;
    NetTable nets;
};

struct Malformed {
    SourceReader reader;
    const char *text;
    qsizetype line;
};

} // namespace

TEST(RecogniseSource, OrcadEdifAndCalayByTheirFirstLine)
{
    const QList<std::pair<const char *, SourceKind>> cases = {
        {"( { OrCAD PCB II Netlist Format\n Time Stamp - }", SourceKind::Orcad},
        {"( { EESchema Netlist Version 1.1 created  5/2/2023 8:59:05 PM }", SourceKind::Orcad},
        {"\n({OrCAD PCB II Netlist Format}", SourceKind::Orcad},
        {"(edif board (edifVersion 2 0 0)", SourceKind::Edif},
        {"\r\n(EDIF T1\r\n  (EDIFVersion 2 0 0)", SourceKind::Edif},
        {"(edif", SourceKind::Edif},
        {"/GND\tCm(2) Cp(2);", SourceKind::Calay},
        {"/N00019 U1(3) U2(1);", SourceKind::Calay},
        {"/CLK U1(10)\n U2(3);", SourceKind::Calay},
        // Source-shape heads that begin alike.
        {"( {A} ;U1-1,U2-3", SourceKind::Source},
        {"(edif;U1-1", SourceKind::Source},
        {"(edifice U1-1", SourceKind::Source},
        {"/GND ;U1-1,U2-3", SourceKind::Source},
        {"/GND[U1-1,U2-3]", SourceKind::Source},
        {"/I2C_SCL", SourceKind::Source},
    };
    for (const auto &[text, kind] : cases)
        EXPECT_EQ(sourceKindName(recogniseSource(QString::fromUtf8(text).split(u'\n'))),
                  sourceKindName(kind))
            << text;
}

TEST(ReadOrcadAndCalay, WhatTheWritersWrite)
{
    const QList<Case> cases = {
        // OrCAD Capture: the header comment over two lines; "?" is no net.
        {"orcad capture",
         readOrcad,
         "( { OrCAD PCB II Netlist Format\n Time Stamp - }\n ( 00000001 14DIP300 U1 74LS00\n"
         "  ( 1 A )\n  ( 7 GND )\n  ( 11 ? )\n )\n ( 00000002 14DIP300 U2 74LS32\n  ( 7 GND )\n"
         " )\n)\n",
         {net("A", {pin("U1", "1")}), net("GND", {pin("U1", "7"), pin("U2", "7")})}},
        // KiCad: brackets in net names, two blanks before the reference, "*" after the end.
        {"orcad kicad",
         readOrcad,
         "( { EESchema Netlist Version 1.1 created  5/2/2023 8:59:05 PM }\n"
         " ( /8a4f-4d93 Capacitor_SMD:C_1206  C1 10u\n  (    1 Net-(U1-+) )\n"
         "  (    2 Net-(C1-Pad2) )\n )\n ( /b8a4 SOT-23-5  U1 TLV2371\n  (    3 Net-(U1-+) )\n"
         " )\n)\n*\n",
         {net("Net-(U1-+)", {pin("C1", "1"), pin("U1", "3")}),
          net("Net-(C1-Pad2)", {pin("C1", "2")})}},
        // Altium: blanks in footprints and values, an empty value as a blank at the line's end,
        // CR LF, a component without pins.
        {"orcad altium",
         readOrcad,
         "( {OrCAD PCB II Netlist Format}\r\n ( 00000001 M3 Spade Hole J7 \r\n  ( 1 GND )\r\n"
         " )\r\n ( 00000002 DFN220P320X110-4N XT1 8 MHz\r\n  ( 1 OSC1 )\r\n )\r\n"
         " ( 00000003 SO 8 U1 LM358 DUAL OPAMP\r\n  ( 4 GND )\r\n )\r\n"
         " ( 00000004 HDR2X3 ICSP ICSP\r\n  ( 2 +5V )\r\n )\r\n"
         " ( 00000005 TP TP1\r\n )\r\n ( 00000006 R0805 R5 10k \r\n  ( 1 +5V )\r\n )\r\n)\r\n",
         {net("GND", {pin("J7", "1"), pin("U1", "4")}), net("OSC1", {pin("XT1", "1")}),
          net("+5V", {pin("ICSP", "2"), pin("R5", "1")})}},
        {"calay",
         readCalay,
         "/GND\tCm(2) Cp(2) X1(7);\n/LVH\tM1(D) X1(3);\n",
         {net("GND", {pin("Cm", "2"), pin("Cp", "2"), pin("X1", "7")}),
          net("LVH", {pin("M1", "D"), pin("X1", "3")})}},
        // Statements over lines, several on a line, commas between elements, a net without pins.
        {"calay shapes",
         readCalay,
         "/CLK U1(10)\r\n     U2(3),U3(A1)\r\n     ;\r\n/NC; /Net-(U1-Pad1) U1(1) ;\r\n",
         {net("CLK", {pin("U1", "10"), pin("U2", "3"), pin("U3", "A1")}), net("NC", {}),
          net("Net-(U1-Pad1)", {pin("U1", "1")})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadNets read = c.reader(linesOf(c.text));
        ASSERT_FALSE(read.fault.has_value()) << read.fault->reason.toStdString();
        EXPECT_EQ(read.nets, c.nets);
    }
}

TEST(ReadOrcadAndCalay, MalformedInputNamesTheLine)
{
    const QList<Malformed> cases = {
        {readOrcad, "( {x}\n ( 1 FP R1 V\n  ( 1 GND\n )\n)\n", 3},
        {readOrcad, "( {x}\n ( 1 FP R1 V\n  ( 1 GND )\n", 2},
        {readOrcad, "( {x}\n ( 1 FP R1 V\n  ( 1 GND )\n )\n", 1},
        {readOrcad, "( { never closed\n ( 1 FP R1 V\n", 1},
        {readOrcad, "( {x}\n)\nextra\n", 3},
        {readOrcad, "( {x}\n ( 1\n )\n)\n", 2},
        {readOrcad, "( {x}\n ( 1 FP R1 V\n  ( 1 )\n )\n)\n", 3},
        {readOrcad, "( {x}\n ( 1 FP R1 V\n  1 GND\n )\n)\n", 3},
        {readOrcad, "\n{x}\n", 1},
        {readCalay, "/GND U1(7) U2(7)\n", 1},
        {readCalay, "/GND U1(7)\n U2;\n", 2},
        {readCalay, "GND U1(7);\n", 1},
        {readCalay, "/A U1(1);\n\nstray;\n", 3},
        {readCalay, "/A U1();\n", 1},
        {readCalay, "/A (1);\n", 1},
    };
    for (const Malformed &c : cases) {
        SCOPED_TRACE(c.text);
        const ReadNets read = c.reader(linesOf(c.text));
        ASSERT_TRUE(read.fault.has_value());
        EXPECT_EQ(read.fault->line, c.line) << read.fault->reason.toStdString();
        EXPECT_TRUE(read.nets.isEmpty());
    }
}

TEST(ReadEdif, NamesArraysHierarchyAndPorts)
{
    struct Case {
        const char *name;
        const char *text;
        NetTable nets;
    };
    const QList<Case> cases = {
        // Display names from rename, designators (plain or displayed), keywords and identifiers
        // in any case, "%32%" a blank, a library taken from the cell's own when not named.
        {"names",
         "(EDIF t (edifVersion 2 0 0) (edifLevel 0)\r\n"
         " (library L (edifLevel 0)\r\n"
         "  (cell RES (view V (interface (port (rename &1 \"1\")) (port &2 (designator "
         "\"2\")))))\r\n"
         "  (cell TOP (view V (contents\r\n"
         "   (instance (rename I1 \"I1\") (viewRef V (cellRef RES)) (designator \"R1\"))\r\n"
         "   (Instance I2 (viewRef v (cellRef res (libraryRef l)))\r\n"
         "     (designator (stringDisplay \"R2\" (display PARTREFERENCE))))\r\n"
         "   (net (rename N1 \"+5V%32%A 100%\") (joined (portRef &1 (instanceRef I1))\r\n"
         "     (portRef &1 (instanceRef i2))))\r\n"
         "   (net N2 (joined (portRef &2 (instanceRef I1))))))))\r\n"
         " (design t (cellRef TOP (libraryRef L))))\r\n",
         {net("+5V A 100%", {pin("R1", "1"), pin("R2", "1")}), net("N2", {pin("R1", "2")})}},
        // Bus ports: members named by the designators of portInstance, else counted along the
        // port's range "D[3:0]"; a net array joins an array port bit by bit, a portList bit by
        // bit as listed.
        {"arrays",
         "(edif t (edifVersion 2 0 0)\n"
         " (library L\n"
         "  (cell IC (view V (interface (port (array (rename D \"D[3:0]\") 4)) (port (array Q "
         "2)))))\n"
         "  (cell TOP (view V (contents\n"
         "   (instance U1 (viewRef V (cellRef IC)) (designator \"U1\")\n"
         "     (portInstance (member D 1) (designator \"14\")))\n"
         "   (net X (joined (portRef (member D 1) (instanceRef U1))\n"
         "     (portRef (member D 3) (instanceRef U1))))\n"
         "   (net (array (rename B \"B[0:1]\") 2) (joined (portRef Q (instanceRef U1))))\n"
         "   (net (array P 2) (joined (portList (portRef (member D 0) (instanceRef U1))\n"
         "     (portRef (member D 2) (instanceRef U1)))))))))\n"
         " (design t (cellRef TOP (libraryRef L))))\n",
         {net("X", {pin("U1", "14"), pin("U1", "D[0]")}), net("B[0]", {pin("U1", "Q[0]")}),
          net("B[1]", {pin("U1", "Q[1]")}), net("P[0]", {pin("U1", "D[3]")}),
          net("P[1]", {pin("U1", "D[1]")})}},
        // A block used twice: its nets join the nets above through its ports and take their
        // names; parts without designators are named along the path; a net that reaches no port
        // is named along the path too, and kept without pins.
        {"hierarchy",
         "(edif t (edifVersion 2 0 0)\n"
         " (library L\n"
         "  (cell RES (view V (interface (port A) (port B))))\n"
         "  (cell HALF (view V (interface (port IN) (port OUT))\n"
         "   (contents (instance RA (viewRef V (cellRef RES)))\n"
         "    (net IN (joined (portRef IN) (portRef A (instanceRef RA))))\n"
         "    (net OUT (joined (portRef OUT) (portRef B (instanceRef RA))))\n"
         "    (net INNER (joined)))))\n"
         "  (cell TOP (view V (contents\n"
         "   (instance S1 (viewRef V (cellRef HALF)))\n"
         "   (instance S2 (viewRef V (cellRef HALF)))\n"
         "   (instance R9 (viewRef V (cellRef RES)) (designator \"R9\"))\n"
         "   (net VIN (joined (portRef IN (instanceRef S1)) (portRef A (instanceRef R9))))\n"
         "   (net MID (joined (portRef OUT (instanceRef S1)) (portRef IN (instanceRef S2))))\n"
         "   (net (rename VOUT \"OUT\") (joined (portRef OUT (instanceRef S2))\n"
         "     (portRef B (instanceRef R9))))))))\n"
         " (design t (cellRef TOP (libraryRef L))))\n",
         {net("VIN", {pin("R9", "A"), pin("S1/RA", "A")}),
          net("MID", {pin("S1/RA", "B"), pin("S2/RA", "A")}),
          net("OUT", {pin("R9", "B"), pin("S2/RA", "B")}), net("S1/INNER", {}),
          net("S2/INNER", {})}},
        // Power nets of two pages are one through the sheet's own port; nets inside a net are
        // part of it; instances in a net or a port's drawing are no parts; a pinless net stays.
        {"ports and pages",
         "(edif t (edifVersion 2 0 0)\n"
         " (library L (cell C (view V (interface (port &1) (port &2))))\n"
         "  (cell TOP (view V (interface (port GND))\n"
         "   (contents\n"
         "    (page P1 (instance C1 (viewRef V (cellRef C)) (designator \"C1\"))\n"
         "     (portImplementation GND (instance X1 (viewRef V (cellRef C))))\n"
         "     (net GND (joined (portRef &2 (instanceRef C1)) (portRef GND))\n"
         "      (instance TIE1 (viewRef V (cellRef C)))))\n"
         "    (page P2 (instance C2 (viewRef V (cellRef C)) (designator \"C2\"))\n"
         "     (net GND_P2 (joined (portRef GND) (portRef &2 (instanceRef C2)))\n"
         "      (net SUB (joined (portRef &1 (instanceRef C2))))))\n"
         "    (net NC (joined))))))\n"
         " (design t (cellRef TOP (libraryRef L))))\n",
         {net("GND", {pin("C1", "2"), pin("C2", "2"), pin("C2", "1")}), net("NC", {})}},
        // A part's pin that two nets name, or one net twice, stays in each of them, to be
        // reported as a repeated pin: the nets are not made one.
        {"a pin in two nets",
         "(edif t (edifVersion 2 0 0)\n"
         " (library L (cell RES (view V (interface (port A) (port B))))\n"
         "  (cell TOP (view V (contents\n"
         "   (instance R1 (viewRef V (cellRef RES))) (instance R2 (viewRef V (cellRef RES)))\n"
         "   (net N1 (joined (portRef A (instanceRef R1)) (portRef A (instanceRef R2))))\n"
         "   (net N2 (joined (portRef A (instanceRef R1)) (portRef B (instanceRef R2))\n"
         "     (portRef B (instanceRef R2))))))))\n"
         " (design t (cellRef TOP (libraryRef L))))\n",
         {net("N1", {pin("R1", "A"), pin("R2", "A")}),
          net("N2", {pin("R1", "A"), pin("R2", "B"), pin("R2", "B")})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadNets read = readEdif(linesOf(c.text));
        ASSERT_FALSE(read.fault.has_value())
            << read.fault->line << ": " << read.fault->reason.toStdString();
        EXPECT_EQ(read.nets, c.nets);
    }
}

TEST(ReadEdif, MalformedInputNamesTheLine)
{
    struct Case {
        const char *text;
        qsizetype line;
    };
    const QList<Case> cases = {
        {"(edif t\n (library L\n", 2},
        {"(export (version D))", 1},
        {"(edif t (library \"L\n))", 1},
        {"(edif t)\n(edif u)", 2},
        {"(edif t\n (design t (cellRef TOP (libraryRef L))))", 2},
        {"(edif t\n (library L (cell TOP (view V (contents\n"
         "  (net N (joined (portRef A (instanceRef U9)))))))))",
         3},
        // A member of a scalar port, a bus joined to a scalar net, a block inside itself.
        {"(edif t (library L (cell P (view V (interface (port A))))\n"
         " (cell TOP (view V (contents (instance U1 (viewRef V (cellRef P)))\n"
         "  (net N (joined (portRef (member A 0) (instanceRef U1)))))))))",
         3},
        {"(edif t (library L (cell P (view V (interface (port (array A 2)))))\n"
         " (cell TOP (view V (contents (instance U1 (viewRef V (cellRef P)))\n"
         "  (net N (joined (portRef A (instanceRef U1)))))))))",
         3},
        {"(edif t (library L\n (cell TOP (view V (contents (instance U1 (viewRef V (cellRef "
         "TOP)))\n"
         "  (net N (joined (portRef A (instanceRef U1)))))))))",
         2},
        {"(edif t (library L (cell TOP (view V (contents\n (instance (array U 2) (viewRef V "
         "(cellRef P))))))))",
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ReadNets read = readEdif(linesOf(c.text));
        ASSERT_TRUE(read.fault.has_value());
        EXPECT_EQ(read.fault->line, c.line) << read.fault->reason.toStdString();
        EXPECT_TRUE(read.nets.isEmpty());
    }
}

// Deep nesting is refused with a message, never by running out of stack; so is a short file whose
// blocks, each used twice in the one above, would stand for more than memory holds.
TEST(ReadEdif, DeepNestingAndExplodingHierarchiesAreRefused)
{
    const QByteArray deep = "(edif t " + QByteArray(100000, '(') + QByteArray(100000, ')') + ")";
    const ReadNets nested = readEdif(linesOf(deep.constData()));
    ASSERT_TRUE(nested.fault.has_value());
    EXPECT_EQ(nested.fault->line, 1);

    QByteArray doubling = "(edif t (library L\n (cell C40 (view V (interface (port P))))\n";
    for (int level = 39; level >= 0; --level) {
        const QByteArray below = "C" + QByteArray::number(level + 1);
        doubling += " (cell C" + QByteArray::number(level) +
                    " (view V (interface (port P)) (contents (instance A (viewRef V (cellRef " +
                    below + "))) (instance B (viewRef V (cellRef " + below +
                    "))) (net P (joined (portRef P) (portRef P (instanceRef A)) (portRef P "
                    "(instanceRef B)))))))\n";
    }
    doubling += ") (design t (cellRef C0 (libraryRef L))))\n";
    const ReadNets exploded = readEdif(linesOf(doubling.constData()));
    ASSERT_TRUE(exploded.fault.has_value());
    EXPECT_GE(exploded.fault->line, 2);
}
