#include "netconv/display/display.h"
#include "netconv/netlist/parsing.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

struct Parsed {
    StageResult result;
    NetTable nets;
    QStringList messages;
    int questions;
    QString label6;
    QString label16;
    QStringList trace;
    QString errLog;
};

Parsed parse(QStringList wk, QList<Answer> answers = {})
{
    TestHost host;
    host.answers = answers;
    Display display(host);
    display.setText(Element::Label6, u"0"_s);
    Parsed p;
    LineTable lines(wk);
    p.result = INPUT_N(display, testParallel(), lines, p.nets, p.errLog);
    p.messages = host.messages();
    p.questions = host.questions;
    p.label6 = display.label(Element::Label6).text;
    p.label16 = display.label(Element::Label16).text;
    p.trace = host.trace();
    return p;
}

NET_REC net(const char16_t *label, const char16_t *nodes)
{
    return NET_REC{QString::fromUtf16(label), sourceElements(QString::fromUtf16(nodes))};
}

} // namespace

TEST(CleanLine, RemovesSpacesFrameWordsAndBracketsInOnePassEach)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"GND   ;U1-1,U2-3,", u"GND;U1-1,U2-3,"},
        {u"$NET", u""},
        {u"$NETS", u"S"},
        {u"$ NET", u""},
        {u"$N E T", u""},
        {u"$N$NETET", u"$NET"},
        {u"$NE]T", u"$NET"},
        {u"$net", u"$net"},
        {u"VCC[U1-2,U3-4]", u"VCC;U1-2,U3-4"},
        {u"A\tB　C", u"A\tB　C"}, // tabs and ideographic spaces stay
        {u"$END$NET", u""},
    };
    for (const auto &[line, cleaned] : cases)
        EXPECT_EQ(cleanLine(QString::fromUtf16(line)), QString::fromUtf16(cleaned))
            << QString::fromUtf16(line).toStdString();
}

TEST(InputN, RecordsFromHeadsAndContinuations)
{
    const struct {
        QStringList wk;
        NetTable nets;
    } cases[] = {
        {{u"$NET"_s, u"GND   ;U1-1,U2-3,"_s, u"          U4-5"_s, u"$END"_s},
         {net(u"GND", u"U1-1,U2-3,U4-5")}},
        {{u"VCC[U1-2,U3-4]"_s}, {net(u"VCC", u"U1-2,U3-4")}},
        {{u"VCC[U1-2,U2-3,"_s, u"    U4-1]"_s, u"GND[U9-9]"_s},
         {net(u"VCC", u"U1-2,U2-3,U4-1"), net(u"GND", u"U9-9")}},
        {{u"A;B;"_s}, {net(u"A", u"B")}},
        {{u"GND;"_s}, {net(u"GND", u"")}},
        {{u"GND;U1-1"_s, u"U2-3"_s}, {net(u"GND", u"U1-1U2-3")}},
        {{u"$net;U1-1"_s}, {net(u"$net", u"U1-1")}},
        {{u"   "_s, u"N1;U1-1"_s, u"$END"_s}, {net(u"N1", u"U1-1")}},
    };
    for (const auto &c : cases) {
        const Parsed p = parse(c.wk);
        EXPECT_EQ(p.result, StageResult::Ok) << c.wk.join(u'|').toStdString();
        EXPECT_EQ(p.nets, c.nets) << c.wk.join(u'|').toStdString();
        EXPECT_EQ(p.label6, QString::number(c.nets.size()));
        EXPECT_TRUE(p.messages.isEmpty());
        EXPECT_EQ(p.errLog, QString());
    }
}

// A record runs over its continuation lines: text after its second ";" may be on a later line,
// lines that clean away to nothing are no text, and a line with frame words joins cleaned.
TEST(InputN, RecordsSpanTheirContinuationLines)
{
    const struct {
        QStringList wk;
        NET_REC net;
        bool dropped;
    } cases[] = {
        {{u"VCC;U3-1;"_s, u"U9-9"_s}, net(u"VCC", u"U3-1"), true},
        {{u"VCC;U3-1;"_s, u"   "_s, u"$END"_s, u"]"_s}, net(u"VCC", u"U3-1"), false},
        {{u"VCC[U3-1,"_s, u" "_s, u"$NET U4-2]"_s}, net(u"VCC", u"U3-1,U4-2"), false},
        {{u"$NET VCC;U3-1;"_s, u"U4-2"_s}, net(u"VCC", u"U3-1"), true},
    };
    for (const auto &c : cases) {
        const Parsed p = parse(c.wk);
        EXPECT_EQ(p.result, StageResult::Ok) << c.wk.join(u'|').toStdString();
        EXPECT_EQ(p.nets, NetTable{c.net}) << c.wk.join(u'|').toStdString();
        EXPECT_EQ(p.errLog, c.dropped
                                ? u"２つ目の；より後ろを読み込まなかったネット\r\nVCC\r\n\r\n"_s
                                : QString())
            << c.wk.join(u'|').toStdString();
    }
}

