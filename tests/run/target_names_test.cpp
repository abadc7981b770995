#include "netconv/run/converter.h"
#include "support/connectivity.h"
#include "support/test_host.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <cctype>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// The kinds a case is written in: the source shape and two kinds that have readers of their own.
enum Kind : unsigned { Shape = 1, KiCad = 2, Pads = 4 };
constexpr unsigned ANY_KIND = Shape | KiCad | Pads;

enum class Field { Net, Reference, Pin };

// A name the target cannot carry (or, where `expected` equals `text`, one it can) and what the
// run writes instead. The case's net holds the pin REF-PIN and R9-1 beside a net GND of R9-2;
// the field not under test is N1, U1 or 1.
struct Case {
    const char16_t *targets; // display names separated by "|"; "" for every target
    unsigned kinds;
    Field field;
    QString text;
    QString expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.targets).toStdString() << " \"" << c.text.toStdString()
        << "\" -> \"" << c.expected.toStdString() << '"';
}

const QList<Case> &cases()
{
    static const QList<Case> table = {
        // CR5000/3000: ":" ends a net's name, "," ";" "{" "}" end statements and sections, and
        // REF(PIN) is read from the first "(" to the last ")".
        {u"CR5000/3000", ANY_KIND, Field::Net, u"A:B"_s, u"A_B"_s},
        {u"CR5000/3000", ANY_KIND, Field::Net, u"X{1}"_s, u"X_1_"_s},
        {u"CR5000/3000", ANY_KIND, Field::Net, u"Net-(U10-Trim{slash}NR)"_s,
         u"Net-(U10-Trim_slash_NR)"_s},
        {u"CR5000/3000", ANY_KIND, Field::Net, u"Net-(3.3V/VCC-PE:2.8V1-Pad2)"_s,
         u"Net-(3.3V/VCC-PE_2.8V1-Pad2)"_s},
        {u"CR5000/3000", ANY_KIND, Field::Net, u"a,b"_s, u"a_b"_s},
        {u"CR5000/3000", ANY_KIND, Field::Net, u"(x)"_s, u"(x)"_s},
        {u"CR5000/3000", ANY_KIND, Field::Reference, u"R:1"_s, u"R_1"_s},
        {u"CR5000/3000", ANY_KIND, Field::Reference, u"R)1"_s, u"R_1"_s},
        {u"CR5000/3000", ANY_KIND, Field::Reference, u"R}1"_s, u"R_1"_s},
        {u"CR5000/3000", ANY_KIND, Field::Pin, u"P(1)"_s, u"P_1_"_s},
        {u"CR5000/3000", ANY_KIND, Field::Pin, u"PE:2.8V1-3"_s, u"PE_2.8V1-3"_s},
        {u"CR5000/3000", ANY_KIND, Field::Pin, u"a{"_s, u"a_"_s},
        // Telesis and Allegro: ";" ends a head's name, "," goes on in the next line, a line
        // starting "$" is a section and a name in single quotes loses them.
        {u"Telesis|Allegro", ANY_KIND, Field::Net, u"$V"_s, u"_V"_s},
        {u"Telesis|Allegro", ANY_KIND, Field::Net, u"'Q'"_s, u"_Q'"_s},
        {u"Telesis|Allegro", ANY_KIND, Field::Net, u"a,b"_s, u"a_b"_s},
        {u"Telesis|Allegro", KiCad | Pads, Field::Net, u"a;b"_s, u"a_b"_s},
        {u"Telesis|Allegro", ANY_KIND, Field::Reference, u"$U1"_s, u"_U1"_s},
        {u"Telesis|Allegro", KiCad, Field::Pin, u"1,2"_s, u"1_2"_s},
        // PADS: a line starting "*" is a keyword.
        {u"PADS", Shape | KiCad, Field::Reference, u"*R1"_s, u"_R1"_s},
        {u"PADS", ANY_KIND, Field::Reference, u"R*1"_s, u"R_1"_s},
        {u"PADS", Shape | KiCad, Field::Pin, u"*"_s, u"_"_s},
        {u"PADS", ANY_KIND, Field::Net, u"*S*"_s, u"*S*"_s},
        // Protel: lines "(" ")" "[" "]" open and close nets and components.
        {u"Protel", ANY_KIND, Field::Net, u"("_s, u"_"_s},
        {u"Protel", ANY_KIND, Field::Net, u")"_s, u"_"_s},
        {u"Protel", KiCad | Pads, Field::Net, u"["_s, u"_"_s},
        {u"Protel", KiCad | Pads, Field::Net, u"]"_s, u"_"_s},
        {u"Protel", ANY_KIND, Field::Net, u"(x)"_s, u"(x)"_s},
        // HalvoCAD and DK-Magic are read as the source shape: ";" "[" "]" mark records, "," ends
        // an element, "$NET" "$END" vanish and "&" is an unconnected mark. The source shape's own
        // "&" labels are kept as the answer to the question kept them, and so is the white space
        // that reader keeps.
        {u"HalvoCAD|DK-Magic", Shape, Field::Net, u"GND&1"_s, u"GND&1"_s},
        {u"HalvoCAD|DK-Magic", KiCad | Pads, Field::Net, u"p&q"_s, u"p_q"_s},
        {u"HalvoCAD|DK-Magic", KiCad | Pads, Field::Net, u"a;b"_s, u"a_b"_s},
        {u"HalvoCAD|DK-Magic", KiCad | Pads, Field::Net, u"[a]"_s, u"_a_"_s},
        {u"HalvoCAD|DK-Magic", KiCad | Pads, Field::Reference, u"$NET1"_s, u"_NET1"_s},
        {u"HalvoCAD|DK-Magic", KiCad, Field::Pin, u"1,2"_s, u"1_2"_s},
        {u"HalvoCAD|DK-Magic", Shape, Field::Net, u"A:B{1}"_s, u"A:B{1}"_s},
        {u"HalvoCAD|DK-Magic", Shape, Field::Net, u"A\tB"_s, u"A\tB"_s},
        {u"HalvoCAD|DK-Magic", Shape, Field::Reference, u"U\u30001"_s, u"U\u30001"_s},
        {u"HalvoCAD|DK-Magic", KiCad, Field::Net, u"A\tB"_s, u"A_B"_s},
        // The source shape's empty label is a label only where the source shape is read; other
        // readers drop a net of no name (pcb-rnd) or name it themselves, so it is named after
        // its first pin as a KiCad net of no name is.
        {u"HalvoCAD|DK-Magic", Shape, Field::Net, u""_s, u""_s},
        {u"CR5000/3000|Telesis|Allegro|PADS|Protel", Shape, Field::Net, u""_s, u"Net-(U1-Pad1)"_s},
        // Every other target ends a name at any white space, the tab and the full-width space
        // that the source shape keeps among them.
        {u"CR5000/3000|Telesis|Allegro|PADS|Protel", Shape | KiCad, Field::Net, u"A\tB"_s,
         u"A_B"_s},
        {u"CR5000/3000|Telesis|Allegro|PADS|Protel", Shape | KiCad, Field::Reference, u"U\u30001"_s,
         u"U_1"_s},
        // Everywhere: a character CP932 lacks becomes its look-alike, which may be a space.
        {u"", Shape | KiCad, Field::Net, u"I\u00B2C"_s, u"I2C"_s},
        {u"", Shape | KiCad, Field::Net, u"A\u00A0B"_s, u"A_B"_s},
    };
    return table;
}

