#include "netconv/netlist/parsing.h"

#include "netconv/display/display.h"

#include <algorithm>

namespace netconv
{

namespace
{

const QString MARK_QUESTION = QStringLiteral("未結線　＆マークがありますが結合いたしますか？");

// Nobody can answer the join question in a batch run without a terminal; the run fails rather
// than guess, and the message names the option that answers it.
const QString UNANSWERED_MESSAGE = QStringLiteral(
    "未結線　＆マークの結合を確認できません。--join-marks yes または --join-marks no "
    "を指定してください");

const QString DROPPED_MESSAGE =
    QStringLiteral("２つ目の；より後ろは読み込みませんでした確認ください");
const QString DROPPED_LOG_HEADING = QStringLiteral("２つ目の；より後ろを読み込まなかったネット");

StageResult readError(Display &display)
{
    display.message(QStringLiteral("ネットの読み込みでエラーがありました確認ください"));
    return StageResult::Err;
}

} // namespace

QString longLabelMessage(const QString &labels)
{
    return QStringLiteral("ネットラベル１５文字以上のラベルがありました作業を進めます。") + CRLF +
           labels;
}

QString cleanLine(const QString &line)
{
    // Without a "$" there are no frame words, and the other steps are one pass together.
    if (!line.contains(u'$')) {
        qsizetype i = 0;
        while (i < line.size() && line[i] != u' ' && line[i] != u'[' && line[i] != u']')
            ++i;
        if (i == line.size())
            return line;
        QString text(line.size(), Qt::Uninitialized);
        const QChar *from = line.constData();
        QChar *out = text.data();
        std::copy(from, from + i, out);
        qsizetype n = i;
        for (; i < line.size(); ++i) {
            const QChar c = from[i];
            if (c == u'[')
                out[n++] = u';';
            else if (c != u' ' && c != u']')
                out[n++] = c;
        }
        text.truncate(n);
        return text;
    }
    QString text = line;
    text.remove(u' ');
    text.replace(QStringLiteral("$NET"), QString());
    text.replace(QStringLiteral("$END"), QString());
    text.replace(u'[', u';');
    text.remove(u']');
    return text;
}

StageResult INPUT_N(Display &display, QStringList &wk, QStringList &exp, NetTable &RAW_NETS,
                    QString &ERR_LOG)
{
    qsizetype heads = 0;
    for (QString &line : wk) {
        line = cleanLine(line);
        if (line.isEmpty())
            continue;
        if (line.contains(u';')) {
            exp.append(line);
            ++heads;
            display.setText(Element::Label6, decimalText(heads));
            display.pump();
        } else if (exp.isEmpty()) {
            return readError(display);
        } else {
            exp.last() += line;
        }
    }
    if (exp.isEmpty())
        return readError(display);

    QString longLabels;
    QString dropped;
    TextPool pool;
    qsizetype marks = 0;
    RAW_NETS.reserve(exp.size());
    for (const QString &record : exp) {
        const QStringView text = record;
        const qsizetype first = text.indexOf(u';');
        const qsizetype second = text.indexOf(u';', first + 1);
        const QStringView head = text.left(first);
        const QStringView elements =
            text.sliced(first + 1, (second < 0 ? text.size() : second) - first - 1);
        // What follows a second ";" is not read, as files use it for remarks; the user is told
        // which records lose text there.
        if (second >= 0 && second + 1 < text.size()) {
            dropped += head;
            dropped += CRLF;
        }
        QString label = head.toString();
        const qsizetype mark = label.indexOf(u'&');
        if (mark >= 0) {
            label.truncate(mark);
            ++marks;
            display.setTextColor(Element::Label16, Color::Red);
            display.setText(Element::Label16,
                            QStringLiteral("未結あり（＆文字）= ") + QString::number(marks));
            display.pump();
        }
        if (label.size() >= LONG_LABEL_LENGTH)
            longLabels += label + CRLF;
        RAW_NETS.append(NET_REC{label, sourceElements(elements, &pool)});
    }

    if (marks > 0) {
        switch (display.question(MARK_QUESTION)) {
        case Answer::Yes:
            break;
        case Answer::No:
            for (qsizetype j = 0; j < exp.size(); ++j)
                RAW_NETS[j].NET_LABEL = exp[j].left(exp[j].indexOf(u';'));
            break;
        case Answer::Unanswered:
            display.message(UNANSWERED_MESSAGE);
            return StageResult::Err;
        }
    }

    if (!longLabels.isEmpty())
        display.message(longLabelMessage(longLabels));
    if (!dropped.isEmpty()) {
        display.message(DROPPED_MESSAGE + CRLF + dropped);
        ERR_LOG += DROPPED_LOG_HEADING + CRLF + dropped + CRLF;
    }
    return StageResult::Ok;
}

} // namespace netconv
