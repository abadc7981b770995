#include "netconv/netlist/elements.h"

#include "netconv/display/display.h"
#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/keys.h"

namespace netconv
{

QStringView pinSortText(const NetElement &element)
{
    const QStringView pin = element.pin;
    const qsizetype dash = pin.indexOf(u'-');
    return dash < 0 ? pin : pin.left(dash);
}

StageResult YOUSO1(Display &display, NetTable &JOINED_NETS)
{
    qint64 nodes = 0;
    for (NET_REC &net : JOINED_NETS) {
        nodes += net.NODE_LIST.size();
        display.setText(Element::Label7, QString::number(nodes));
        display.pump();
        if (SORT_YOUSO(display, net.NODE_LIST) == StageResult::Err)
            return StageResult::Err;
    }
    return StageResult::Ok;
}

StageResult SORT_YOUSO(Display &display, NodeList &DIV)
{
    QList<QString> keys;
    keys.reserve(DIV.size());
    for (const NetElement &element : DIV) {
        if (element.malformed) {
            display.message(
                QStringLiteral("NETの要素書式にエラーがあります修正して再度出力ください"));
            return StageResult::Err;
        }
        keys.append(labelKey(element.reference));
    }
    applyOrder(DIV, exchangeSortOrder(keys));
    return StageResult::Ok;
}

void YOUSO2(NetTable &JOINED_NETS)
{
    for (NET_REC &net : JOINED_NETS)
        SORT_PINBAN(net.NODE_LIST);
}

void SORT_PINBAN(NodeList &DIV)
{
    const qsizetype L = DIV.size() - 1;
    if (L <= 0)
        return;
    qsizetype start = 0;
    qsizetype last = 0;
    for (qsizetype i = 0; i < L; ++i) {
        if (DIV[i].reference != DIV[i + 1].reference) {
            if (start != last)
                SWAP5(start, last, DIV);
            start = i + 1;
        }
        last = i + 1;
    }
    if (start != last)
        SWAP5(start, last, DIV);
}

void SWAP5(qsizetype START, qsizetype LAST_P, NodeList &DIV)
{
    if (START == LAST_P)
        return;
    QList<QString> keys;
    keys.reserve(LAST_P - START + 1);
    for (qsizetype k = START; k <= LAST_P; ++k)
        keys.append(fourDigitForm(pinSortText(DIV[k]).toString()));
    NodeList run = DIV.mid(START, LAST_P - START + 1);
    applyOrder(run, exchangeSortOrder(keys));
    for (qsizetype k = START; k <= LAST_P; ++k)
        DIV[k] = std::move(run[k - START]);
}

} // namespace netconv
