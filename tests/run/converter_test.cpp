#include "netconv/run/converter.h"
#include "support/test_host.h"
#include "support/typical_run.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

const QString FAILURE_END = u"ERRがありましたので終了します"_s;

struct Fixture {
    QTemporaryDir dir;
    TestHost host;

    QString path(const QString &name) const { return dir.filePath(name); }
    QString source(const QString &name, const QByteArray &bytes) const
    {
        writeBytes(path(name), bytes);
        return path(name);
    }
};

} // namespace

TEST(Converter, TypicalRun)
{
    Fixture f;
    const QString SE = f.source(u"main.net"_s, cp932Lines(TYPICAL));
    Converter converter(f.host, formatForProgram(u"PADS_Net"_s), u"/");
    converter.Form_Load();
    const RunOutcome outcome = converter.MAIN_RTN(SE);

    const QString out = f.path(u"main-PADS.NET"_s);
    const QString log = f.path(u"ext_veldrix_log.txt"_s);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.outputPath, out);
    EXPECT_EQ(outcome.logPath, log);
    EXPECT_EQ(readBytes(out), cp932Lines(TYPICAL_PADS));
    EXPECT_EQ(readBytes(log), cp932Lines(TYPICAL_LOG));
    EXPECT_EQ(f.host.messages(), (QStringList{u"重複ラベルは統合します\r\nN2\r\n\r\n"_s,
                                              u"詳細は"_s + f.dir.path() +
                                                  u"/ext_veldrix_log.txtをご確認ください"_s}));

    const Display &d = converter.display();
    EXPECT_EQ(converter.state().OUT_PATH, out);
    EXPECT_EQ(d.label(Element::Label11).text, u"PADS");
    EXPECT_EQ(d.label(Element::Label11).fontSize, 12);
    EXPECT_EQ(d.label(Element::Label6).text, u"3");
    EXPECT_EQ(d.label(Element::Label7).text, u"6");
    EXPECT_EQ(d.label(Element::Label8).text, u"2");
    EXPECT_EQ(d.label(Element::Label9).text, u"6");
    EXPECT_EQ(d.label(Element::Label21).text, u"ラベル重複あり");
    EXPECT_EQ(d.label(Element::Label1).text, u"変換中!");
    EXPECT_EQ(d.progress(), 100);
    EXPECT_TRUE(d.timerEnabled());
    EXPECT_EQ(d.list().color, Color::Blue);
    EXPECT_EQ(d.list().lines.size(), 5);
    for (Element shape : {Element::Shape1, Element::Shape2, Element::Shape3, Element::Shape4})
        EXPECT_EQ(d.shape(shape).fill, Color::Yellow);
    EXPECT_TRUE(d.line(Element::Line6).visible);
    EXPECT_FALSE(d.line(Element::Line9).visible);
    EXPECT_EQ(converter.state().JOINED_NETS,
              sourceNets({{u"GND"_s, u"C1-2,U1-7"_s}, {u"N2"_s, u"C2-1,R1-1,U1-3,U2-1"_s}}));

    // Every step the user sees, operation by operation, as the batch traces it.
    EXPECT_TRUE(matchesTypicalTrace(traceFileBytes(f.host.trace(), f.dir.path())));

    // The completion notice blinks the output path.
    converter.Timer1_Timer();
    EXPECT_EQ(d.label(Element::Label1).text, out + u"に書き込みました"_s);
}

TEST(Converter, FailedRunsWriteNothingAndKeepEarlierFiles)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString stageMessage;
    } cases[] = {
        {"empty", "", u"元ネット読み込み中でエラーがありましたネットの書式を確認ください"_s},
        {"blank lines", "\r\n\r\n",
         u"元ネット読み込み中でエラーがありましたネットの書式を確認ください"_s},
        {"frame only", "$NET\r\n$END\r\n", u"ネットの読み込みでエラーがありました確認ください"_s},
        {"no dash", "A;U1-1,U2\r\nB;U1-2,U1-2\r\n",
         u"NETの要素書式にエラーがあります修正して再度出力ください"_s},
        {"trailing comma", "A;U1-1,\r\n",
         u"NETの要素書式にエラーがあります修正して再度出力ください"_s},
        {"not cp932", "A;U1-1\r\nB;\x85\x40-1\r\n", u"2 行目"_s},
    };
    for (const auto &c : cases) {
        Fixture f;
        const QString SE = f.source(u"board.net"_s, c.bytes);
        const QString out = f.path(u"board-Hlv.NET"_s);
        const QString log = f.path(u"ext_veldrix_log.txt"_s);
        writeBytes(out, "good output");
        writeBytes(log, "good log");
        Converter converter(f.host, formatForProgram(u"netconv"_s), u"/");
        const RunOutcome outcome = converter.MAIN_RTN(SE);
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_TRUE(outcome.outputPath.isEmpty()) << c.name;
        ASSERT_GE(f.host.messages().size(), 2) << c.name;
        EXPECT_TRUE(f.host.messages().value(f.host.messages().size() - 2).contains(c.stageMessage))
            << c.name;
        EXPECT_EQ(f.host.messages().last(), FAILURE_END) << c.name;
        EXPECT_EQ(readBytes(out), "good output") << c.name;
        EXPECT_EQ(readBytes(log), "good log") << c.name;
        EXPECT_FALSE(converter.display().timerEnabled()) << c.name;
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files).size(), 3) << c.name;
    }
}