// Long lines are read eight code units at a time; spaces and brackets anywhere in them, in the
// labels too, a second ";" or "[" anywhere after the first, and lines of nothing but spaces and
// "]", are cleaned as cleanLine cleans them.
TEST(InputN, LongLinesAreCleanedAsCleanLineCleansThem)
{
    QStringList wk;
    NetTable expected;
    for (int k = 0; k < 60; ++k) {
        QString elements;
        for (int e = 0; e < 4 + k % 5; ++e)
            elements += u"U%1-%2,"_s.arg(k * 7 + e).arg(e + 1);
        // A space or a bracket at a place that moves through the eight units read at a time.
        elements.insert(k % elements.size(), k % 3 == 0 ? u' ' : u']');
        // A second separator, early enough to stay in the head line.
        if (k % 7 == 3)
            elements.insert(k % 4, k % 2 ? u"[ ] "_s : u";x"_s);
        QString label = u"N%1"_s.arg(k) + QString(k % 17, u'x');
        label.insert(k % label.size(), k % 5 == 0 ? u' ' : u']');
        const QString head = label + QString(k % 9, u' ') + QChar(k % 2 ? u'[' : u';') +
                             elements.left(elements.size() / 2);
        const QString continuation = QString(k % 13, u' ') + elements.mid(elements.size() / 2) +
                                     (k % 2 ? u" ]"_s : QString());
        wk << head << QString(k % 20, u' ') + u"]"_s << continuation;
        const QString cleaned = cleanLine(head + continuation);
        expected.append(
            NET_REC{cleaned.section(u';', 0, 0), sourceElements(cleaned.section(u';', 1, 1))});
    }
    const Parsed p = parse(wk);
    ASSERT_EQ(p.result, StageResult::Ok);
    EXPECT_EQ(p.nets, expected);
}

// Text after a second ";" is dropped, and each record that loses some is named once, in source
// order, with its label as the source writes it.
TEST(InputN, TextAfterASecondSemicolonIsDroppedAndReported)
{
    const QStringList wk = {u"GND;U1-1,U2-1;R1-1,R2-2"_s, u"VCC;U3-1;"_s, u"N&1;U4-1;x;y"_s,
                            u"A;B;C"_s, u"  N2[U5-1];rem"_s};
    for (Answer answer : {Answer::Yes, Answer::No}) {
        const Parsed p = parse(wk, {answer});
        EXPECT_EQ(p.result, StageResult::Ok);
        ASSERT_EQ(p.nets.size(), 5);
        EXPECT_EQ(p.nets[0], net(u"GND", u"U1-1,U2-1"));
        EXPECT_EQ(p.nets[1], net(u"VCC", u"U3-1"));
        EXPECT_EQ(p.nets[2].NODE_LIST, sourceElements(u"U4-1"));
        EXPECT_EQ(p.nets[4], net(u"N2", u"U5-1"));
        ASSERT_EQ(p.messages.size(), 2);
        EXPECT_EQ(p.messages[1], u"２つ目の；より後ろは読み込みませんでした確認ください\r\n"
                                 u"GND\r\nN&1\r\nA\r\nN2\r\n"_s);
        EXPECT_EQ(p.errLog, u"２つ目の；より後ろを読み込まなかったネット\r\n"
                            u"GND\r\nN&1\r\nA\r\nN2\r\n\r\n"_s);
    }
}

TEST(InputN, CountsHeadsAsTheyAreFound)
{
    const Parsed p = parse({u"$NET"_s, u"A;U1-1"_s, u"B;U2-1"_s, u"C;U3-1"_s});
    EXPECT_EQ(traceOnly(p.trace, {u"Label6"_s}),
              (QStringList{u"Label6.text=0"_s, u"Label6.text=1"_s, u"Label6.text=2"_s,
                           u"Label6.text=3"_s}));
    EXPECT_EQ(p.nets, (NetTable{net(u"A", u"U1-1"), net(u"B", u"U2-1"), net(u"C", u"U3-1")}));
}

