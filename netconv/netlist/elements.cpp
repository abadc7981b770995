#include "netconv/netlist/elements.h"

#include "netconv/display/display.h"
#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/keys.h"
#include "netconv/netlist/warming.h"

#include <algorithm>
#include <numeric>

namespace netconv
{

namespace
{

// Runs this short are ordered by the exchange loop itself, longer ones by ExchangeSort.
constexpr qsizetype SHORT_RUN = 24;

// The sort keys of a run of elements, side by side in one buffer that is reused from run to run.
class RunKeys
{
public:
    // `write` writes the key of the text `keyText` gives of an element, as writeLabelKey does.
    // A long run's keys are written in shares, each from the room the keys before it may take.
    template <typename KeyText, typename Write>
    void build(const Parallel &parallel, const NodeList &list, qsizetype first, qsizetype count,
               KeyText keyText, Write write)
    {
        const auto measure = [&](qsizetype from, qsizetype to) {
            qsizetype room = 0;
            for (qsizetype k = from; k < to; ++k)
                room += keyText(list[first + k]).size() + KEY_GROWTH;
            return room;
        };
        m_keys.resize(size_t(count));
        // Writes the keys of [from, to) into the buffer from `end` on.
        const auto writeKeys = [&](qsizetype from, qsizetype to, QChar *end) {
            for (qsizetype k = from; k < to; ++k) {
                QChar *const start = end;
                end = write(keyText(list[first + k]), end);
                m_keys[size_t(k)] = QStringView(start, end);
            }
        };
        if (count < parallel.sizes().entries) {
            m_text.resize(measure(0, count));
            writeKeys(0, count, m_text.data());
            return;
        }
        const std::vector<qsizetype> shares = parallel.entryShares(count);
        std::vector<qsizetype> room(shares.size(), 0);
        parallel.forEachShare(shares,
                              [&](size_t t) { room[t + 1] = measure(shares[t], shares[t + 1]); });
        std::partial_sum(room.begin(), room.end(), room.begin());
        m_text.resize(room.back());
        QChar *const base = m_text.data();
        parallel.forEachShare(
            shares, [&](size_t t) { writeKeys(shares[t], shares[t + 1], base + room[t]); });
    }
    const SortKeys &keys() const { return m_keys; }

private:
    QString m_text;
    SortKeys m_keys; // views of m_text
};

// What the orderings of one stage reuse from run to run.
struct Scratch {
    std::vector<KeyRecord> packed;
    RunKeys keys;
    ExchangeSort sort;
    std::vector<qsizetype> order;
};

// Puts elements [first, first + n) of DIV in the exchange order of their keys: less(a, b) tells
// whether the key of element first + a is smaller than that of first + b, and `sorted` gives the
// order of a long run. Returns whether two of the keys are equal.
template <typename Less, typename Sorted>
bool exchangeOrder(NodeList &DIV, qsizetype first, qsizetype n, Less less, Sorted sorted,
                   std::vector<qsizetype> &literal)
{
    if (n < 2)
        return false;
    // Keys already in order never make the loop exchange anything.
    qsizetype inOrder = 1;
    while (inOrder < n && !less(inOrder, inOrder - 1))
        ++inOrder;
    if (inOrder == n) {
        for (qsizetype k = 1; k < n; ++k) {
            if (!less(k - 1, k))
                return true;
        }
        return false;
    }
    const std::vector<qsizetype> *order = &literal;
    if (n <= SHORT_RUN) {
        literal.resize(size_t(n));
        std::iota(literal.begin(), literal.end(), 0);
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = i + 1; j < n; ++j) {
                if (less(literal[size_t(j)], literal[size_t(i)]))
                    std::swap(literal[size_t(i)], literal[size_t(j)]);
            }
        }
    } else {
        order = &sorted();
    }
    bool equal = false;
    for (qsizetype k = 1; k < n && !equal; ++k)
        equal = !less((*order)[size_t(k - 1)], (*order)[size_t(k)]);
    bool moved = false;
    for (qsizetype k = 0; k < n && !moved; ++k)
        moved = (*order)[size_t(k)] != k;
    if (moved)
        DIV.reorder(first, *order);
    return equal;
}

// Packs the keys of elements [first, first + count) of `list` as `pack` packs the text `keyText`
// gives of each, key k as packed[k]; false when a key does not fit. A long run's keys are packed
// in shares.
template <typename KeyText, typename Pack>
bool packKeys(const Parallel &parallel, const NodeList &list, qsizetype first, qsizetype count,
              KeyText keyText, Pack pack, std::vector<KeyRecord> &packed)
{
    packed.resize(size_t(count));
    const auto packRange = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            quint64 head = 0;
            const qsizetype size = pack(keyText(list[first + k]), head);
            if (size < 0)
                return false;
            packed[size_t(k)] = {head, quint32(size), quint32(k)};
        }
        return true;
    };
    if (count < parallel.sizes().entries)
        return packRange(0, count);
    const std::vector<qsizetype> shares = parallel.entryShares(count);
    return holdsForEach(parallel, qsizetype(shares.size()) - 1,
                        [&](size_t t) { return packRange(shares[t], shares[t + 1]); });
}