// A KiCad atom in double quotes.
QString quoted(const QString &text)
{
    QString out = text;
    out.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return u'"' + out + u'"';
}

// The source of kind `kind` holding the nets {label: ref-pin, R9-1} and {GND: R9-2}, as UTF-8
// (the source shape's only multi-byte text makes it read as such).
QByteArray sourceOf(Kind kind, const QString &label, const QString &reference, const QString &pin)
{
    switch (kind) {
    case Shape:
        return (u"$NET\r\n"_s + label + u"   ;"_s + reference + u'-' + pin +
                u",R9-1\r\nGND   ;R9-2\r\n$END\r\n"_s)
            .toUtf8();
    case KiCad:
        return (u"(export (version D)\n  (nets\n    (net (code 1) (name "_s + quoted(label) +
                u")\n      (node (ref "_s + quoted(reference) + u") (pin "_s + quoted(pin) +
                u"))\n      (node (ref R9) (pin 1)))\n    (net (code 2) (name GND)\n"
                u"      (node (ref R9) (pin 2)))))\n"_s)
            .toUtf8();
    case Pads:
        return (u"*PADS*\r\n*NET*\r\n*SIGNAL* "_s + label + u"\r\n"_s + reference + u'.' + pin +
                u" R9.1\r\n*SIGNAL* GND\r\nR9.2\r\n*END*\r\n"_s)
            .toUtf8();
    }
    return {};
}

