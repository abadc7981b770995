#include "netconv/netlist/reading.h"

#include "netconv/display/display.h"
#include "netconv/files/files.h"
#include "netconv/netlist/cp932.h"
#include "netconv/netlist/readable_path.h"
#include "netconv/parallel/memory.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace netconv
{

using namespace Qt::StringLiterals;

LineTable decodeCp932Lines(const Parallel &parallel, QByteArrayView bytes, bool *ok)
{
    // CR and LF never occur inside a CP932 character, so the lines decode one by one, as the
    // whole would. The bytes are decoded in shares that start after an LF, each into the text
    // from its own first byte's place on, as a line never has more characters than bytes.
    *ok = cp932Available();
    if (!*ok)
        return {};
    const Cp932Codec &codec = cp932();
    LineTable lines = LineTable::withRoom(bytes.size());
    char16_t *const begin = reinterpret_cast<char16_t *>(lines.writableText());
    std::vector<qsizetype> starts = parallel.byteShares(bytes.size());
    for (size_t t = 1; t + 1 < starts.size(); ++t) {
        const qsizetype lf = bytes.indexOf('\n', std::max(starts[t] - 1, starts[t - 1]));
        starts[t] = lf < 0 ? bytes.size() : lf + 1;
    }
    // Each share's lines are counted first, so that every share writes its own straight into
    // the table.
    PerShare<qsizetype> counts(starts.size() - 1);
    parallel.forEachShare(starts, [&](size_t t) {
        counts[t] = lineCount(bytes.sliced(starts[t], starts[t + 1] - starts[t]));
    });
    std::vector<qsizetype> firstLine(starts.size(), 0);
    for (size_t t = 0; t < counts.size(); ++t)
        firstLine[t + 1] = firstLine[t] + counts[t];
    auto all = tableOnHugePages<std::vector<LineTable::Line>>(firstLine.back());
    PerShare<std::pair<qsizetype, bool>> shares(starts.size() - 1); // each share's end and ok
    parallel.forEachShare(starts, [&](size_t t) {
        bool shareOk = true;
        const char16_t *const to =
            codec.decodeLinesTo(bytes.sliced(starts[t], starts[t + 1] - starts[t]),
                                begin + starts[t], begin, all.data() + firstLine[t], &shareOk);
        shares[t] = {to - begin, shareOk};
    });
    // The text ends with the last share that holds a line.
    qsizetype end = 0;
    for (size_t t = 0; t < shares.size(); ++t) {
        *ok = *ok && shares[t].second;
        if (firstLine[t + 1] > firstLine[t])
            end = shares[t].first;
    }
    lines.setLines(std::move(all));
    lines.endText(end);
    return lines;
}

DecodedLines decodeSourceLines(const Parallel &parallel, const QByteArray &bytes)
{
    DecodedLines result;
    bool ok = false;
    result.lines = decodeCp932Lines(parallel, bytes, &ok);
    if (ok) {
        result.lines.removeEmpty();
        return result;
    }
    result.lines = LineTable();
    // Find the line to report; an error always lies within one line, since a line end never
    // completes a character. Should none fail alone, the file is still refused, at its last line.
    qsizetype number = 0;
    forEachLine(QByteArrayView(bytes), [&](QByteArrayView line) {
        ++number;
        bool lineOk = true;
        if (!result.failedLine)
            decodeCp932(line, &lineOk);
        if (!lineOk)
            result.failedLine = number;
    });
    if (!result.failedLine)
        result.failedLine = qMax<qsizetype>(number, 1);
    return result;
}

StageResult READIN(Display &display, const Parallel &parallel, const QString &SE, LineTable &wk,
                   const SourceDecoder &decode, const FileContent *content)
{
    const QString shownPath = readablePath(SE);
    display.setText(Element::Label1, shownPath + QStringLiteral(" 読み込み中"));
    display.pump();

    const PartReading sideBySide{
        [&parallel](qsizetype parts, const std::function<void(qsizetype)> &part) {
            parallel.forEach(parts, [&](size_t k) { part(qsizetype(k)); });
        },
        parallel.sizes().bytes};
    const FileContent file = content ? *content : readWholeFile(SE, sideBySide);
    if (!file.opened) {
        display.message(
            QStringLiteral("元ネットファイルを開けません: %1\r\n%2").arg(shownPath, file.error));
        return StageResult::Err;
    }
    if (!file.error.isEmpty()) {
        display.message(QStringLiteral("元ネットファイルを読み込めません: %1\r\n%2")
                            .arg(shownPath, file.error));
        return StageResult::Err;
    }
    const QByteArray &bytes = file.bytes;

    // Without a converter every line would look wrong; say what is missing instead.
    if (!cp932Available()) {
        display.message(u"元ネットファイルを読み込めません: %1\r\n%2"_s.arg(
            shownPath, cp932UnavailableMessage()));
        return StageResult::Err;
    }
    return decode ? decode(display, SE, bytes, wk)
                  : decodeCp932Source(display, parallel, SE, bytes, wk);
}

QString notCp932Message(const QString &SE, qsizetype line)
{
    return QStringLiteral("元ネットファイルの文字コードが CP932 ではありません: %1\r\n%2 行目")
        .arg(readablePath(SE), QString::number(line));
}

StageResult decodeCp932Source(Display &display, const Parallel &parallel, const QString &SE,
                              const QByteArray &bytes, LineTable &wk)
{
    DecodedLines decoded = decodeSourceLines(parallel, bytes);
    if (decoded.failedLine) {
        display.message(notCp932Message(SE, *decoded.failedLine));
        return StageResult::Err;
    }
    wk = std::move(decoded.lines);
    return StageResult::Ok;
}

StageResult DISP_WK_LI(Display &display, const LineTable &wk)
{
    display.setText(Element::Label1, QStringLiteral("読み込み中"));
    display.clearList();
    display.setTextColor(Element::List1, Color::Black);
    if (wk.isEmpty()) {
        display.message(
            QStringLiteral("元ネット読み込み中でエラーがありましたネットの書式を確認ください"));
        return StageResult::Err;
    }
    const qsizetype last = wk.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        display.addListLine(wk[i]);
        if (selectsOnAdd(i + 1))
            display.selectListLine(display.list().count - 1);
        display.pump();
        display.setProgress(last == 0 ? 20 : int(std::floor(double(i) / double(last) * 20.0)));
    }
    display.setText(Element::Label1, QStringLiteral("変換中!"));
    display.wait(1000);
    return StageResult::Ok;
}

} // namespace netconv
