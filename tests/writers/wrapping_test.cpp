#include "netconv/display/display.h"
#include "netconv/writers/wrapping.h"
#include "support/test_host.h"
#include "writer_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// A writer's own fixed lines around the nets.
struct Format {
    const char *name;
    Writer write;
    QStringList header;
    QStringList trailer;
};

const Format HALVOCAD{"HalvoCAD", HALVOCAD_WRITE, {u"$NET"_s}, {u"$END"_s}};
const Format DK_MAGIC{"DK-Magic", DK_MAGIC_WRITE, {}, {}};
const Format CR{"CR5000/3000", CR_WRITE, {u"$CCF"_s, u"{"_s, u"   NET{"_s}, {u"    }"_s, u"}"_s}};
const Format ALLEGLO{"Allegro/Telesis", ALLEGLO_WRITE, {u"$NETS"_s}, {u"$END"_s}};

// The lines of a CR LF file, which must end with a line break.
QStringList fileLines(const QByteArray &bytes)
{
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = fromCp932(bytes).split(u"\r\n"_s);
    lines.removeLast();
    return lines;
}

} // namespace

// An element is written the same whether its text is kept or not, whether its list holds REF-PIN
// as one text or not, and whatever the characters: a mark, a reference or a pin beyond ASCII
// goes piece by piece.
TEST(ConvYouso, PutsThePinMarkBetweenReferenceAndPin)
{
    const struct {
        NetElement WD;
        QString KUGIRI, result;
    } cases[] = {
        {sourceElement(u"U1-3"), u"."_s, u"U1.3"_s},
        {sourceElement(u"U1-3"), u"("_s, u"U1(3"_s},
        {sourceElement(u"U1-3"), u"-"_s, u"U1-3"_s},
        {sourceElement(u"R-1-2"), u"."_s, u"R.1-2"_s},
        {sourceElement(u"-5"), u"."_s, u".5"_s},
        {sourceElement(u"U1-"), u"("_s, u"U1("_s},
        {sourceElement(u"U1"), u"."_s, u"U1"_s},
        {sourceElement(u""), u"."_s, QString()},
        {sourceElement(u"U1-3"), u"::"_s, u"U1::3"_s},
        {sourceElement(u"電源-1"), u"."_s, u"電源.1"_s},
        {sourceElement(u"U1-電"), u"."_s, u"U1.電"_s},
        {sourceElement(u"U1-3"), u"・"_s, u"U1・3"_s},
        {sourceElement(u"U1-3"), QString(), u"U13"_s},
        {sourceElement(u"CONNECTOR_LONG_NAME12-A10"), u"."_s, u"CONNECTOR_LONG_NAME12.A10"_s},
        // References of other readers keep their own "-" and ".".
        {{u"USB-OTG1"_s, u"1"_s}, u"."_s, u"USB-OTG1.1"_s},
        {{u"+1.8V1"_s, u"10.1"_s}, u"("_s, u"+1.8V1(10.1"_s},
    };
    for (const auto &c : cases) {
        // The same element as a list holds it, in one text with its neighbours.
        const QString text = u"X-9,"_s + c.WD.text() + u",Y-8"_s;
        const NodeList list = NodeList::sharing(text, 0, text.size());
        const bool inList = list.size() == 3 && list[1] == ElementView(c.WD);
        for (const bool keepText : {false, true}) {
            for (const ElementView element : {ElementView(c.WD), inList ? list[1] : c.WD}) {
                SCOPED_TRACE(testing::Message() << c.WD.text().toStdString() << " "
                                                << c.KUGIRI.toStdString() << " kept " << keepText);
                NetLines line(keepText);
                line.put(u"> ");
                CONV_YOUSO(line, element, c.KUGIRI, u",");
                EXPECT_EQ(line.lineSize(), 3 + c.result.size());
                line.endLine();
                EXPECT_EQ(line.bytes(), cp932Lines({u"> "_s + c.result + u","_s}));
                EXPECT_FALSE(line.unencodable());
                EXPECT_EQ(line.text(), keepText ? u"> "_s + c.result + u","_s : QString());
            }
        }
    }
}

// A character CP932 cannot carry stops the bytes, wherever it stands in an element.
TEST(ConvYouso, UnencodableElementStopsTheBytes)
{
    for (const QString &element : {u"U²-1"_s, u"U1-²"_s, u"U²"_s}) {
        NetLines line(false);
        line.add(u"HEAD");
        CONV_YOUSO(line, sourceElement(element), u".");
        line.endLine();
        line.add(u"TAIL");
        EXPECT_TRUE(line.unencodable()) << element.toStdString();
    }
}

