#include "batch/batch_support.h"
#include "support/test_host.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// The board A of every case, as a source netlist; each case's B is A changed in one way, in
// another kind of file.
const QStringList BOARD = {
    u"$NET"_s,
    u"GND       ;U1-1,U2-1,U3-1"_s,
    u"VCC       ;U1-2,U2-2"_s,
    u"N1        ;U1-3,U2-3"_s,
    u"N2        ;U1-4,U2-4"_s,
    u"N3        ;U1-5,U2-5,U3-5,U3-6"_s,
    u"$END"_s,
};

// A netlist as PADS writes it, from nets given as "NAME: REF.PIN REF.PIN".
QByteArray pads(const QStringList &nets)
{
    QStringList lines = {u"*PADS*"_s, u"*NET*"_s};
    for (const QString &net : nets) {
        const qsizetype colon = net.indexOf(u':');
        lines.append(u"*SIGNAL* "_s + net.left(colon));
        lines.append(net.mid(colon + 2));
    }
    lines.append(u"*END*"_s);
    return cp932Lines(lines);
}

// A KiCad netlist (version E), from nets given as "NAME: REF-PIN REF-PIN".
QByteArray kicad(const QStringList &nets)
{
    QString text = u"(export (version \"E\")\n  (nets\n"_s;
    int code = 1;
    for (const QString &net : nets) {
        const qsizetype colon = net.indexOf(u':');
        text += u"    (net (code \"%1\") (name \"%2\")"_s.arg(code++).arg(net.left(colon));
        for (const QString &pin : net.mid(colon + 2).split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype dash = pin.indexOf(u'-');
            text += u"\n      (node (ref \"%1\") (pin \"%2\"))"_s.arg(pin.left(dash),
                                                                      pin.mid(dash + 1));
        }
        text += u")\n"_s;
    }
    return (text + u"))\n"_s).toUtf8();
}

// A Protel netlist, from nets given as "NAME: REF-PIN REF-PIN".
QByteArray protel(const QStringList &nets)
{
    QStringList lines;
    for (const QString &net : nets) {
        const qsizetype colon = net.indexOf(u':');
        lines << u"("_s << net.left(colon);
        lines << net.mid(colon + 2).split(u' ', Qt::SkipEmptyParts);
        lines << u")"_s;
    }
    return cp932Lines(lines);
}

struct DifferenceCase {
    const char *name;
    QStringList bNets; // BOARD changed, as "NAME: REF-PIN ..."
    QStringList groupLines;
    const char *jsonKey;
    QJsonArray json;
    QString summary;
};

// BOARD as nets "NAME: REF-PIN ...".
const QStringList BOARD_NETS = {
    u"GND: U1-1 U2-1 U3-1"_s, u"VCC: U1-2 U2-2"_s,          u"N1: U1-3 U2-3"_s,
    u"N2: U1-4 U2-4"_s,       u"N3: U1-5 U2-5 U3-5 U3-6"_s,
};

const QString COUNTS = u"ネット 5 と %1、ピン 13 と %2 を比べました: 違いは "_s;

