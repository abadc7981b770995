#include "netconv/netlist/parsing.h"

#include "netconv/display/display.h"
#include "netconv/netlist/lines.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>
#include <vector>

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

// Appends, so that a message given room beforehand keeps it.
void startLongLabels(QString &message)
{
    if (message.isEmpty()) {
        message += QStringLiteral("ネットラベル１５文字以上のラベルがありました作業を進めます。");
        message += CRLF;
    }
}

} // namespace

void addLongLabel(QString &message, QStringView label)
{
    startLongLabels(message);
    message += label;
    message += CRLF;
}

void addLongLabelLines(QString &message, QStringView lines)
{
    if (lines.isEmpty())
        return;
    startLongLabels(message);
    message += lines;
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

namespace
{

#if defined(__SSE2__)
// Eight code units at a time: which of them are `c`, as a mask of two bits per unit.
int unitsEqual(__m128i units, char16_t c)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(short(c))));
}
#endif

// The kind of a line as cleanLine would leave it, found in one pass: nothing left but spaces and
// "]", or a ";" or "[" (which becomes ";") somewhere. A line with "$" is Dollar: its frame words
// need the whole line cleaned first.
enum class Scanned { Skipped, Head, Continuation, Dollar };
Scanned scanLine(QStringView line)
{
    bool head = false;
    bool kept = false;
    const char16_t *p = line.utf16();
    const char16_t *const end = p + line.size();
#if defined(__SSE2__)
    // A large board's lines are read eight code units at a time.
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (unitsEqual(units, u'$'))
            return Scanned::Dollar;
        head = head || (unitsEqual(units, u';') | unitsEqual(units, u'['));
        kept = kept || (unitsEqual(units, u' ') | unitsEqual(units, u']')) != 0xFFFF;
    }
#endif
    for (; p != end; ++p) {
        if (*p == u'$')
            return Scanned::Dollar;
        head = head || *p == u';' || *p == u'[';
        kept = kept || (*p != u' ' && *p != u']');
    }
    return head ? Scanned::Head : kept ? Scanned::Continuation : Scanned::Skipped;
}

// Where the first ";" or "[" of a line without "$" stands, or -1.
qsizetype headEnd(QStringView line)
{
    const char16_t *const begin = line.utf16();
    const char16_t *p = begin;
    const char16_t *const end = p + line.size();
#if defined(__SSE2__)
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int found = unitsEqual(units, u';') | unitsEqual(units, u'['))
            return p - begin + __builtin_ctz(unsigned(found)) / 2;
    }
#endif
    for (; p != end; ++p) {
        if (*p == u';' || *p == u'[')
            return p - begin;
    }
    return -1;
}

// Writes what cleanLine makes of a line without "$" from `to` on, returning its end.
QChar *writePlainCleaned(QStringView line, QChar *to)
{
    const char16_t *p = line.utf16();
    const char16_t *const end = p + line.size();
    const auto writeOne = [&to](char16_t c) {
        if (c == u'[')
            *to++ = u';';
        else if (c != u' ' && c != u']')
            *to++ = c;
    };
#if defined(__SSE2__)
    // Runs of eight code units without a space or a bracket, most of an element list, are
    // copied as they are.
    for (; end - p >= 8; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (unitsEqual(units, u' ') | unitsEqual(units, u'[') | unitsEqual(units, u']')) {
            for (int k = 0; k < 8; ++k)
                writeOne(p[k]);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to), units);
            to += 8;
        }
    }
#endif
    for (; p != end; ++p)
        writeOne(*p);
    return to;
}

// What cleanLine makes of a label without "$", ";" or "[", as a string of its own.
QString cleanedLabel(QStringView raw)
{
    if (raw.isEmpty())
        return raw.toString();
    QString label(raw.size(), Qt::Uninitialized);
    label.truncate(writePlainCleaned(raw, label.data()) - label.data());
    return label;
}

} // namespace

LineKinds classifyLines(const Parallel &parallel, LineTable &wk)
{
    // The lines are told apart in shares, a "$" line cleaned where it stands. The text is made
    // the table's own first, here, as the shares write into it: a text still shared with another
    // table would otherwise be copied by every share at once.
    wk.writableText();
    LineKinds kinds;
    kinds.of.resize(size_t(wk.size()));
    unsigned char *const of = kinds.of.data();
    parallel.inShares(parallel.netShares(wk.size()), [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            switch (scanLine(wk[i])) {
            case Scanned::Skipped:
                of[i] = LineKinds::Skipped;
                break;
            case Scanned::Head:
                of[i] = LineKinds::Head;
                break;
            case Scanned::Continuation:
                of[i] = LineKinds::Continuation;
                break;
            case Scanned::Dollar:
                wk.replace(i, cleanLine(wk[i].toString()));
                of[i] = wk[i].isEmpty()        ? LineKinds::Skipped
                        : wk[i].contains(u';') ? (LineKinds::Head | LineKinds::CLEANED)
                                               : (LineKinds::Continuation | LineKinds::CLEANED);
                break;
            }
        }
    });
    return kinds;
}

