#include "netconv/netlist/ordering.h"

#include "netconv/display/display.h"
#include "netconv/files/files.h"
#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/keys.h"

#include <cmath>

namespace netconv
{

QString repeatListMessage(const QString &heading, const QStringList &entries)
{
    QString text = heading + CRLF;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i == 11) {
            text += QStringLiteral(".\r\n.\r\n.\r\n");
            break;
        }
        text += entries[i] + CRLF;
    }
    return text;
}

void SORT_N_A(Display &display, NetTable &RAW_NETS)
{
    const qsizetype U = RAW_NETS.size() - 1;
    if (U < 0)
        return;
    const qsizetype step = U / 20 + 1;

    // Most labels do not end in a number and are their own keys, sharing the labels' texts.
    QList<QString> keys;
    keys.reserve(RAW_NETS.size());
    for (const NET_REC &net : RAW_NETS)
        keys.append(labelKey(net.NET_LABEL));
    std::function<void(qsizetype)> progress;
    if (U != 0) {
        progress = [&](qsizetype i) {
            display.setProgress(int(std::floor(double(i) / double(U) * 60.0)) + 20);
            display.wait(10);
            display.pump();
        };
    }
    std::vector<qsizetype> order = exchangeSortOrder(keys, progress, step);
    keys = QList<QString>();
    applyOrder(RAW_NETS, std::move(order));
}

void SORT_JOIN(Display &display, NetTable RAW_NETS, NetTable &JOINED_NETS, QString &ERR_LOG)
{
    if (RAW_NETS.isEmpty())
        return;
    // Each change of label starts a net, so the joined table is sized once.
    qsizetype joined = 1;
    for (qsizetype i = 1; i < RAW_NETS.size(); ++i)
        joined += RAW_NETS[i].NET_LABEL != RAW_NETS[i - 1].NET_LABEL;
    JOINED_NETS.reserve(JOINED_NETS.size() + joined);
    adviseHugePages(JOINED_NETS.data(), JOINED_NETS.capacity() * qsizetype(sizeof(NET_REC)));
    // E follows the element text that joining with "," would build: joining a record without
    // elements to a non-empty text adds one empty element, as the trailing comma it leaves does.
    QString C = RAW_NETS.first().NET_LABEL;
    NodeList E;
    QString R;
    bool F = false;
    qsizetype n = 0;
    for (qsizetype i = 0; i < RAW_NETS.size(); ++i) {
        if (i + 8 < RAW_NETS.size())
            prefetch(RAW_NETS.constData()[i + 8].NET_LABEL.constData());
        NET_REC &r = RAW_NETS[i];
        if (r.NET_LABEL != C) {
            JOINED_NETS.append(NET_REC{std::move(C), std::move(E)});
            C = std::move(r.NET_LABEL);
            E = std::move(r.NODE_LIST);
            F = false;
        } else if (!E.isEmpty()) {
            if (!F) {
                R += r.NET_LABEL + u',';
                F = true;
                ++n;
            }
            if (r.NODE_LIST.isEmpty())
                E.append(NetElement{QString(), QString(), true});
            else
                E.append(r.NODE_LIST);
        } else {
            E = std::move(r.NODE_LIST);
        }
    }
    JOINED_NETS.append(NET_REC{std::move(C), std::move(E)});
    if (n == 0)
        return;

    display.setTextColor(Element::Label21, Color::Red);
    display.setText(Element::Label21, QStringLiteral("ラベル重複あり"));
    const QStringList entries = splitText(R, u',');
    display.message(repeatListMessage(QStringLiteral("重複ラベルは統合します"), entries));
    ERR_LOG += QStringLiteral("重複のあるラベル") + CRLF;
    for (const QString &entry : entries)
        ERR_LOG += entry + CRLF;
}

} // namespace netconv