const char *kindName(Kind kind)
{
    return kind == Shape ? "source" : kind == KiCad ? "kicad" : "pads";
}

} // namespace

class TargetNames : public ::testing::TestWithParam<Case>
{
};

// Each name is converted from every kind that can hold it to every target it is listed for; the
// output read back holds the case's net with the expected name, every pin where it was, and a
// name that changed is shown in the message and listed in the problem log.
TEST_P(TargetNames, WhatATargetCannotCarryChangesAndIsReported)
{
    const Case &c = GetParam();
    const QString heading = u"そのまま出力できない名前がありましたので変更します（旧名→新名）"_s;
    const QStringList targets = QString::fromUtf16(c.targets).split(u'|', Qt::SkipEmptyParts);
    for (const TargetFormat &format : targetFormats()) {
        if (!targets.isEmpty() && !targets.contains(format.displayName))
            continue;
        for (const Kind kind : {Shape, KiCad, Pads}) {
            if (!(c.kinds & kind))
                continue;
            SCOPED_TRACE(std::string(kindName(kind)) + " to " + format.displayName.toStdString() +
                         ": " + c.text.toStdString());
            const auto pick = [&](Field field, const QString &text, const QString &plain) {
                return c.field == field ? text : plain;
            };
            QTemporaryDir dir;
            const QString source = dir.filePath(u"board.net"_s);
            writeBytes(source, sourceOf(kind, pick(Field::Net, c.text, u"N1"_s),
                                        pick(Field::Reference, c.text, u"U1"_s),
                                        pick(Field::Pin, c.text, u"1"_s)));
            TestHost host;
            host.answers = {Answer::No};
            Converter converter(host, format, u"/");
            const RunOutcome outcome = converter.MAIN_RTN(source);
            ASSERT_TRUE(outcome.ok);

            const QString label = pick(Field::Net, c.expected, u"N1"_s);
            const QString reference = pick(Field::Reference, c.expected, u"U1"_s);
            const QString pin = pick(Field::Pin, c.expected, u"1"_s);
            NetTable expected = {{label, NodeList{{reference, pin}, {u"R9"_s, u"1"_s}}},
                                 {u"GND"_s, NodeList{{u"R9"_s, u"2"_s}}}};
            EXPECT_TRUE(sameConnectivity(readBack(readBytes(outcome.outputPath)), expected,
                                         Names::Compared));

            const QString what = c.field == Field::Net         ? u"ネット"_s
                                 : c.field == Field::Reference ? u"部品"_s
                                                               : u"ピン（U1）"_s;
            const QString shown = host.messages().join(u'\n');
            const QString log =
                outcome.logPath.isEmpty() ? QString() : fromCp932(readBytes(outcome.logPath));
            if (c.expected == c.text) {
                EXPECT_FALSE(shown.contains(heading));
                EXPECT_FALSE(log.contains(u"変更した名前"_s));
                continue;
            }
            const QString change = what + u" 「"_s + c.text + u"」→「"_s + c.expected + u"」"_s;
            EXPECT_TRUE(shown.contains(heading + u"\r\n"_s + change + u"\r\n"_s))
                << shown.toStdString();
            EXPECT_TRUE(log.contains(u"変更した名前\r\n"_s)) << log.toStdString();
            EXPECT_TRUE(log.contains(what + u" 「"_s + loggable(c.text) + u"」→「"_s + c.expected +
                                     u"」\r\n"_s))
                << log.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, TargetNames, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string name = std::to_string(info.index) + '_';
                             for (const QChar c : info.param.text)
                                 if (c.unicode() < 0x80 && std::isalnum(c.unicode()))
                                     name += char(c.unicode());
                             return name;
                         });

namespace
{

struct ShapeRun {
    TestHost host;
    RunOutcome outcome;
    NetTable written;
    QString log;
};

std::unique_ptr<ShapeRun> convertShape(const QStringList &lines, const QString &target)
{
    auto run = std::make_unique<ShapeRun>();
    QTemporaryDir dir;
    const QString source = dir.filePath(u"board.net"_s);
    writeBytes(source, cp932Lines(lines));
    Converter converter(run->host, *formatByName(target), u"/");
    run->outcome = converter.MAIN_RTN(source);
    EXPECT_TRUE(run->outcome.ok);
    run->written = readBack(readBytes(run->outcome.outputPath));
    run->log = fromCp932(readBytes(run->outcome.logPath));
    return run;
}

} // namespace

// Records of one label stay one net under the label's new name, and a new name never takes a
// name in use, nor one that another changed label took.
TEST(SourceShapeNames, ChangedLabelsOfTheSourceShapeStillJoinAndTakeNoNameInUse)
{
    const auto run = convertShape({u"$NET"_s, u"A:B   ;U1-1"_s, u"A_B   ;U2-1"_s, u"A:B   ;U3-1"_s,
                                   u"A{B[U4-1]"_s, u"$END"_s},
                                  u"CR5000/3000"_s);
    const NetTable expected =
        sourceNets({{u"A_B"_s, u"U2-1"_s}, {u"A_B_2"_s, u"U1-1,U3-1"_s}, {u"A_B_3"_s, u"U4-1"_s}});
    EXPECT_TRUE(sameConnectivity(run->written, expected, Names::Compared));
    EXPECT_TRUE(run->log.contains(u"変更した名前\r\nネット 「A:B」→「A_B_2」\r\n"
                                  u"ネット 「A{B」→「A_B_3」\r\n\r\n"_s))
        << run->log.toStdString();
    // The repeated label is reported under the name it is written with.
    EXPECT_TRUE(run->log.startsWith(u"重複のあるラベル\r\nA_B_2\r\n"_s)) << run->log.toStdString();
}

// A reference of the source shape that holds the target's pin mark is written as it is and
// named, as for every other kind.
TEST(SourceShapeNames, ReferencesOfTheSourceShapeHoldingThePinMarkAreNamed)
{
    const struct {
        const char16_t *target;
        const char16_t *reference;
        const char16_t *mark;
    } cases[] = {{u"PADS", u"+1.8V1", u"."},
                 {u"Telesis", u"+1.8V1", u"."},
                 {u"Allegro", u"+1.8V1", u"."},
                 {u"CR5000/3000", u"J(1", u"("}};
    for (const auto &c : cases) {
        const QString target = QString::fromUtf16(c.target);
        const QString reference = QString::fromUtf16(c.reference);
        SCOPED_TRACE(target.toStdString());
        const auto run =
            convertShape({u"$NET"_s, u"VDD   ;"_s + reference + u"-1,U1-1"_s, u"$END"_s}, target);
        const QString named = u"出力形式 "_s + target + u" ではピン区切り「"_s +
                              QString::fromUtf16(c.mark) +
                              u"」を含む部品番号を読み分けられません\r\n"_s + reference + u"\r\n"_s;
        EXPECT_TRUE(run->host.messages().contains(named))
            << run->host.messages().join(u'\n').toStdString();
        EXPECT_TRUE(run->log.contains(named)) << run->log.toStdString();
    }
}