ReadRecords buildRecords(const Parallel &parallel, LineTable &wk, const LineKinds &kinds,
                         qsizetype heads, NetTable &RAW_NETS)
{
    // The records are written over the lines they are read from, each after the one before it:
    // cleaning never lengthens a line, and what a record keeps never passes the line being read.
    // The text is made the table's own first, here, as the threads write into it.
    QChar *const base = wk.writableText();
    const auto writeCleaned = [&](qsizetype i, QChar *to) {
        const QStringView line = wk[i];
        if (!kinds.cleaned(i))
            return writePlainCleaned(line, to);
        return line.data() == to ? to + line.size() : std::copy(line.begin(), line.end(), to);
    };

    // The records are read in shares of whole records, each on a thread of its own and written
    // over its own lines; what they found is put together in record order.
    struct Share {
        qsizetype firstLine = 0;
        QChar *end = nullptr; // past its last record's elements
        ReadRecords read;
    };
    const std::vector<qsizetype> starts = parallel.netShares(heads);
    PerShare<Share> shares(starts.size() - 1);
    // Each share's first record, found in one pass over the lines.
    size_t next = 0;
    for (qsizetype i = 0, record = 0; i < wk.size() && next < shares.size(); ++i) {
        if (kinds.kind(i) != LineKinds::Head)
            continue;
        while (next < shares.size() && starts[next] == record)
            shares[next++].firstLine = i;
        ++record;
    }
    // Where each record's elements stand in the lines' text, which the element lists then share.
    std::vector<std::pair<qsizetype, qsizetype>> spans(static_cast<size_t>(heads));
    RAW_NETS = tableOnHugePages<NetTable>(heads);
    NET_REC *const records = RAW_NETS.data();
    parallel.forEachShare(starts, [&](size_t t) {
        Share &share = shares[t];
        const qsizetype last = t + 1 < shares.size() ? shares[t + 1].firstLine : wk.size();
        QChar *to = base + wk.start(share.firstLine);
        qsizetype record = starts[t];
        // The share's long labels are listed while they are at hand, in room for every head
        // line and a line end, of which only what they take is touched: on a large board of
        // long names the list is megabytes, which growing it would copy again and again.
        qsizetype room = 0;
        for (qsizetype i = share.firstLine; i < last; ++i) {
            if (kinds.kind(i) == LineKinds::Head)
                room += wk[i].size() + CRLF.size();
        }
        QString longLabels(blockOnHugePages<char16_t>(room));
        for (qsizetype i = share.firstLine; i < last; ++record) {
            qsizetype end = i + 1;
            while (end < last && kinds.kind(end) != LineKinds::Head)
                ++end;
            // The record's elements are written from its start on, its label apart.
            QChar *const start = to;
            const QStringView line = wk[i];
            QString label;
            qsizetype second = -1;
            bool droppedText = false;
            if (kinds.cleaned(i)) {
                const qsizetype first = line.indexOf(u';');
                second = line.indexOf(u';', first + 1);
                droppedText = second >= 0 && second + 1 < line.size();
                label = line.first(first).toString();
                const QStringView elements =
                    line.sliced(first + 1, (second < 0 ? line.size() : second) - first - 1);
                to = std::copy(elements.begin(), elements.end(), start);
            } else {
                // A ";" or "[" ends the label, and the next one the elements.
                const qsizetype first = headEnd(line);
                label = cleanedLabel(line.first(first));
                const QStringView rest = line.sliced(first + 1);
                second = headEnd(rest);
                to = writePlainCleaned(second < 0 ? rest : rest.first(second), start);
                // Anything kept after the second, a third ";" too, is dropped text.
                if (second >= 0) {
                    const QStringView after = rest.sliced(second + 1);
                    droppedText = std::any_of(after.begin(), after.end(),
                                              [](QChar c) { return c != u' ' && c != u']'; });
                }
            }
            // A ";" never follows in a continuation, so both are in the head line.
            for (qsizetype k = i + 1; k < end; ++k) {
                if (kinds.of[size_t(k)] == LineKinds::Skipped)
                    continue;
                if (second >= 0)
                    droppedText = true;
                else
                    to = writeCleaned(k, to);
            }
            i = end;
            // What follows a second ";" is not read, as files use it for remarks; the user is
            // told which records lose text there.
            if (droppedText) {
                share.read.dropped += label;
                share.read.dropped += CRLF;
            }
            const qsizetype mark = label.indexOf(u'&');
            if (mark >= 0) {
                share.read.markedHeads.append({record, label});
                label.truncate(mark);
            }
            if (label.size() >= LONG_LABEL_LENGTH) {
                longLabels += label;
                longLabels += CRLF;
            }
            records[record].NET_LABEL = std::move(label);
            spans[size_t(record)] = {start - base, to - start};
        }
        share.end = to;
        if (!longLabels.isEmpty())
            share.read.longLabels.append(std::move(longLabels));
    });

    // Each share's findings are given up as soon as they are taken.
    ReadRecords read = std::exchange(shares[0].read, {});
    for (size_t t = 1; t < shares.size(); ++t) {
        const ReadRecords share = std::exchange(shares[t].read, {});
        read.longLabels += share.longLabels;
        read.dropped += share.dropped;
        read.markedHeads += share.markedHeads;
    }
    // What the records left of the lines' text past them, after each share and after the last,
    // is not read again: given back before the lists take their places.
    for (size_t t = 0; t + 1 < shares.size(); ++t) {
        QChar *const next = base + wk.start(shares[t + 1].firstLine);
        releasePages(shares[t].end, (next - shares[t].end) * qsizetype(sizeof(QChar)));
    }
    const qsizetype used = shares.back().end - base;
    QString all = wk.takeText();
    releasePages(base + used + 1, (all.size() - used - 1) * qsizetype(sizeof(QChar)));
    all.truncate(used);
    readElementsTogether(parallel, starts, std::move(all), records, spans.data());
    return read;
}