// Each net's progress and counts come before its lines, and the writer shows nothing else.
TEST(WrappingWriters, HalvoCadTraceOrder)
{
    Written run(HALVOCAD_WRITE, gndVcc());
    EXPECT_EQ(
        run.host.trace(),
        (QStringList{
            u"List1.color=blue"_s, u"List1.clear"_s, u"List1.add=$NET"_s, u"PB1.value=85"_s,
            u"Label9.text=2"_s, u"Label8.text=1"_s, u"List1.add=GND   ;U1-1,U2-3"_s,
            u"PB1.value=100"_s, u"Label9.text=22"_s, u"Label8.text=2"_s,
            u"List1.add=VCC   ;U1-2,U2-3,U3-4,U4-5,U5-6,U6-7,U7-1,U8-2,U9-3,U10-4,U11-5,U12-6,"_s,
            u"List1.add=          U13-7,U14-1,U15-2,U16-3,U17-4,U18-5,U19-6,U20-7"_s,
            u"List1.add=$END"_s}));
}

// Lines wrap before they would reach 75 characters, counted in characters, the Last text of a
// net's final element included.
TEST(WrappingWriters, SeventyFiveCharacterLimit)
{
    const QString label67 = u"L"_s.repeated(67);
    const QString label68 = u"L"_s.repeated(68);
    const QString longElement = u"CN"_s + u"X"_s.repeated(74) + u"-1"_s;
    const QString twelve = firstPinsOfParts(1, 12);
    const struct {
        const char *what;
        const Format &format;
        std::pair<QString, QString> net; // label, elements
        QStringList lines;
    } cases[] = {
        {"a separator brings the line to exactly 74: kept, then the next element wraps",
         HALVOCAD,
         {u"NET_074"_s, twelve + u",R1-1"_s},
         {u"NET_074   ;U1-1,U2-1,U3-1,U4-1,U5-1,U6-1,U7-1,U8-1,U9-1,U10-1,U11-1,U12-1,"_s,
          u"          R1-1"_s}},
        {"a separator would bring the line to 75: the element wraps",
         HALVOCAD,
         {u"NET_0075"_s, twelve + u",R1-1"_s},
         {u"NET_0075   ;U1-1,U2-1,U3-1,U4-1,U5-1,U6-1,U7-1,U8-1,U9-1,U10-1,U11-1,"_s,
          u"          U12-1,R1-1"_s}},
        {"the last element reaches exactly 74: one line",
         HALVOCAD,
         {u"N74"_s, twelve + u",R1-1"_s},
         {u"N74   ;U1-1,U2-1,U3-1,U4-1,U5-1,U6-1,U7-1,U8-1,U9-1,U10-1,U11-1,U12-1,R1-1"_s}},
        {"the last element would reach 75: it wraps",
         HALVOCAD,
         {u"N75"_s, twelve + u",R10-1"_s},
         {u"N75   ;U1-1,U2-1,U3-1,U4-1,U5-1,U6-1,U7-1,U8-1,U9-1,U10-1,U11-1,U12-1,"_s,
          u"          R10-1"_s}},
        {"Japanese characters count one each",
         HALVOCAD,
         {u"電源ライン０７"_s, twelve + u",R1-1"_s},
         {u"電源ライン０７   ;U1-1,U2-1,U3-1,U4-1,U5-1,U6-1,U7-1,U8-1,U9-1,U10-1,U11-1,U12-1,"_s,
          u"          R1-1"_s}},
        {"the closing ] counts: 74 kept",
         DK_MAGIC,
         {u"NET74"_s, twelve + u",R1-1"_s},
         {u"NET74[U1-1,U2-1,U3-1,U4-1,U5-1,U6-1,U7-1,U8-1,U9-1,U10-1,U11-1,U12-1,R1-1]"_s}},
        {"the closing ] counts: 75 wraps",
         DK_MAGIC,
         {u"NET_74"_s, twelve + u",R1-1"_s},
         {u"NET_74[U1-1,U2-1,U3-1,U4-1,U5-1,U6-1,U7-1,U8-1,U9-1,U10-1,U11-1,U12-1,"_s,
          u"    R1-1]"_s}},
        {"a head ended alone by a wrap",
         HALVOCAD,
         {label67, u"U1-1"_s},
         {label67 + u"   ;"_s, u"          U1-1"_s}},
        {"an Allegro head ended alone by a wrap takes the wrap comma",
         ALLEGLO,
         {label68, u"U1-1"_s},
         {label68 + u";  ,"_s, u"        U1.1"_s}},
        {"an Allegro line of 74 takes the wrap comma",
         ALLEGLO,
         {u"NET_0074"_s, twelve + u",R1-1"_s},
         {u"NET_0074;  U1.1 U2.1 U3.1 U4.1 U5.1 U6.1 U7.1 U8.1 U9.1 U10.1 U11.1 U12.1 ,"_s,
          u"        R1.1"_s}},
        {"an element longer than a line is written whole on its own continuation line",
         CR,
         {u"N"_s, longElement + u",U1-1"_s},
         {u"    N   :"_s, u"            CN"_s + u"X"_s.repeated(74) + u"(1),"_s,
          u"            U1(1);"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Written run(c.format.write, sourceNets({c.net}));
        EXPECT_EQ(run.result, StageResult::Ok);
        const QStringList lines = c.format.header + c.lines + c.format.trailer;
        EXPECT_EQ(fileLines(run.bytes()), lines);
        EXPECT_EQ(run.bytes(), cp932Lines(lines));
        EXPECT_EQ(run.display.list().lines, lines);
    }
}
