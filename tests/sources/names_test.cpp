#include "netconv/sources/names.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

using namespace netconv;
using namespace netconv::test;

namespace
{

NetElement pin(const QString &reference, const QString &number)
{
    return NetElement{reference, number};
}

NameRules padsLike()
{
    NameRules rules;
    rules.formatName = QStringLiteral("PADS");
    rules.partBreaks = QStringLiteral("*");
    rules.pinMark = u'.';
    return rules;
}

NameRules sourceShapeLike()
{
    NameRules rules;
    rules.formatName = QStringLiteral("HalvoCAD");
    rules.netBreaks = QStringLiteral(";[]&");
    rules.partBreaks = QStringLiteral(";,[]");
    rules.frameWords = {QStringLiteral("$NET"), QStringLiteral("$END")};
    rules.pinMark = u'-';
    return rules;
}

QStringList names(const NetTable &nets)
{
    QStringList out;
    for (const NET_REC &net : nets)
        out.append(net.NET_LABEL);
    return out;
}

TEST(Cp932LookAlike, CompatibilityFormOrUnderscore)
{
    EXPECT_EQ(cp932LookAlike(QStringLiteral("/I²C_SCL")), QStringLiteral("/I2C_SCL"));
    EXPECT_EQ(cp932LookAlike(QStringLiteral("10µF")), QStringLiteral("10μF"));
    EXPECT_EQ(cp932LookAlike(QStringLiteral("電源Ω")), QStringLiteral("電源Ω"));
    EXPECT_EQ(cp932LookAlike(QStringLiteral("a😀b")), QStringLiteral("a_b"));
    EXPECT_EQ(cp932LookAlike(QStringLiteral("Ǆ")), QStringLiteral("_"));
}

TEST(NameForTarget, NetNamesStayApart)
{
    const NetTable nets = {
        {QStringLiteral("/I²C_SCL"), {pin(QStringLiteral("U1"), QStringLiteral("1"))}},
        {QStringLiteral("/I2C_SCL"), {pin(QStringLiteral("U1"), QStringLiteral("2"))}},
        {QStringLiteral("Net-(DB17-Pad2)"), {pin(QStringLiteral("DB17"), QStringLiteral("2"))}},
        {QStringLiteral("Net-(DB17-Pad2)"), {pin(QStringLiteral("R9"), QStringLiteral("1"))}},
        {QString(), {pin(QStringLiteral("R2"), QStringLiteral("1"))}},
        {QString(), {pin(QStringLiteral("R2"), QStringLiteral("2"))}},
        {QStringLiteral("Net-(R2-Pad2)"), {pin(QStringLiteral("R7"), QStringLiteral("1"))}},
        {QStringLiteral("A B"), {pin(QStringLiteral("R3"), QStringLiteral("1"))}},
        {QStringLiteral("A_B"), {pin(QStringLiteral("R4"), QStringLiteral("1"))}},
        {QStringLiteral("GND;$NET[0]&x"), {pin(QStringLiteral("R5"), QStringLiteral("1"))}},
    };
    const NamedNets named = nameForTarget(testParallel(), nets, sourceShapeLike(), false);
    EXPECT_EQ(names(named.nets),
              (QStringList{QStringLiteral("/I2C_SCL_2"), QStringLiteral("/I2C_SCL"),
                           QStringLiteral("Net-(DB17-Pad2)"), QStringLiteral("Net-(DB17-Pad2)_2"),
                           QStringLiteral("Net-(R2-Pad1)"), QStringLiteral("Net-(R2-Pad2)_2"),
                           QStringLiteral("Net-(R2-Pad2)"), QStringLiteral("A_B_2"),
                           QStringLiteral("A_B"), QStringLiteral("GND__NET_0__x")}));
    QStringList changes;
    for (const NameChange &change : named.changes)
        changes.append(change.what + u':' + change.oldText + u'>' + change.newText);
    EXPECT_EQ(changes, (QStringList{QStringLiteral("ネット:/I²C_SCL>/I2C_SCL_2"),
                                    QStringLiteral("ネット:Net-(DB17-Pad2)>Net-(DB17-Pad2)_2"),
                                    QStringLiteral("ネット:>Net-(R2-Pad1)"),
                                    QStringLiteral("ネット:>Net-(R2-Pad2)_2"),
                                    QStringLiteral("ネット:A B>A_B_2"),
                                    QStringLiteral("ネット:GND;$NET[0]&x>GND__NET_0__x")}));
    for (qsizetype i = 0; i < nets.size(); ++i)
        EXPECT_EQ(named.nets[i].NODE_LIST, nets[i].NODE_LIST);
}

TEST(NameForTarget, NetsOfOneNameTakeTheNextNumbersNotInUse)
{
    NetTable nets;
    for (const char16_t *name : {u"X", u"X", u"X_3", u"X", u"X", u"X_2_2", u"X_2"})
        nets.append({QString::fromUtf16(name), {pin(QStringLiteral("R1"), QStringLiteral("1"))}});
    const NamedNets named = nameForTarget(testParallel(), nets, padsLike(), false);
    EXPECT_EQ(names(named.nets), (QStringList{
                                     QStringLiteral("X"),
                                     QStringLiteral("X_4"),
                                     QStringLiteral("X_3"),
                                     QStringLiteral("X_5"),
                                     QStringLiteral("X_6"),
                                     QStringLiteral("X_2_2"),
                                     QStringLiteral("X_2"),
                                 }));
}

// A name that two nets share is found wherever they stand, even when every name is otherwise
// written as it stands; names all apart stay.
TEST(NameForTarget, ANameOfTwoNetsIsNamedApartWhereverTheyStand)
{
    const QStringList letters = QStringLiteral("A B C D E F G H").split(u' ');
    const struct {
        QStringList names;
        QStringList named;
    } cases[] = {
        {letters + QStringList{QStringLiteral("A")}, letters + QStringList{QStringLiteral("A_2")}},
        {QStringList{QStringLiteral("H")} + letters,
         QStringList{QStringLiteral("H")} + letters.mid(0, 7) + QStringList{QStringLiteral("H_2")}},
        {letters, letters},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(u' ').toStdString());
        NetTable nets;
        for (const QString &name : c.names)
            nets.append({name, {pin(QStringLiteral("R1"), name)}});
        const NamedNets named = nameForTarget(testParallel(), nets, padsLike(), false);
        EXPECT_EQ(names(named.nets), c.named);
        EXPECT_EQ(named.changes.size(), c.names == c.named ? 0 : 1);
    }
}