// Puts elements [first, first + count) of DIV in the exchange order of the keys that `write`
// writes of the texts `keyText` gives, packed by `pack` when they all fit. Returns whether two of
// the keys are equal.
template <typename KeyText, typename Pack, typename Write>
bool orderRun(const Parallel &parallel, NodeList &DIV, qsizetype first, qsizetype count,
              KeyText keyText, Pack pack, Write write, Scratch &scratch)
{
    if (count < 2)
        return false;
    if (packKeys(parallel, DIV, first, count, keyText, pack, scratch.packed)) {
        const std::vector<KeyRecord> &packed = scratch.packed;
        return exchangeOrder(
            DIV, first, count,
            [&packed](qsizetype a, qsizetype b) {
                const KeyRecord &x = packed[size_t(a)];
                const KeyRecord &y = packed[size_t(b)];
                return x.head != y.head ? x.head < y.head : x.size < y.size;
            },
            [&]() -> const std::vector<qsizetype> & {
                return scratch.sort.order(parallel, packed);
            },
            scratch.order);
    }
    scratch.keys.build(parallel, DIV, first, count, keyText, write);
    const SortKeys &keys = scratch.keys.keys();
    return exchangeOrder(
        DIV, first, count,
        [&keys](qsizetype a, qsizetype b) { return keyLess(keys[size_t(a)], keys[size_t(b)]); },
        [&]() -> const std::vector<qsizetype> & { return scratch.sort.order(parallel, keys); },
        scratch.order);
}

QStringView referenceText(const ElementView &element)
{
    return element.reference;
}

bool hasMalformed(const NodeList &DIV)
{
    return std::any_of(DIV.begin(), DIV.end(),
                       [](const ElementView element) { return element.malformed; });
}

void malformedMessage(Display &display)
{
    display.message(QStringLiteral("NETの要素書式にエラーがあります修正して再度出力ください"));
}

// Returns whether two references have equal keys: only then can two elements share a reference,
// and their pins need ordering.
bool orderByReference(const Parallel &parallel, NodeList &DIV, Scratch &scratch)
{
    return orderRun(parallel, DIV, 0, DIV.size(), referenceText, packLabelKey, writeLabelKey,
                    scratch);
}

bool sortByReference(Display &display, const Parallel &parallel, NodeList &DIV, Scratch &scratch)
{
    if (hasMalformed(DIV)) {
        malformedMessage(display);
        return false;
    }
    orderByReference(parallel, DIV, scratch);
    return true;
}

// Whether two references are the same text: most are a few code units long, too short to pay
// for the library's call.
bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k) {
        if (a[k] != b[k])
            return false;
    }
    return true;
}

void sortRun(const Parallel &parallel, qsizetype START, qsizetype LAST_P, NodeList &DIV,
             Scratch &scratch)
{
    orderRun(parallel, DIV, START, LAST_P - START + 1, pinSortText, packFourDigitForm,
             writeFourDigitForm, scratch);
}

// Orders the pins of each run of equal references among elements [from, to), which start and
// end runs.
void sortPinsIn(const Parallel &parallel, NodeList &DIV, qsizetype from, qsizetype to,
                Scratch &scratch)
{
    if (to - from < 2)
        return;
    qsizetype start = from;
    qsizetype last = from;
    for (qsizetype i = from; i < to - 1; ++i) {
        // Not past the range: another thread may be ordering the elements after it.
        if (i + 8 < to)
            DIV.prefetchElement(i + 8);
        if (!sameText(DIV[i].reference, DIV[i + 1].reference)) {
            if (start != last)
                sortRun(parallel, start, last, DIV, scratch);
            start = i + 1;
        }
        last = i + 1;
    }
    if (start != last)
        sortRun(parallel, start, last, DIV, scratch);
}

// Runs apart are ordered apart, so a ground net's runs are ordered in shares side by side, each
// share starting where a run does.
void sortPins(const Parallel &parallel, NodeList &DIV, Scratch &scratch)
{
    if (DIV.size() < parallel.sizes().entries) {
        sortPinsIn(parallel, DIV, 0, DIV.size(), scratch);
        return;
    }
    // The shares write to one table of places: a table still shared with a copy of the list
    // would otherwise be copied by every share at once.
    DIV.ownEntries();
    std::vector<qsizetype> starts = parallel.entryShares(DIV.size());
    for (size_t t = 1; t + 1 < starts.size(); ++t) {
        qsizetype &at = starts[t];
        at = std::max(at, starts[t - 1]);
        while (at < DIV.size() && at > 0 && sameText(DIV[at].reference, DIV[at - 1].reference))
            ++at;
    }
    parallel.forEachShare(starts, [&](size_t t) {
        Scratch own;
        sortPinsIn(parallel, DIV, starts[t], starts[t + 1], t == 0 ? scratch : own);
    });
}