TEST(InputN, MalformedSourcesFail)
{
    const QStringList cases[] = {
        {u"U1-1,U2-1"_s, u"GND;U3-1"_s}, // a continuation before any head
        {u"$NET"_s, u"$END"_s},          // no head at all
        {u"$N$NETET"_s, u"A;U1-1"_s},    // cleans to "$NET", a continuation
    };
    for (const QStringList &wk : cases) {
        const Parsed p = parse(wk);
        EXPECT_EQ(p.result, StageResult::Err) << wk.join(u'|').toStdString();
        EXPECT_EQ(p.messages, QStringList{u"ネットの読み込みでエラーがありました確認ください"_s});
        EXPECT_TRUE(p.nets.isEmpty());
        EXPECT_EQ(p.label6, u"0");
    }
}

TEST(InputN, UnconnectedMarksAreCutOrKeptByTheAnswer)
{
    const QStringList wk = {u"GND&1;U1-1"_s, u"GND&2;U2-1"_s, u"&X;U3-1"_s, u"N＆1;U4-1"_s};
    const Parsed yes = parse(wk, {Answer::Yes});
    EXPECT_EQ(yes.result, StageResult::Ok);
    EXPECT_EQ(yes.nets, (NetTable{net(u"GND", u"U1-1"), net(u"GND", u"U2-1"), net(u"", u"U3-1"),
                                  net(u"N＆1", u"U4-1")}));
    EXPECT_EQ(yes.questions, 1);
    EXPECT_EQ(yes.messages, QStringList{u"未結線　＆マークがありますが結合いたしますか？"_s});
    EXPECT_EQ(traceOnly(yes.trace, {u"Label16"_s}),
              (QStringList{u"Label16.color=red"_s, u"Label16.text=未結あり（＆文字）= 1"_s,
                           u"Label16.color=red"_s, u"Label16.text=未結あり（＆文字）= 2"_s,
                           u"Label16.color=red"_s, u"Label16.text=未結あり（＆文字）= 3"_s}));

    const Parsed no = parse(wk, {Answer::No});
    EXPECT_EQ(no.nets, (NetTable{net(u"GND&1", u"U1-1"), net(u"GND&2", u"U2-1"),
                                 net(u"&X", u"U3-1"), net(u"N＆1", u"U4-1")}));
    EXPECT_EQ(no.label16, u"未結あり（＆文字）= 3");
}

TEST(InputN, WithoutMarksNoQuestionIsAsked)
{
    const Parsed p = parse({u"N＆1;U4-1"_s});
    EXPECT_EQ(p.questions, 0);
    EXPECT_EQ(p.label16, QString());
}

TEST(InputN, AnUnansweredQuestionFailsAndNamesTheOption)
{
    const Parsed p = parse({u"GND&1;U1-1"_s});
    EXPECT_EQ(p.result, StageResult::Err);
    ASSERT_EQ(p.messages.size(), 2);
    EXPECT_TRUE(p.messages[1].contains(u"--join-marks"_s));
}

TEST(InputN, LongLabelsOfFifteenOrMoreAreListedOnce)
{
    const QStringList wk = {u"ABCDEFGHIJKLMNOP&1;U1-1"_s, u"ABCDEFGHIJKLMN&12;U1-2"_s,
                            u"ABCDEFGHIJKLMNO;U1-3"_s, u"ABCDEFGHIJKLMN;U1-4"_s,
                            u"あいうえおかきくけこさしすせそ;U1-5"_s};
    for (Answer answer : {Answer::Yes, Answer::No}) {
        const Parsed p = parse(wk, {answer});
        ASSERT_EQ(p.messages.size(), 2);
        EXPECT_EQ(p.messages[1],
                  u"ネットラベル１５文字以上のラベルがありました作業を進めます。\r\n"
                  u"ABCDEFGHIJKLMNOP\r\nABCDEFGHIJKLMNO\r\nあいうえおかきくけこさしすせそ\r\n"_s);
    }
    const Parsed no = parse(wk, {Answer::No});
    EXPECT_EQ(no.nets[1].NET_LABEL, u"ABCDEFGHIJKLMN&12");
}