const DifferenceCase CASES[] = {
    {"renamed",
     {u"GND: U1-1 U2-1 U3-1"_s, u"POWER: U1-2 U2-2"_s, u"N1: U1-3 U2-3"_s, u"N2: U1-4 U2-4"_s,
      u"N3: U1-5 U2-5 U3-5 U3-6"_s},
     {u"名前が変わったネット 1:"_s, u"  VCC → POWER"_s},
     "renamed",
     {QJsonObject{{u"from"_s, u"VCC"_s}, {u"to"_s, u"POWER"_s}}},
     COUNTS.arg(5).arg(13) + u"名前 1"_s},
    {"added",
     {u"GND: U1-1 U2-1 U3-1 U3-2"_s, u"VCC: U1-2 U2-2"_s, u"N1: U1-3 U2-3"_s, u"N2: U1-4 U2-4"_s,
      u"N3: U1-5 U2-5 U3-5 U3-6"_s},
     {u"B で増えたピン 1:"_s, u"  GND: U3-2"_s},
     "pins_added",
     {QJsonObject{{u"net"_s, u"GND"_s}, {u"reference"_s, u"U3"_s}, {u"pin"_s, u"2"_s}}},
     COUNTS.arg(5).arg(14) + u"増えたピン 1"_s},
    {"removed",
     {u"GND: U1-1 U2-1 U3-1"_s, u"VCC: U1-2 U2-2"_s, u"N1: U1-3 U2-3"_s, u"N2: U1-4 U2-4"_s,
      u"N3: U1-5 U3-5 U3-6"_s},
     {u"B でなくなったピン 1:"_s, u"  N3: U2-5"_s},
     "pins_removed",
     {QJsonObject{{u"net"_s, u"N3"_s}, {u"reference"_s, u"U2"_s}, {u"pin"_s, u"5"_s}}},
     COUNTS.arg(5).arg(12) + u"なくなったピン 1"_s},
    {"moved",
     {u"GND: U1-1 U2-1 U3-1"_s, u"VCC: U1-2 U2-2 U1-3"_s, u"N1: U2-3"_s, u"N2: U1-4 U2-4"_s,
      u"N3: U1-5 U2-5 U3-5 U3-6"_s},
     {u"ほかのネットに移ったピン 1:"_s, u"  U1-3: N1 → VCC"_s},
     "pins_moved",
     {QJsonObject{
         {u"reference"_s, u"U1"_s}, {u"pin"_s, u"3"_s}, {u"from"_s, u"N1"_s}, {u"to"_s, u"VCC"_s}}},
     COUNTS.arg(5).arg(13) + u"移ったピン 1"_s},
    {"split",
     {u"GND: U1-1 U2-1 U3-1"_s, u"VCC: U1-2 U2-2"_s, u"N1: U1-3 U2-3"_s, u"N2: U1-4 U2-4"_s,
      u"N3: U1-5 U2-5"_s, u"N3_B: U3-5 U3-6"_s},
     {u"分かれたネット 1:"_s, u"  N3 → N3, N3_B"_s},
     "splits",
     {QJsonObject{{u"net"_s, u"N3"_s}, {u"into"_s, QJsonArray{u"N3"_s, u"N3_B"_s}}}},
     COUNTS.arg(6).arg(13) + u"分かれたネット 1"_s},
    {"merged",
     {u"GND: U1-1 U2-1 U3-1"_s, u"VCC: U1-2 U2-2"_s, u"N1: U1-3 U2-3 U1-4 U2-4"_s,
      u"N3: U1-5 U2-5 U3-5 U3-6"_s},
     {u"ひとつになったネット（ショート） 1:"_s, u"  N1 + N2 → N1: ショートしています"_s},
     "merges",
     {QJsonObject{{u"nets"_s, QJsonArray{u"N1"_s, u"N2"_s}}, {u"into"_s, u"N1"_s}}},
     COUNTS.arg(4).arg(13) + u"ショート 1"_s},
    {"one-sided references and nets",
     {u"GND: U1-1 U2-1 U3-1 U4-1"_s, u"VCC: U1-2 U2-2"_s, u"N1: U1-3 U2-3"_s, u"N2: U1-4 U2-4"_s,
      u"N3: U1-5 U2-5 U3-5 U3-6"_s, u"N9: U4-2 U4-3"_s},
     {u"B にだけあるネット 1:"_s, u"  N9: U4-2,U4-3"_s, u"B にだけある部品 1:"_s,
      u"  U4（3 ピン）"_s},
     "references_only_in_b",
     {QJsonObject{{u"reference"_s, u"U4"_s}, {u"pins"_s, 3}}},
     COUNTS.arg(6).arg(16) + u"片方にだけあるネット 1、片方にだけある部品 1"_s},
};

// The nets "NAME: REF-PIN ..." as PADS writes elements, "REF.PIN".
QStringList dotted(const QStringList &nets)
{
    QStringList out;
    for (QString net : nets) {
        const qsizetype colon = net.indexOf(u':');
        out.append(net.left(colon + 1) + net.mid(colon + 1).replace(u'-', u'.'));
    }
    return out;
}

