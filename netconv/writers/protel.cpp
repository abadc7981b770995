#include "protel.h"

#include "../window/display.h"
#include "output_file.h"

namespace netconv
{

StageResult PROTEL_WRITE(Display &display, const QString &SE, const NetTable &JOINED_NETS)
{
    display.setTextColor(Element::List1, Color::Blue);
    OutputFile file(SE);
    if (!file.open(display, outputFileWhat()))
        return StageResult::Err;
    qint64 netsWritten = 0;
    qint64 nodesWritten = 0;
    display.clearList();

    const auto emit = [&](const QString &line) {
        display.LIST1_WRITE(line);
        file.writeLine(line);
    };
    const qsizetype M = JOINED_NETS.size() - 1;
    for (qsizetype n = 0; n <= M; ++n) {
        display.PB_DISP(n, M);
        const NET_REC &net = JOINED_NETS[n];
        const QStringList elements = splitText(net.NODE_LIST, u',');
        nodesWritten += elements.size();
        display.LABEL9_WRITE(QString::number(nodesWritten));
        if (elements.isEmpty())
            continue;
        emit(QStringLiteral("("));
        emit(net.NET_LABEL);
        ++netsWritten;
        display.LABEL8_WRITE(QString::number(netsWritten));
        for (const QString &element : elements)
            emit(element);
        emit(QStringLiteral(")"));
    }
    return file.commit(display, outputFileWhat()) ? StageResult::Ok : StageResult::Err;
}

} // namespace netconv
