#include "netconv/netlist/ordering.h"

#include "netconv/display/display.h"
#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/keys.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <new>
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

namespace
{

// The keys of all labels as bytes, side by side in one block written share by share: the sort
// reads them there, eight bytes at a time, rather than from each label's own text. The room of
// the keys is counted from the labels' sizes alone, as if they were ASCII, and a key that takes
// more bytes takes what the keys before it in its share left (a label that does not end in a
// number leaves KEY_GROWTH bytes); when a share lacks room, the keys of every share are counted
// from their texts and written again into a new block.
ByteKeys byteKeys(const Parallel &parallel, const NetTable &RAW_NETS)
{
    const NET_REC *const nets = RAW_NETS.constData();
    const std::vector<qsizetype> starts = parallel.netShares(RAW_NETS.size());
    ByteKeys keys;
    keys.spans = tableOnHugePages<std::vector<ByteKeys::Span>>(RAW_NETS.size());
    ByteKeys::Span *const span = keys.spans.data();
    for (const bool counted : {false, true}) {
        std::vector<qsizetype> room(starts.size(), 0);
        parallel.forEachShare(starts, [&](size_t t) {
            qsizetype own = 0;
            for (qsizetype i = starts[t]; i < starts[t + 1]; ++i) {
                const QString &label = nets[i].NET_LABEL;
                own += counted ? keyBytesRoom(label) : label.size() + KEY_GROWTH;
            }
            room[t + 1] = own;
        });
        std::partial_sum(room.begin(), room.end(), room.begin());
        // Spans are 32 bits: keys beyond that cannot be held, which the run reports as a lack
        // of memory.
        if (room.back() + BYTE_KEY_PADDING > qsizetype(std::numeric_limits<quint32>::max()))
            throw std::bad_alloc();
        keys.bytes = QByteArray(room.back() + BYTE_KEY_PADDING, Qt::Uninitialized);
        char *const block = keys.bytes.data();
        adviseHugePages(block, keys.bytes.size());
        std::fill_n(block + room.back(), BYTE_KEY_PADDING, '\0');
        const auto writeShare = [&](size_t t) {
            char *to = block + room[t];
            char *const end = block + room[t + 1];
            qsizetype later = room[t + 1] - room[t]; // the room of the keys after this one
            for (qsizetype i = starts[t]; i < starts[t + 1]; ++i) {
                if (i + 8 < starts[t + 1])
                    prefetch(nets[i + 8].NET_LABEL.constData());
                const QString &label = nets[i].NET_LABEL;
                later -= counted ? keyBytesRoom(label) : label.size() + KEY_GROWTH;
                const qsizetype free = end - to - later;
                if (free < 3 * label.size() + KEY_GROWTH && free < keyBytesRoom(label))
                    return false;
                char *const written = writeLabelKeyBytes(label, to);
                span[i] = {quint32(to - block), quint32(written - to)};
                to = written;
            }
            return true;
        };
        if (holdsForEach(parallel, qsizetype(starts.size()) - 1, writeShare))
            break;
    }
    return keys;
}

} // namespace

void SORT_N_A(Display &display, const Parallel &parallel, NetTable &RAW_NETS)
{
    const qsizetype U = RAW_NETS.size() - 1;
    if (U < 0)
        return;
    const qsizetype step = U / 20 + 1;
    std::function<void(qsizetype)> progress;
    if (U != 0) {
        progress = [&](qsizetype i) {
            display.setProgress(int(std::floor(double(i) / double(U) * 60.0)) + 20);
            display.wait(10);
            display.pump();
        };
    }
    // The keys are gone before the nets move.
    applyOrder(RAW_NETS, exchangeSortOrder(parallel, byteKeys(parallel, RAW_NETS), progress, step));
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