TEST(Converter, MissingSourceAndEmptyPath)
{
    for (const QString &name : {u"missing.net"_s, QString()}) {
        Fixture f;
        const QString SE = name.isEmpty() ? QString() : f.path(name);
        Converter converter(f.host, formatForProgram(u"netconv"_s), u"/");
        EXPECT_FALSE(converter.MAIN_RTN(SE).ok);
        ASSERT_EQ(f.host.messages().size(), 2);
        EXPECT_TRUE(f.host.messages()[0].startsWith(u"元ネットファイルを開けません: "_s + SE));
        EXPECT_EQ(f.host.messages()[1], FAILURE_END);
    }
}

TEST(Converter, OutputAndLogThatCannotBeWritten)
{
    const QByteArray repeated = "A;U1-1\r\nA;U2-1\r\n";
    {
        Fixture f;
        const QString SE = f.source(u"board.net"_s, repeated);
        QDir(f.dir.path()).mkdir(u"board-Hlv.NET"_s); // the output path is taken by a directory
        Converter converter(f.host, formatForProgram(u"netconv"_s), u"/");
        const RunOutcome outcome = converter.MAIN_RTN(SE);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(
            f.host.messages()
                .value(f.host.messages().size() - 2)
                .startsWith(u"出力ファイルを書き込めません: "_s + f.path(u"board-Hlv.NET"_s)));
        EXPECT_EQ(f.host.messages().last(), FAILURE_END);
        EXPECT_FALSE(QFileInfo::exists(f.path(u"ext_veldrix_log.txt"_s)));
        EXPECT_FALSE(converter.display().timerEnabled());
    }
    {
        Fixture f;
        const QString SE = f.source(u"board.net"_s, repeated);
        QDir(f.dir.path()).mkdir(u"ext_veldrix_log.txt"_s);
        Converter converter(f.host, formatForProgram(u"netconv"_s), u"/");
        const RunOutcome outcome = converter.MAIN_RTN(SE);
        EXPECT_FALSE(outcome.ok);
        // The log is looked at before the output is written: nothing is written.
        EXPECT_TRUE(outcome.outputPath.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(f.path(u"board-Hlv.NET"_s)));
        EXPECT_TRUE(outcome.logPath.isEmpty());
        EXPECT_TRUE(f.host.messages()
                        .value(f.host.messages().size() - 2)
                        .startsWith(u"ログファイルを書き込めません: "_s));
        EXPECT_EQ(f.host.messages().last(), FAILURE_END);
    }
}

TEST(Converter, ASourceNamedLikeTheLogIsNotOverwritten)
{
    Fixture f;
    const QByteArray bytes = "A;U1-1\r\nA;U2-1\r\n";
    const QString SE = f.source(u"ext_veldrix_log.txt"_s, bytes);
    Converter converter(f.host, formatForProgram(u"netconv"_s), u"/");
    EXPECT_FALSE(converter.MAIN_RTN(SE).ok);
    EXPECT_EQ(readBytes(SE), bytes);
    EXPECT_FALSE(QFileInfo::exists(f.path(u"ext_veldrix_log-Hlv.NET"_s)));
}

TEST(Converter, CleanRunWritesNoLogAndLeavesAnOldOneAlone)
{
    Fixture f;
    const QString SE = f.source(u"board.net"_s, "GND;U2-1,U1-1\r\nVCC;U1-2\r\n");
    writeBytes(f.path(u"ext_veldrix_log.txt"_s), "old log");
    Converter converter(f.host, formatForProgram(u"netconv"_s), u"/");
    const RunOutcome outcome = converter.MAIN_RTN(SE);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.logPath.isEmpty());
    EXPECT_TRUE(f.host.messages().isEmpty());
    EXPECT_EQ(readBytes(f.path(u"ext_veldrix_log.txt"_s)), "old log");
    EXPECT_EQ(readBytes(f.path(u"board-Hlv.NET"_s)),
              cp932Lines({u"$NET"_s, u"GND   ;U1-1,U2-1"_s, u"VCC   ;U1-2"_s, u"$END"_s}));
    EXPECT_EQ(converter.display().label(Element::Label14).text, u"MATCH OK!");
    EXPECT_EQ(converter.display().label(Element::Label15).text, u"MATCH OK!");
    EXPECT_EQ(traceOnly(f.host.trace(), {u"!beep"_s}), QStringList{u"!beep 1000 100"_s});
}