StageResult reportRecords(Display &display, ReadRecords &read, NetTable &RAW_NETS, QString &ERR_LOG)
{
    for (qsizetype marks = 1; marks <= read.markedHeads.size(); ++marks) {
        display.setTextColor(Element::Label16, Color::Red);
        display.setText(Element::Label16,
                        QStringLiteral("未結あり（＆文字）= ") + QString::number(marks));
        display.pump();
    }
    if (!read.markedHeads.isEmpty()) {
        switch (display.question(MARK_QUESTION)) {
        case Answer::Yes:
            break;
        case Answer::No:
            for (const auto &[j, fullHead] : std::as_const(read.markedHeads))
                RAW_NETS[j].NET_LABEL = fullHead;
            break;
        case Answer::Unanswered:
            display.message(UNANSWERED_MESSAGE);
            return StageResult::Err;
        }
    }

    if (!read.longLabels.isEmpty()) {
        qsizetype characters = 64; // and the heading
        for (const QString &piece : std::as_const(read.longLabels))
            characters += piece.size();
        QString message(blockOnHugePages<char16_t>(characters));
        for (const QString &piece : std::exchange(read.longLabels, {}))
            addLongLabelLines(message, piece);
        display.message(std::move(message));
    }
    if (!read.dropped.isEmpty()) {
        display.message(DROPPED_MESSAGE + CRLF + read.dropped);
        ERR_LOG += DROPPED_LOG_HEADING + CRLF + read.dropped + CRLF;
    }
    return StageResult::Ok;
}

StageResult INPUT_N(Display &display, const Parallel &parallel, LineTable &wk, NetTable &RAW_NETS,
                    QString &ERR_LOG)
{
    // The heads are counted as the lines are read, and the records built after them, so the
    // display shows every head before any mark, and no record is built for a file that fails.
    const LineKinds kinds = classifyLines(parallel, wk);
    qsizetype heads = 0;
    for (qsizetype i = 0; i < wk.size(); ++i) {
        display.showStep(Step::Records, i, wk.size());
        if (kinds.kind(i) == LineKinds::Head) {
            ++heads;
            display.showNetsRead(heads);
            display.pump();
        } else if (kinds.kind(i) == LineKinds::Continuation && heads == 0) {
            return readError(display);
        }
    }
    if (heads == 0)
        return readError(display);
    ReadRecords read = buildRecords(parallel, wk, kinds, heads, RAW_NETS);
    return reportRecords(display, read, RAW_NETS, ERR_LOG);
}

} // namespace netconv