void expectDifference(const DifferenceCase &c, const QByteArray &a, const QByteArray &b,
                      const QString &aName, const QString &bName, const QString &header)
{
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    writeBytes(dir.filePath(aName), a);
    writeBytes(dir.filePath(bName), b);
    const BatchResult text = runNetconv({u"--compare"_s, aName, bName}, dir.path());
    EXPECT_EQ(text.status, 1) << text.err.toStdString();
    EXPECT_EQ(text.err, QString());
    QStringList lines = text.out.split(u'\n');
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, 2).join(u'\n'), header);
    EXPECT_EQ(lines.mid(2, lines.size() - 3), c.groupLines);
    EXPECT_EQ(lines.last(), c.summary);

    const BatchResult json = runNetconv({u"--compare"_s, u"--json"_s, aName, bName}, dir.path());
    EXPECT_EQ(json.status, 1);
    const QJsonObject o = jsonLine(json.out.trimmed());
    EXPECT_FALSE(o[u"equal"_s].toBool());
    EXPECT_EQ(o[u"a"_s].toString(), aName);
    EXPECT_EQ(o[u"b"_s].toString(), bName);
    EXPECT_EQ(o[QString::fromLatin1(c.jsonKey)].toArray(), c.json)
        << QJsonDocument(o).toJson().toStdString();
}

} // namespace

TEST(Compare, EachKindOfDifferenceBetweenASourceNetlistAndAPadsFile)
{
    for (const DifferenceCase &c : CASES)
        expectDifference(c, cp932Lines(BOARD), pads(dotted(c.bNets)), u"a.net"_s, u"b.asc"_s,
                         u"A: a.net（source, cp932）\nB: b.asc（pads, cp932）"_s);
}

TEST(Compare, EachKindOfDifferenceBetweenAKiCadFileAndAProtelFile)
{
    for (const DifferenceCase &c : CASES)
        expectDifference(c, kicad(BOARD_NETS), protel(c.bNets), u"a.net"_s, u"b.net"_s,
                         u"A: a.net（kicad, cp932）\nB: b.net（protel, cp932）"_s);
}

TEST(Compare, FilesThatDifferOnlyInOrderLineEndsEncodingOrKindAreEqual)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), cp932Lines(BOARD));
    const QStringList reordered = {u"N3[U3-6,U2-5,U3-5,U1-5]"_s, u"GND[U3-1,U1-1,U2-1]"_s,
                                   u"N1[U2-3,U1-3]"_s, u"VCC[U2-2,U1-2]"_s, u"N2[U1-4,U2-4]"_s};
    const std::pair<const char *, QByteArray> others[] = {
        {"order, bracket shape", cp932Lines(reordered)},
        {"LF line ends, UTF-8", BOARD.join(u'\n').toUtf8() + "\n"},
        {"UTF-16",
         [] {
             QByteArray bytes("\xFF\xFE");
             const QString text = BOARD.join(u"\r\n"_s);
             bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
             return bytes;
         }()},
        {"PADS", pads(dotted(BOARD_NETS))},
        {"KiCad", kicad(BOARD_NETS)},
        {"Protel", protel(BOARD_NETS)},
    };
    for (const auto &[what, bytes] : others) {
        SCOPED_TRACE(what);
        writeBytes(dir.filePath(u"b.net"_s), bytes);
        const BatchResult r = runNetconv({u"--compare"_s, u"a.net"_s, u"b.net"_s}, dir.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(
            r.out.endsWith(u"\nネット 5 と 5、ピン 13 と 13 を比べました: 違いはありません\n"_s))
            << r.out.toStdString();
        const BatchResult json =
            runNetconv({u"--compare"_s, u"--json"_s, u"b.net"_s, u"a.net"_s}, dir.path());
        EXPECT_EQ(json.status, 0);
        EXPECT_TRUE(jsonLine(json.out.trimmed())[u"equal"_s].toBool());
    }
    // Nothing is written beside the files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"a.net"_s, u"b.net"_s}));
}

