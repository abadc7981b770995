#include "netconv/netlist/reading.h"

#include "netconv/display/display.h"
#include "netconv/files/files.h"
#include "netconv/netlist/cp932.h"
#include "netconv/netlist/readable_path.h"

#include <cmath>

namespace netconv
{

namespace
{

char16_t codeUnit(QChar c)
{
    return c.unicode();
}
char16_t codeUnit(char c)
{
    return char16_t(uchar(c));
}

// Calls f(line) for each line of `text` with its line end removed.
template <typename Text, typename F> void forEachLine(const Text &text, F f)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = codeUnit(text[i]);
        if (c == u'\r' || c == u'\n') {
            f(text.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && codeUnit(text[i + 1]) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(text.sliced(start));
}

} // namespace

DecodedLines decodeSourceLines(const QByteArray &bytes)
{
    DecodedLines result;
    bool ok = false;
    const QString text = decodeCp932(bytes, &ok);
    if (ok) {
        // CR and LF never occur inside a CP932 double-byte character, so the decoded text splits
        // at the same places as the bytes.
        forEachLine(text, [&](QStringView line) {
            if (!line.isEmpty())
                result.lines.append(line.toString());
        });
        return result;
    }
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

StageResult READIN(Display &display, const QString &SE, QStringList &wk)
{
    const QString shownPath = readablePath(SE);
    display.setText(Element::Label1, shownPath + QStringLiteral(" 読み込み中"));
    display.pump();

    const FileContent file = readWholeFile(SE);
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

    DecodedLines decoded = decodeSourceLines(bytes);
    if (decoded.failedLine) {
        display.message(
            QStringLiteral("元ネットファイルの文字コードが CP932 ではありません: %1\r\n%2 行目")
                .arg(shownPath, QString::number(*decoded.failedLine)));
        return StageResult::Err;
    }
    wk = std::move(decoded.lines);
    return StageResult::Ok;
}

StageResult DISP_WK_LI(Display &display, const QStringList &wk)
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
            display.selectListLine(display.list().lines.size() - 1);
        display.pump();
        display.setProgress(last == 0 ? 20 : int(std::floor(double(i) / double(last) * 20.0)));
    }
    display.setText(Element::Label1, QStringLiteral("変換中!"));
    display.wait(1000);
    return StageResult::Ok;
}

} // namespace netconv