// The net shares of a large board with each ground net (of the entry share size) taken out as a
// share of its own: its ordering is shared out itself, and it would hold up the rest of its
// share. A small board stays one share.
std::vector<qsizetype> groundNetsApart(const Parallel &parallel, const NET_REC *nets, qsizetype n)
{
    const std::vector<qsizetype> starts = parallel.netShares(n);
    if (starts.size() == 2)
        return starts;
    std::vector<qsizetype> split{0};
    for (size_t t = 0; t + 1 < starts.size(); ++t) {
        for (qsizetype i = starts[t]; i < starts[t + 1]; ++i) {
            if (nets[i].NODE_LIST.size() < parallel.sizes().entries)
                continue;
            if (split.back() != i)
                split.push_back(i);
            split.push_back(i + 1);
        }
        if (split.back() != starts[t + 1])
            split.push_back(starts[t + 1]);
    }
    return split;
}

} // namespace

QStringView pinSortText(const ElementView &element)
{
    // Pins are short: a plain loop beats the library's search.
    const QStringView pin = element.pin;
    for (qsizetype k = 0; k < pin.size(); ++k) {
        if (pin[k] == u'-')
            return pin.first(k);
    }
    return pin;
}

StageResult YOUSO1(Display &display, const Parallel &parallel, NetTable &JOINED_NETS)
{
    // Nets are ordered each on its own, by reference and then by pin while the net is still in
    // the cache, so on a large board threads order the shares while this one shows the counts
    // of every net in turn, each share's once it is done; a ground net,
    // whose ordering has threads of its own, is a share by itself. Each share stops at its
    // first malformed net; the run stops at the first of all (nets after it may be ordered by
    // then; nothing reads them).
    const qsizetype n = JOINED_NETS.size();
    NET_REC *const nets = JOINED_NETS.data();
    const std::vector<qsizetype> starts = groundNetsApart(parallel, nets, n);
    const bool here = starts.size() == 2;
    const size_t shares = starts.size() - 1;
    PerShare<qsizetype> stops(shares);
    Tasks ordering(parallel.workers());
    for (size_t t = 0; t < shares && !here; ++t) {
        ordering.start([&parallel, nets, stop = &stops[t], from = starts[t], to = starts[t + 1]] {
            Scratch scratch;
            *stop = to;
            for (qsizetype i = from; i < to; ++i) {
                if ((i - from) % WARM_NETS == 0)
                    warmNets(nets, i, std::min(to, i + WARM_NETS));
                if (hasMalformed(nets[i].NODE_LIST)) {
                    *stop = i;
                    return;
                }
                if (orderByReference(parallel, nets[i].NODE_LIST, scratch))
                    sortPins(parallel, nets[i].NODE_LIST, scratch);
            }
        });
    }
    Scratch scratch;
    qint64 nodes = 0;
    for (size_t t = 0; t < shares; ++t) {
        if (!here)
            ordering.wait(qsizetype(t));
        const qsizetype stop = here ? n : stops[t];
        for (qsizetype i = starts[t]; i < starts[t + 1]; ++i) {
            if (here && i % WARM_NETS == 0)
                warmNets(nets, i, std::min(n, i + WARM_NETS));
            nodes += nets[i].NODE_LIST.size();
            display.showNodesRead(nodes);
            display.showStep(Step::ElementOrder, i, n);
            display.pump();
            if (here ? !sortByReference(display, parallel, nets[i].NODE_LIST, scratch)
                     : i == stop) {
                if (!here)
                    malformedMessage(display);
                return StageResult::Err;
            }
            if (here)
                sortPins(parallel, nets[i].NODE_LIST, scratch);
        }
    }
    return StageResult::Ok;
}

StageResult SORT_YOUSO(Display &display, const Parallel &parallel, NodeList &DIV)
{
    Scratch scratch;
    return sortByReference(display, parallel, DIV, scratch) ? StageResult::Ok : StageResult::Err;
}

void SORT_PINBAN(const Parallel &parallel, NodeList &DIV)
{
    Scratch scratch;
    sortPins(parallel, DIV, scratch);
}

void SWAP5(const Parallel &parallel, qsizetype START, qsizetype LAST_P, NodeList &DIV)
{
    Scratch scratch;
    sortRun(parallel, START, LAST_P, DIV, scratch);
}

} // namespace netconv