TEST(Converter, RepeatedPinsAndLabelsFillBothLogSections)
{
    Fixture f;
    const QString SE = f.source(u"board.net"_s, "VCC;U1-1\r\nGND;U1-1,U2-1\r\nVCC;U3-1\r\n");
    Converter converter(f.host, formatForProgram(u"Protel_Net"_s), u"/");
    ASSERT_TRUE(converter.MAIN_RTN(SE).ok);
    EXPECT_EQ(readBytes(f.path(u"ext_veldrix_log.txt"_s)),
              cp932Lines({u"重複のあるラベル"_s, u"VCC"_s, QString(), u"重複のあるピン"_s,
                          u"U1-1"_s, QString(), QString()}));
    EXPECT_EQ(readBytes(f.path(u"board-Protel.NET"_s)),
              cp932Lines({u"("_s, u"GND"_s, u"U1-1"_s, u"U2-1"_s, u")"_s, u"("_s, u"VCC"_s,
                          u"U1-1"_s, u"U3-1"_s, u")"_s}));

    // Text dropped after a second ";" opens the log, before the sections of the later stages.
    const QString dropped =
        f.source(u"dropped.net"_s, "VCC;U1-1;R9-9\r\nGND;U1-1,U2-1\r\nVCC;U3-1\r\n");
    ASSERT_TRUE(converter.MAIN_RTN(dropped).ok);
    EXPECT_EQ(readBytes(f.path(u"ext_veldrix_log.txt"_s)),
              cp932Lines({u"２つ目の；より後ろを読み込まなかったネット"_s, u"VCC"_s, QString(),
                          u"重複のあるラベル"_s, u"VCC"_s, QString(), u"重複のあるピン"_s,
                          u"U1-1"_s, QString(), QString()}));
}

namespace
{

// A host that tries to start a second run while the first one shows a message.
class ReentrantHost : public TestHost
{
public:
    Converter *converter = nullptr;
    QString second;
    bool secondOk = true;

protected:
    void shown(const QString &) override
    {
        if (converter && !second.isEmpty()) {
            secondOk = converter->MAIN_RTN(std::exchange(second, QString())).ok;
        }
    }
};

} // namespace

TEST(Converter, NoRunStartsInsideARun)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(u"first.net"_s);
    const QString other = dir.filePath(u"other.net"_s);
    writeBytes(first, "A;U1-1\r\nA;U2-1\r\n");
    writeBytes(other, "B;U1-1\r\n");
    ReentrantHost host;
    Converter converter(host, formatForProgram(u"netconv"_s), u"/");
    host.converter = &converter;
    host.second = other;
    EXPECT_TRUE(converter.MAIN_RTN(first).ok);
    EXPECT_FALSE(host.secondOk);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"other-Hlv.NET"_s)));
    EXPECT_EQ(converter.state().JOINED_NETS, sourceNets({{u"A"_s, u"U1-1,U2-1"_s}}));
}

TEST(Converter, EachRunStartsAfresh)
{
    Fixture f;
    const QString a = f.source(u"a.net"_s, "A;U1-1\r\nA;U2-1\r\n");
    const QString b = f.source(u"b.net"_s, "B;U1-1\r\n");
    Converter converter(f.host, formatForProgram(u"netconv"_s), u"/");
    ASSERT_TRUE(converter.MAIN_RTN(a).ok);
    const RunOutcome second = converter.MAIN_RTN(b);
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.logPath.isEmpty());
    EXPECT_EQ(converter.state().ERR_LOG, QString());
    EXPECT_EQ(converter.state().JOINED_NETS, sourceNets({{u"B"_s, u"U1-1"_s}}));
    EXPECT_EQ(converter.display().label(Element::Label21).text, QString());
    EXPECT_EQ(converter.state().BLINK_COUNT, 0);
}

TEST(Converter, StartupPath)
{
    EXPECT_EQ(Converter::startupPath(QString()), std::nullopt);
    EXPECT_EQ(Converter::startupPath(u"\"C:\\work\\my board.txt\""_s), u"C:\\work\\my board.txt");
    EXPECT_EQ(Converter::startupPath(u"a\"b\" c"_s), u"ab c");
    EXPECT_EQ(Converter::startupPath(u"\"\""_s), QString());
}

