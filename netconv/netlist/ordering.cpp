#include "netconv/netlist/ordering.h"

#include "netconv/display/display.h"
#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/keys.h"

#include <cmath>
#include <iterator>
#include <numeric>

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

void SORT_N_A(Display &display, const Parallel &parallel, NetTable &RAW_NETS)
{
    const qsizetype U = RAW_NETS.size() - 1;
    if (U < 0)
        return;
    const qsizetype step = U / 20 + 1;

    // A label that does not end in a number is its own key and is read where it is; the other
    // keys are written side by side in one buffer, share by share. Nothing changes either while
    // the keys are read.
    const NET_REC *const nets = RAW_NETS.constData();
    const std::vector<qsizetype> starts = parallel.netShares(RAW_NETS.size());
    std::vector<qsizetype> room(starts.size(), 0);
    parallel.forEachShare(starts, [&](size_t t) {
        qsizetype own = 0;
        for (qsizetype i = starts[t]; i < starts[t + 1]; ++i) {
            if (!isOwnKey(nets[i].NET_LABEL))
                own += nets[i].NET_LABEL.size() + KEY_GROWTH;
        }
        room[t + 1] = own;
    });
    std::partial_sum(room.begin(), room.end(), room.begin());
    QString written(room.back(), Qt::Uninitialized);
    adviseHugePages(written.data(), written.size() * qsizetype(sizeof(QChar)));
    QChar *const buffer = written.data();
    SortKeys keys = tableOnHugePages<SortKeys>(RAW_NETS.size());
    QStringView *const key = keys.data();
    parallel.forEachShare(starts, [&](size_t t) {
        QChar *to = buffer + room[t];
        for (qsizetype i = starts[t]; i < starts[t + 1]; ++i) {
            const QString &label = nets[i].NET_LABEL;
            if (isOwnKey(label)) {
                key[i] = label;
            } else {
                QChar *const end = writeLabelKey(label, to);
                key[i] = QStringView(to, end);
                to = end;
            }
        }
    });
    std::function<void(qsizetype)> progress;
    if (U != 0) {
        progress = [&](qsizetype i) {
            display.setProgress(int(std::floor(double(i) / double(U) * 60.0)) + 20);
            display.wait(10);
            display.pump();
        };
    }
    std::vector<qsizetype> order = exchangeSortOrder(parallel, keys, progress, step);
    keys = SortKeys();
    written = QString();
    applyOrder(parallel, RAW_NETS, order);
}

void SORT_JOIN(Display &display, NetTable RAW_NETS, NetTable &JOINED_NETS, QString &ERR_LOG)
{
    if (RAW_NETS.isEmpty())
        return;
    // The merged nets are written over the records they are made of, so the table is not held
    // twice: a net is complete before the record after it is read, so the k-th net never lands
    // on a record still to be read.
    NET_REC *const records = RAW_NETS.data();
    qsizetype merged = 0;
    // E follows the element text that joining with "," would build: joining a record without
    // elements to a non-empty text adds one empty element, as the trailing comma it leaves does.
    QString C = records[0].NET_LABEL;
    NodeList E;
    QString R;
    bool F = false;
    qsizetype n = 0;
    for (qsizetype i = 0; i < RAW_NETS.size(); ++i) {
        display.showStep(Step::Merging, i, RAW_NETS.size());
        if (i + 8 < RAW_NETS.size())
            prefetch(records[i + 8].NET_LABEL.constData());
        NET_REC &r = records[i];
        if (r.NET_LABEL != C) {
            QString label = std::move(r.NET_LABEL);
            NodeList elements = std::move(r.NODE_LIST);
            records[merged++] = NET_REC{std::move(C), std::move(E)};
            C = std::move(label);
            E = std::move(elements);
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
    records[merged++] = NET_REC{std::move(C), std::move(E)};
    RAW_NETS.resize(merged);
    if (JOINED_NETS.isEmpty()) {
        JOINED_NETS = std::move(RAW_NETS);
    } else {
        JOINED_NETS.reserve(JOINED_NETS.size() + merged);
        std::move(RAW_NETS.begin(), RAW_NETS.end(), std::back_inserter(JOINED_NETS));
    }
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