// A board large enough to be read on several threads, with every kind of record in every share:
// continuation lines, frame words and brackets, unconnected marks, long labels, text after a
// second ";", malformed and empty element lists. Every record, message and mark comes out as the
// records are in the file.
TEST(InputN, LargeBoardsReadEveryRecordInOrder)
{
    QStringList wk;
    NetTable cut;
    NetTable whole;
    QStringList longLabels;
    QString dropped;
    int marks = 0;
    for (int k = 0; k < 12000; ++k) {
        QStringList elements;
        for (int e = 0; e < k % 6; ++e)
            elements.append(e == 2 && k % 7 == 0 ? u"BAD%1"_s.arg(k) : u"U%1-%2"_s.arg(k).arg(e));
        const QString nodes = elements.join(u',');
        QString label = u"N%1"_s.arg(k);
        if (k % 11 == 0)
            label = u"LONG_NET_NAME_%1"_s.arg(k);
        const QString head = k % 13 == 0 ? label + u"&"_s + QString::number(k % 3) : label;
        marks += k % 13 == 0;
        if (label.size() >= 15)
            longLabels.append(label);
        switch (k % 5) {
        case 0: // the elements on a continuation line, and a line of nothing after
            wk.append(head + u";"_s);
            wk.append(u"  "_s + nodes);
            wk.append(u" ] "_s);
            break;
        case 1: // frame words and brackets
            wk.append(u"$NET "_s + head + u" ["_s + nodes + u"]"_s);
            break;
        case 2: // a remark after a second ";", and a continuation it drops
            wk.append(head + u";"_s + nodes + u";remark"_s);
            wk.append(u"U9-9"_s);
            dropped += head + u"\r\n"_s;
            break;
        default:
            wk.append(head + u";"_s + nodes);
        }
        cut.append(NET_REC{label, sourceElements(nodes)});
        whole.append(NET_REC{head, sourceElements(nodes)});
    }
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        const Parsed p = parse(wk, {answer});
        ASSERT_EQ(p.result, StageResult::Ok);
        const NetTable &expected = answer == Answer::Yes ? cut : whole;
        ASSERT_EQ(p.nets.size(), expected.size());
        for (qsizetype k = 0; k < expected.size(); ++k)
            ASSERT_EQ(p.nets[k], expected[k]) << k;
        EXPECT_EQ(p.label6, u"12000");
        EXPECT_EQ(p.label16, u"未結あり（＆文字）= "_s + QString::number(marks));
        EXPECT_EQ(traceOnly(p.trace, {u"Label16.text"_s}).size(), marks);
        ASSERT_EQ(p.messages.size(), 3);
        EXPECT_EQ(p.messages[1],
                  u"ネットラベル１５文字以上のラベルがありました作業を進めます。\r\n"_s +
                      longLabels.join(u"\r\n"_s) + u"\r\n"_s);
        EXPECT_TRUE(p.messages[2].endsWith(u"\r\n"_s + dropped));
        EXPECT_EQ(p.errLog,
                  u"２つ目の；より後ろを読み込まなかったネット\r\n"_s + dropped + u"\r\n"_s);
    }
}

// The records are written over the lines' text; a table that shares that text keeps its lines.
TEST(InputN, ATableSharingTheTextKeepsItsLines)
{
    QStringList source;
    for (int k = 0; k < 6000; ++k)
        source.append(k % 2 ? u"$NET N%1 [U%1-1]"_s.arg(k) : u"N%1;U%1-1"_s.arg(k));
    LineTable lines(source);
    const LineTable kept = lines;
    TestHost host;
    Display display(host);
    NetTable nets;
    QString log;
    ASSERT_EQ(INPUT_N(display, testParallel(), lines, nets, log), StageResult::Ok);
    EXPECT_EQ(nets.size(), 6000);
    EXPECT_EQ(kept, source);
}

// The first step tells each line apart as cleanLine would leave it, and cleans a line with "$"
// where it stands.
TEST(ClassifyLines, KindsAsTheCleanedLinesShowThem)
{
    const struct {
        const char16_t *line;
        LineKinds::Kind kind;
        bool cleaned;
        const char16_t *after; // the line in the table afterwards
    } cases[] = {
        {u"GND   ;U1-1,", LineKinds::Head, false, u"GND   ;U1-1,"},
        {u"VCC[U1-2]", LineKinds::Head, false, u"VCC[U1-2]"},
        {u"          U4-5", LineKinds::Continuation, false, u"          U4-5"},
        {u"  ]  ]      ", LineKinds::Skipped, false, u"  ]  ]      "},
        {u"U1-1,U2-2,U3-3,U4-4,U5-5 ;", LineKinds::Head, false, u"U1-1,U2-2,U3-3,U4-4,U5-5 ;"},
        {u"$NET", LineKinds::Skipped, false, u""}, // cleaned, but nothing to read
        {u"$NET GND ;U1-1", LineKinds::Head, true, u"GND;U1-1"},
        {u"$END U2-2]", LineKinds::Continuation, true, u"U2-2"},
        {u"$N E T", LineKinds::Skipped, false, u""},
    };
    QStringList lines;
    for (const auto &c : cases)
        lines.append(QString::fromUtf16(c.line));
    LineTable wk(lines);
    const LineKinds kinds = classifyLines(testParallel(), wk);
    ASSERT_EQ(kinds.of.size(), std::size(cases));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        EXPECT_EQ(kinds.kind(i), cases[i].kind) << i;
        EXPECT_EQ(kinds.cleaned(i), cases[i].cleaned) << i;
        EXPECT_EQ(wk[i], QString::fromUtf16(cases[i].after)) << i;
    }
}

