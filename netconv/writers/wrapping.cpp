#include "wrapping.h"

#include "../window/display.h"
#include "output_file.h"

namespace netconv
{

QString CONV_YOUSO(const QString &WD, const QString &KUGIRI)
{
    const qsizetype dash = WD.indexOf(u'-');
    if (dash < 0)
        return WD;
    return WD.left(dash) + KUGIRI + WD.mid(dash + 1);
}

StageResult writeWrapped(Display &display, const QString &SE, const NetTable &JOINED_NETS,
                         const WrapFormat &format)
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
    for (const QString &line : format.header)
        emit(line);

    const qsizetype M = JOINED_NETS.size() - 1;
    for (qsizetype n = 0; n <= M; ++n) {
        display.PB_DISP(n, M);
        const NET_REC &net = JOINED_NETS[n];
        const QStringList elements = splitText(net.NODE_LIST, u',');
        nodesWritten += elements.size();
        display.LABEL9_WRITE(QString::number(nodesWritten));

        QString line;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QString &element = elements[i];
            if (i == 0) {
                line = format.prefix + net.NET_LABEL + format.middle + format.opener;
                ++netsWritten;
                display.LABEL8_WRITE(QString::number(netsWritten));
            }
            const QString &sep = i == elements.size() - 1 ? format.last : format.separator;
            const QString converted =
                format.pinMark.isEmpty() ? element : CONV_YOUSO(element, format.pinMark);
            if (line.size() + element.size() + sep.size() >= WRAP_LIMIT) {
                line += format.onWrap;
                emit(line);
                line = format.indent + converted + sep;
            } else {
                line += converted + sep;
            }
        }
        if (!line.isEmpty()) {
            if (format.writeBeforeListing) {
                display.pump();
                file.writeLine(line);
                display.LIST1_WRITE(line);
            } else {
                display.LIST1_WRITE(line);
                display.pump();
                file.writeLine(line);
            }
        }
    }
    for (const QString &line : format.trailer)
        emit(line);
    return file.commit(display, outputFileWhat()) ? StageResult::Ok : StageResult::Err;
}

StageResult HALVOCAD_WRITE(Display &display, const QString &SE, const NetTable &JOINED_NETS)
{
    WrapFormat f;
    f.header = {QStringLiteral("$NET")};
    f.middle = QStringLiteral("   ");
    f.opener = QStringLiteral(";");
    f.separator = QStringLiteral(",");
    f.indent = QString(10, u' ');
    f.trailer = {QStringLiteral("$END")};
    return writeWrapped(display, SE, JOINED_NETS, f);
}

StageResult DK_MAGIC_WRITE(Display &display, const QString &SE, const NetTable &JOINED_NETS)
{
    WrapFormat f;
    f.opener = QStringLiteral("[");
    f.separator = QStringLiteral(",");
    f.last = QStringLiteral("]");
    f.indent = QString(4, u' ');
    return writeWrapped(display, SE, JOINED_NETS, f);
}

StageResult CR_WRITE(Display &display, const QString &SE, const NetTable &JOINED_NETS)
{
    WrapFormat f;
    f.header = {QStringLiteral("$CCF"), QStringLiteral("{"), QStringLiteral("   NET{")};
    f.prefix = QString(4, u' ');
    f.middle = QStringLiteral("   ");
    f.opener = QStringLiteral(":");
    f.separator = QStringLiteral("),");
    f.last = QStringLiteral(");");
    f.pinMark = QStringLiteral("(");
    f.indent = QString(12, u' ');
    f.trailer = {QStringLiteral("    }"), QStringLiteral("}")};
    return writeWrapped(display, SE, JOINED_NETS, f);
}

StageResult ALLEGLO_WRITE(Display &display, const QString &SE, const NetTable &JOINED_NETS)
{
    WrapFormat f;
    f.header = {QStringLiteral("$NETS")};
    f.opener = QStringLiteral(";  ");
    f.separator = QStringLiteral(" ");
    f.pinMark = QStringLiteral(".");
    f.indent = QString(8, u' ');
    f.onWrap = QStringLiteral(",");
    f.trailer = {QStringLiteral("$END")};
    return writeWrapped(display, SE, JOINED_NETS, f);
}

} // namespace netconv