TEST(NameForTarget, SameNamesJoinInTheSourceShape)
{
    const NetTable nets = {
        {QStringLiteral("I²C"), {pin(QStringLiteral("U1"), QStringLiteral("1"))}},
        {QStringLiteral("I²C"), {pin(QStringLiteral("U2"), QStringLiteral("1"))}},
        {QStringLiteral("GND"), {pin(QStringLiteral("U1"), QStringLiteral("2"))}},
        {QStringLiteral("GND"), {pin(QStringLiteral("U2"), QStringLiteral("2"))}},
    };
    const NamedNets named = nameForTarget(testParallel(), nets, NameRules{}, true);
    EXPECT_EQ(names(named.nets), (QStringList{QStringLiteral("I2C"), QStringLiteral("I2C"),
                                              QStringLiteral("GND"), QStringLiteral("GND")}));
    EXPECT_EQ(named.changes.size(), 1);
}

TEST(NameForTarget, ReferencesAndPinsStayApartAndMarksAreNamed)
{
    const NetTable nets = {
        {QStringLiteral("A"),
         {pin(QStringLiteral("+1.8V1"), QStringLiteral("1")),
          pin(QStringLiteral("U*1"), QStringLiteral("1")),
          pin(QStringLiteral("U_1"), QStringLiteral("1")),
          pin(QStringLiteral("J1"), QStringLiteral("a b"))}},
        {QStringLiteral("B"),
         {pin(QStringLiteral("J1"), QStringLiteral("a_b")),
          pin(QStringLiteral("+1.8V1"), QStringLiteral("2")),
          pin(QStringLiteral("R²"), QStringLiteral("1")),
          pin(QStringLiteral("R2"), QStringLiteral("1"))}},
    };
    const NamedNets named = nameForTarget(testParallel(), nets, padsLike(), false);
    EXPECT_EQ(named.nets[0].NODE_LIST,
              (NodeList{pin(QStringLiteral("+1.8V1"), QStringLiteral("1")),
                        pin(QStringLiteral("U_1_2"), QStringLiteral("1")),
                        pin(QStringLiteral("U_1"), QStringLiteral("1")),
                        pin(QStringLiteral("J1"), QStringLiteral("a_b_2"))}));
    EXPECT_EQ(named.nets[1].NODE_LIST, (NodeList{pin(QStringLiteral("J1"), QStringLiteral("a_b")),
                                                 pin(QStringLiteral("+1.8V1"), QStringLiteral("2")),
                                                 pin(QStringLiteral("R2_2"), QStringLiteral("1")),
                                                 pin(QStringLiteral("R2"), QStringLiteral("1"))}));
    EXPECT_EQ(named.ambiguousReferences, QStringList{QStringLiteral("+1.8V1")});
}

TEST(NameForTarget, MessageAndLogListOldAndNew)
{
    const QList<NameChange> changes = {
        {QStringLiteral("ネット"), QStringLiteral("/I²C_SCL"), QStringLiteral("/I2C_SCL")}};
    EXPECT_EQ(nameChangeMessage(changes),
              QStringLiteral("そのまま出力できない名前がありましたので変更します（旧名→新名）\r\n"
                             "ネット 「/I²C_SCL」→「/I2C_SCL」\r\n"));
    EXPECT_EQ(nameChangeLog(changes),
              QStringLiteral("変更した名前\r\nネット 「/I<U+00B2>C_SCL」→「/I2C_SCL」\r\n\r\n"));
    EXPECT_EQ(
        ambiguousLog(padsLike(), {QStringLiteral("+1.8V1")}),
        QStringLiteral("出力形式 PADS ではピン区切り「.」を含む部品番号を読み分けられません\r\n"
                       "+1.8V1\r\n\r\n"));
}

} // namespace