// The second step builds the records from the kinds alone and gathers what the report needs,
// in record order, without showing anything.
TEST(BuildRecords, RecordsAndWhatTheReportNeeds)
{
    LineTable wk(QStringList{u"$NET"_s, u"GND&1 ;U1-1,"_s, u"   U2-2"_s,
                             u"A_VERY_LONG_LABEL1&2;U3-3"_s, u"B;U4-4;remark"_s, u"C&X;"_s,
                             u"$END"_s});
    const LineKinds kinds = classifyLines(testParallel(), wk);
    NetTable nets;
    const ReadRecords read = buildRecords(testParallel(), wk, kinds, 4, nets);
    EXPECT_EQ(nets, (NetTable{net(u"GND", u"U1-1,U2-2"), net(u"A_VERY_LONG_LABEL1", u"U3-3"),
                              net(u"B", u"U4-4"), net(u"C", u"")}));
    EXPECT_EQ(read.longLabels.join(QString()), u"A_VERY_LONG_LABEL1\r\n");
    EXPECT_EQ(read.dropped, u"B\r\n");
    EXPECT_EQ(read.markedHeads,
              (QList<std::pair<qsizetype, QString>>{
                  {0, u"GND&1"_s}, {1, u"A_VERY_LONG_LABEL1&2"_s}, {3, u"C&X"_s}}));
}

// The last step shows and asks what the records found: the marks counted, the question, and
// the messages and log sections of long labels and dropped texts.
TEST(ReportRecords, MarksTheQuestionAndTheMessages)
{
    const auto records = [] {
        return NetTable{net(u"GND", u"U1-1"), net(u"A", u"U2-2"), net(u"C_LONG_LABEL_15", u"U3-3")};
    };
    const auto found = [] {
        return ReadRecords{{u"C_LONG_"_s, u"LABEL_15\r\n"_s},
                           u"A\r\n"_s,
                           {{0, u"GND&1"_s}, {2, u"C_LONG_LABEL_15&X"_s}}};
    };
    const struct {
        QList<Answer> answers;
        StageResult result;
        QStringList labels;
    } cases[] = {
        {{Answer::Yes}, StageResult::Ok, {u"GND"_s, u"A"_s, u"C_LONG_LABEL_15"_s}},
        {{Answer::No}, StageResult::Ok, {u"GND&1"_s, u"A"_s, u"C_LONG_LABEL_15&X"_s}},
        {{}, StageResult::Err, {u"GND"_s, u"A"_s, u"C_LONG_LABEL_15"_s}},
    };
    for (const auto &c : cases) {
        TestHost host;
        host.answers = c.answers;
        Display display(host);
        NetTable nets = records();
        ReadRecords read = found();
        QString log;
        EXPECT_EQ(reportRecords(display, read, nets, log), c.result);
        QStringList labels;
        for (const NET_REC &n : nets)
            labels.append(n.NET_LABEL);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(host.questions, 1);
        EXPECT_EQ(display.label(Element::Label16).text, u"未結あり（＆文字）= 2");
        if (c.result == StageResult::Err) {
            EXPECT_EQ(host.messages().size(), 2); // the question and why the run stops
            EXPECT_EQ(log, QString());
            continue;
        }
        EXPECT_EQ(
            host.messages().mid(1),
            (QStringList{u"ネットラベル１５文字以上のラベルがありました作業を進めます。\r\n"
                         u"C_LONG_LABEL_15\r\n"_s,
                         u"２つ目の；より後ろは読み込みませんでした確認ください\r\nA\r\n"_s}));
        EXPECT_EQ(log, u"２つ目の；より後ろを読み込まなかったネット\r\nA\r\n\r\n");
    }

    // Without marks nothing is asked and Label16 stays as it was.
    TestHost host;
    Display display(host);
    NetTable nets = records();
    ReadRecords read;
    QString log;
    EXPECT_EQ(reportRecords(display, read, nets, log), StageResult::Ok);
    EXPECT_EQ(host.questions, 0);
    EXPECT_TRUE(host.messages().isEmpty());
    EXPECT_EQ(nets, records());
}