TEST(Converter, JapaneseAndSpacedPaths)
{
    Fixture f;
    QDir(f.dir.path()).mkdir(u"回路 図.v2"_s);
    const QString SE = f.source(u"回路 図.v2/基板 A.old.net"_s, cp932Lines({u"電源;U1-1"_s}));
    Converter converter(f.host, formatForProgram(u"CR5000_Net"_s), u"/");
    const RunOutcome outcome = converter.MAIN_RTN(SE);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.outputPath, f.path(u"回路 図.v2/基板 A-CR.NET"_s));
    EXPECT_EQ(
        readBytes(outcome.outputPath),
        cp932Lines({u"$CCF"_s, u"{"_s, u"   NET{"_s, u"    電源   :U1(1);"_s, u"    }"_s, u"}"_s}));
}

// With the separators of Windows a source spelled with slashes gets its output and log beside it.
TEST(Converter, WindowsSeparatorsKeepTheOutputAndLogBesideTheSource)
{
    Fixture f;
    const QString SE = f.source(u"pcb.v2/a.net"_s, "A;U1-1\r\nA;U2-1\r\n");
    Converter converter(f.host, formatForProgram(u"netconv"_s), u"/\\");
    const RunOutcome outcome = converter.MAIN_RTN(SE);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.outputPath, f.path(u"pcb.v2/a-Hlv.NET"_s));
    EXPECT_EQ(outcome.logPath, f.path(u"pcb.v2/ext_veldrix_log.txt"_s));
    EXPECT_TRUE(QFileInfo::exists(outcome.outputPath));
    EXPECT_TRUE(QFileInfo::exists(outcome.logPath));
}

// The log names labels as the source wrote them; what CP932 cannot carry there is shown by its
// code point instead of failing the log after the output was written.
TEST(Converter, TheLogShowsWhatCp932CannotCarryByCodePoint)
{
    Fixture f;
    const QString SE = f.source(u"u.net"_s, u"電源\u00b2;U1-1;remark\r\n"_s.toUtf8());
    Converter converter(f.host, formatForProgram(u"Protel_Net"_s), u"/");
    const RunOutcome outcome = converter.MAIN_RTN(SE);
    EXPECT_TRUE(outcome.ok) << f.host.messages().join(u'|').toStdString();
    const QString log = fromCp932(readBytes(f.path(u"ext_veldrix_log.txt"_s)));
    EXPECT_TRUE(log.contains(u"電源<U+00B2>\r\n"_s)) << log.toStdString();
    EXPECT_TRUE(fromCp932(readBytes(outcome.outputPath)).contains(u"電源2\r\n"_s));
}

// The run tells its host how far it has come as values: every stage in turn, and within the
// conversion each step that the bar does not show, from its start to its end.
TEST(Converter, ReportsEveryStageAndStepAsItGoes)
{
    struct ProgressHost : TestHost {
        QList<Progress> seen;
        void progressed(const Progress &progress) override { seen.append(progress); }
    } host;
    Fixture f;
    QStringList lines = {u"$NET"_s};
    for (int n = 1; n <= 300; ++n)
        lines.append(u"N%1   ;U%1-1,U%1-2,R1-1"_s.arg(n % 250)); // labels and a pin repeat
    lines.append(u"$END"_s);
    const QString SE = f.source(u"board.net"_s, cp932Lines(lines));
    Converter converter(host, formatForProgram(u"PADS_Net"_s), u"/");
    ASSERT_TRUE(converter.MAIN_RTN(SE).ok);

    QList<Stage> stages;
    QMap<Step, QList<int>> steps;
    for (const Progress &p : host.seen) {
        if (stages.isEmpty() || stages.back() != p.stage)
            stages.append(p.stage);
        if (p.step != Step::None) {
            EXPECT_EQ(p.stage, Stage::Convert);
            steps[p.step].append(p.percent);
        }
    }
    EXPECT_EQ(stages, (QList<Stage>{Stage::Read, Stage::Convert, Stage::Write, Stage::Complete}));
    for (const Step step : {Step::Records, Step::Merging, Step::ElementOrder, Step::RepeatedPins}) {
        const QList<int> &percents = steps[step];
        ASSERT_FALSE(percents.isEmpty()) << int(step);
        EXPECT_EQ(percents.front(), 0) << int(step);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << int(step);
        EXPECT_GE(percents.back(), 99) << int(step);
    }
    const Progress last = host.seen.back();
    EXPECT_EQ(last.stage, Stage::Complete);
    EXPECT_EQ(converter.display().runProgress(), last);
    EXPECT_EQ(converter.display().counts(), (RunCounts{300, 900, 250, 900}));
}
