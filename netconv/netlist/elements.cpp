#include "netconv/netlist/elements.h"

#include "netconv/display/display.h"
#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/keys.h"

namespace netconv
{

QString elementReference(const QString &element)
{
    const qsizetype dash = element.indexOf(u'-');
    return dash < 0 ? element : element.left(dash);
}

QString elementPin(const QString &element)
{
    const qsizetype dash = element.indexOf(u'-');
    if (dash < 0)
        return QString();
    const qsizetype next = element.indexOf(u'-', dash + 1);
    return element.mid(dash + 1, next < 0 ? -1 : next - dash - 1);
}

StageResult YOUSO1(Display &display, NetTable &JOINED_NETS)
{
    qint64 nodes = 0;
    for (NET_REC &net : JOINED_NETS) {
        QStringList DIV = splitText(net.NODE_LIST, u',');
        nodes += DIV.size();
        display.setText(Element::Label7, QString::number(nodes));
        display.pump();
        if (SORT_YOUSO(display, DIV) == StageResult::Err)
            return StageResult::Err;
        net.NODE_LIST = DIV.join(u',');
    }
    return StageResult::Ok;
}

StageResult SORT_YOUSO(Display &display, QStringList &DIV)
{
    QList<QString> keys;
    keys.reserve(DIV.size());
    for (const QString &element : DIV) {
        if (!element.contains(u'-')) {
            display.message(
                QStringLiteral("NETの要素書式にエラーがあります修正して再度出力ください"));
            return StageResult::Err;
        }
        keys.append(labelKey(elementReference(element)));
    }
    applyOrder(DIV, exchangeSortOrder(keys));
    return StageResult::Ok;
}

void YOUSO2(NetTable &JOINED_NETS)
{
    for (NET_REC &net : JOINED_NETS) {
        QStringList DIV = splitText(net.NODE_LIST, u',');
        SORT_PINBAN(DIV);
        net.NODE_LIST = DIV.join(u',');
    }
}

void SORT_PINBAN(QStringList &DIV)
{
    const qsizetype L = DIV.size() - 1;
    if (L <= 0)
        return;
    qsizetype start = 0;
    qsizetype last = 0;
    QString reference = elementReference(DIV[0]);
    for (qsizetype i = 0; i < L; ++i) {
        QString next = elementReference(DIV[i + 1]);
        if (reference != next) {
            if (start != last)
                SWAP5(start, last, DIV);
            start = i + 1;
        }
        last = i + 1;
        reference = std::move(next);
    }
    if (start != last)
        SWAP5(start, last, DIV);
}

void SWAP5(qsizetype START, qsizetype LAST_P, QStringList &DIV)
{
    if (START == LAST_P)
        return;
    QList<QString> keys;
    keys.reserve(LAST_P - START + 1);
    for (qsizetype k = START; k <= LAST_P; ++k)
        keys.append(fourDigitForm(elementPin(DIV[k])));
    QStringList run = DIV.mid(START, LAST_P - START + 1);
    applyOrder(run, exchangeSortOrder(keys));
    for (qsizetype k = START; k <= LAST_P; ++k)
        DIV[k] = std::move(run[k - START]);
}

} // namespace netconv