TEST(Compare, IgnoringNamesARenamedNetIsTheSameNet)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), cp932Lines(BOARD));
    writeBytes(dir.filePath(u"b.net"_s), pads(dotted(CASES[0].bNets)));
    const BatchResult r =
        runNetconv({u"--compare"_s, u"--ignore-names"_s, u"a.net"_s, u"b.net"_s}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.split(u'\n').at(2),
              u"ネット 5 と 5、ピン 13 と 13 を比べました: 違いはありません"
              "（名前だけ違うネット 1 は同じとみなしました）"_s);
    const BatchResult json = runNetconv(
        {u"--compare"_s, u"--ignore-names"_s, u"--json"_s, u"a.net"_s, u"b.net"_s}, dir.path());
    const QJsonObject o = jsonLine(json.out.trimmed());
    EXPECT_TRUE(o[u"equal"_s].toBool());
    EXPECT_EQ(o[u"renamed"_s].toArray().size(), 1);
}

TEST(Compare, AFileThatCannotBeReadOrAWrongCallEndsWithStatusTwo)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), cp932Lines(BOARD));
    writeBytes(dir.filePath(u"bad.net"_s), "*PADS*\r\n*NET*\r\nU1.1\r\n*END*\r\n");
    const BatchResult bad = runNetconv({u"--compare"_s, u"a.net"_s, u"bad.net"_s}, dir.path());
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, QString());
    EXPECT_TRUE(bad.err.startsWith(
        u"PADSネットの書式にエラーがありました確認ください: bad.net\n3 行目: "_s))
        << bad.err.toStdString();
    // A malformed element fails the reading as it fails a conversion, even in two files alike;
    // each file that cannot be read says so.
    writeBytes(dir.filePath(u"malformed.net"_s), "$NET\r\nN1 ;U1-1,U2\r\n");
    const QString element = u"NETの要素書式にエラーがあります修正して再度出力ください\n"_s;
    const BatchResult twice =
        runNetconv({u"--compare"_s, u"malformed.net"_s, u"malformed.net"_s}, dir.path());
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, element + element);
    const BatchResult both =
        runNetconv({u"--compare"_s, u"bad.net"_s, u"malformed.net"_s}, dir.path());
    EXPECT_EQ(both.status, 2);
    EXPECT_TRUE(both.err.endsWith(u"前にピンがあります\n"_s + element)) << both.err.toStdString();
    const BatchResult missing = runNetconv({u"--compare"_s, u"a.net"_s, u"none.net"_s}, dir.path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(u"none.net"_s)) << missing.err.toStdString();

    const QList<QStringList> wrong = {
        {u"--compare"_s, u"a.net"_s},
        {u"--compare"_s, u"a.net"_s, u"a.net"_s, u"a.net"_s},
        {u"--compare"_s, u"-o"_s, u"x.net"_s, u"a.net"_s, u"a.net"_s},
        {u"--compare"_s, u"-f"_s, u"pads"_s, u"a.net"_s, u"a.net"_s},
        {u"--ignore-names"_s, u"a.net"_s},
        {u"--compare"_s, u"--verify"_s, u"a.net"_s, u"a.net"_s},
    };
    for (const QStringList &arguments : wrong) {
        const BatchResult r = runNetconv(arguments, dir.path());
        EXPECT_EQ(r.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"netconv: "_s)) << r.err.toStdString();
    }
}

TEST(Verify, TheJsonReportSaysWhetherTheOutputWasReadBack)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.net"_s), cp932Lines(BOARD));
    const std::pair<QStringList, QJsonValue> cases[] = {
        {{u"--json"_s, u"-f"_s, u"pads"_s, u"a.net"_s}, QJsonValue(QJsonValue::Null)},
        {{u"--json"_s, u"--verify"_s, u"-f"_s, u"pads"_s, u"a.net"_s}, QJsonValue(true)},
        {{u"--json"_s, u"--verify"_s, u"-f"_s, u"pads"_s, u"none.net"_s},
         QJsonValue(QJsonValue::Null)},
    };
    for (const auto &[arguments, verified] : cases) {
        const BatchResult r = runNetconv(arguments, dir.path());
        EXPECT_EQ(r.status, verified.isNull() && arguments.contains(u"none.net"_s) ? 1 : 0);
        EXPECT_EQ(jsonLine(r.out.trimmed())[u"verified"_s], verified)
            << arguments.join(u' ').toStdString();
    }
}
