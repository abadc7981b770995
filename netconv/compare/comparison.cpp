#include "netconv/compare/comparison.h"

#include "netconv/netlist/elements.h"
#include "netconv/netlist/keys.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace netconv
{

bool NetlistComparison::same(bool ignoreNames) const
{
    return (ignoreNames || renamed.isEmpty()) && added.isEmpty() && removed.isEmpty() &&
           moved.isEmpty() && splits.isEmpty() && merges.isEmpty() && netsOnly[0].isEmpty() &&
           netsOnly[1].isEmpty() && referencesOnly[0].isEmpty() && referencesOnly[1].isEmpty();
}

namespace
{

// One listing of a pin: its hash, and where it stands.
struct Entry {
    quint64 hash;
    quint32 net;
    quint32 element;

    friend bool operator<(const Entry &x, const Entry &y)
    {
        return std::tie(x.hash, x.net, x.element) < std::tie(y.hash, y.net, y.element);
    }
};

// A pin listed on both sides: its nets and its places there.
struct Pair {
    quint32 a;
    quint32 b;
    quint32 elementA;
    quint32 elementB;
};

struct Place {
    quint32 net;
    quint32 element;
};

constexpr size_t BUCKETS = 256;
constexpr qsizetype NONE = -1;

quint64 pinHash(const ElementView &e)
{
    // Mixed so that the top bits, which pick the bucket, depend on every bit of both texts.
    quint64 h = qHash(e.pin, qHash(e.reference, size_t(0x243F6A8885A308D3u)));
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15u;
    return h ^ (h >> 29);
}

size_t bucketOf(quint64 hash)
{
    return size_t(hash >> 56);
}

// Where the buckets' work is shared among threads: one share below the entry share size.
std::vector<qsizetype> bucketShares(const Parallel &parallel, qsizetype entries)
{
    const qsizetype count = entries < parallel.sizes().entries ? 1 : MAX_SHARES;
    std::vector<qsizetype> starts;
    for (qsizetype t = 0; t <= count; ++t)
        starts.push_back(qsizetype(BUCKETS) * t / count);
    return starts;
}

// Every listing of a pin of `nets`, in buckets by the top bits of their hashes, sorted by hash
// and then by place, so that a pin's listings follow one another in the order of their nets.
struct SortedListings {
    std::vector<Entry> entries;
    std::vector<qsizetype> bucketStarts; // BUCKETS + 1
};

SortedListings sortedListings(const Parallel &parallel, const NetTable &nets)
{
    const std::vector<qsizetype> starts = parallel.netShares(nets.size());
    const size_t shares = starts.size() - 1;
    PerShare<std::array<qsizetype, BUCKETS>> counts(shares);
    PerShare<std::vector<Entry>> made(shares);
    parallel.forEachShare(starts, [&](size_t t) {
        counts[t].fill(0);
        for (qsizetype n = starts[t]; n < starts[t + 1]; ++n) {
            const NodeList &nodes = nets[n].NODE_LIST;
            for (qsizetype i = 0; i < nodes.size(); ++i) {
                const Entry e{pinHash(nodes[i]), quint32(n), quint32(i)};
                made[t].push_back(e);
                ++counts[t][bucketOf(e.hash)];
            }
        }
    });
    SortedListings sorted;
    sorted.bucketStarts = bucketPlaces(counts);
    sorted.entries.resize(size_t(sorted.bucketStarts[BUCKETS]));
    parallel.forEachShare(starts, [&](size_t t) {
        for (const Entry &e : made[t])
            sorted.entries[size_t(counts[t][bucketOf(e.hash)]++)] = e;
        made[t] = {};
    });
    const std::vector<qsizetype> buckets = bucketShares(parallel, qsizetype(sorted.entries.size()));
    parallel.forEachShare(buckets, [&](size_t t) {
        for (qsizetype b = buckets[t]; b < buckets[t + 1]; ++b)
            std::sort(sorted.entries.begin() + sorted.bucketStarts[size_t(b)],
                      sorted.entries.begin() + sorted.bucketStarts[size_t(b) + 1]);
    });
    return sorted;
}

// The pins of both sides matched: listings of one pin pair up in the order of their nets, what
// is left over is found on one side only.
struct Matched {
    std::vector<Pair> pairs;
    std::array<std::vector<Place>, 2> only;
};

// Matches the listings [i, iEnd) of A with [j, jEnd) of B, which share one hash. Almost always
// they are one pin; a hash shared by different pins is matched pin by pin.
void matchRun(const NetTable &a, const NetTable &b, const Entry *i, const Entry *iEnd,
              const Entry *j, const Entry *jEnd, Matched &out)
{
    const auto pinOf = [](const NetTable &nets, const Entry &e) {
        return nets[e.net].NODE_LIST[e.element];
    };
    const ElementView first = i != iEnd ? pinOf(a, *i) : pinOf(b, *j);
    const bool onePin =
        std::all_of(i, iEnd, [&](const Entry &e) { return pinOf(a, e) == first; }) &&
        std::all_of(j, jEnd, [&](const Entry &e) { return pinOf(b, e) == first; });
    if (onePin) {
        // A pin listed in several nets pairs first with the listings in nets of the same name.
        std::vector<const Entry *> left;
        std::vector<const Entry *> right;
        for (const Entry *e = j; e != jEnd; ++e)
            right.push_back(e);
        for (; i != iEnd; ++i) {
            const auto named =
                iEnd - i > 1 || right.size() > 1
                    ? std::find_if(right.begin(), right.end(),
                                   [&](const Entry *e) {
                                       return a[i->net].NET_LABEL == b[e->net].NET_LABEL;
                                   })
                    : right.end();
            if (named != right.end()) {
                out.pairs.push_back({i->net, (*named)->net, i->element, (*named)->element});
                right.erase(named);
            } else {
                left.push_back(i);
            }
        }
        size_t k = 0;
        for (; k < left.size() && k < right.size(); ++k)
            out.pairs.push_back({left[k]->net, right[k]->net, left[k]->element, right[k]->element});
        for (size_t n = k; n < left.size(); ++n)
            out.only[SideA].push_back({left[n]->net, left[n]->element});
        for (size_t n = k; n < right.size(); ++n)
            out.only[SideB].push_back({right[n]->net, right[n]->element});
        return;
    }
    // Different pins under one hash: grouped by their texts, each group in the order of nets.
    std::map<std::pair<QString, QString>, std::array<std::vector<Entry>, 2>> byPin;
    for (const Entry *e = i; e != iEnd; ++e) {
        const ElementView v = pinOf(a, *e);
        byPin[{v.reference.toString(), v.pin.toString()}][SideA].push_back(*e);
    }
    for (const Entry *e = j; e != jEnd; ++e) {
        const ElementView v = pinOf(b, *e);
        byPin[{v.reference.toString(), v.pin.toString()}][SideB].push_back(*e);
    }
    for (const auto &[pin, sides] : byPin) {
        const std::vector<Entry> &x = sides[SideA];
        const std::vector<Entry> &y = sides[SideB];
        matchRun(a, b, x.data(), x.data() + x.size(), y.data(), y.data() + y.size(), out);
    }
}

Matched matchPins(const Parallel &parallel, const NetTable &a, const NetTable &b)
{
    const SortedListings sa = sortedListings(parallel, a);
    const SortedListings sb = sortedListings(parallel, b);
    const std::vector<qsizetype> buckets =
        bucketShares(parallel, qsizetype(sa.entries.size() + sb.entries.size()));
    PerShare<Matched> shares(buckets.size() - 1);
    parallel.forEachShare(buckets, [&](size_t t) {
        Matched &out = shares[t];
        for (qsizetype bucket = buckets[t]; bucket < buckets[t + 1]; ++bucket) {
            const Entry *i = sa.entries.data() + sa.bucketStarts[size_t(bucket)];
            const Entry *iEnd = sa.entries.data() + sa.bucketStarts[size_t(bucket) + 1];
            const Entry *j = sb.entries.data() + sb.bucketStarts[size_t(bucket)];
            const Entry *jEnd = sb.entries.data() + sb.bucketStarts[size_t(bucket) + 1];
            while (i != iEnd || j != jEnd) {
                const quint64 h = i == iEnd   ? j->hash
                                  : j == jEnd ? i->hash
                                              : qMin(i->hash, j->hash);
                const Entry *i2 = i;
                while (i2 != iEnd && i2->hash == h)
                    ++i2;
                const Entry *j2 = j;
                while (j2 != jEnd && j2->hash == h)
                    ++j2;
                matchRun(a, b, i, i2, j, j2, out);
                i = i2;
                j = j2;
            }
        }
    });
    Matched all = std::move(shares[0]);
    for (size_t t = 1; t < shares.size(); ++t) {
        all.pairs.insert(all.pairs.end(), shares[t].pairs.begin(), shares[t].pairs.end());
        for (int side : {SideA, SideB})
            all.only[size_t(side)].insert(all.only[size_t(side)].end(),
                                          shares[t].only[size_t(side)].begin(),
                                          shares[t].only[size_t(side)].end());
    }
    return all;
}

// The order a conversion gives nets: by label key, then by place.
bool netBefore(const QString &x, const QString &y)
{
    return keyLess(labelKey(x), labelKey(y));
}

// The order a conversion gives the pins of a net: by reference key, then by pin key.
bool pinBefore(const ElementView &x, const ElementView &y)
{
    const QString rx = labelKey(x.reference.toString());
    const QString ry = labelKey(y.reference.toString());
    if (rx != ry)
        return keyLess(rx, ry);
    return keyLess(fourDigitForm(pinSortText(x).toString()),
                   fourDigitForm(pinSortText(y).toString()));
}

bool comparedPinBefore(const ComparedPin &x, const ComparedPin &y)
{
    if (x.net != y.net)
        return netBefore(x.net, y.net);
    return pinBefore(NetElement{x.reference, x.pin}, NetElement{y.reference, y.pin});
}

// Whether the sides list the same nets, names and pins in the same order: a conversion read back,
// or two files read alike, which is then told in one pass.
bool identical(const Parallel &parallel, const NetTable &a, const NetTable &b)
{
    if (a.size() != b.size())
        return false;
    const std::vector<qsizetype> starts = parallel.netShares(a.size());
    return holdsForEach(parallel, qsizetype(starts.size()) - 1, [&](size_t t) {
        for (qsizetype n = starts[t]; n < starts[t + 1]; ++n) {
            if (!(a[n] == b[n]))
                return false;
        }
        return true;
    });
}

qsizetype pinCount(const NetTable &nets)
{
    qsizetype n = 0;
    for (const NET_REC &net : nets)
        n += net.NODE_LIST.size();
    return n;
}

// For each net of one side, the net of the other side it shares most pins with (NONE for a net
// sharing none): more pins first, then the same name, then the earlier net. `pairs` must be
// sorted by this side's net and then the other's.
template <typename Mine, typename Theirs>
void mainPartners(const std::vector<Pair> &pairs, Mine mine, Theirs theirs, const NetTable &own,
                  const NetTable &other, std::vector<qsizetype> &main)
{
    for (size_t k = 0; k < pairs.size();) {
        const quint32 net = mine(pairs[k]);
        qsizetype best = NONE;
        qsizetype bestCount = 0;
        bool bestNamed = false;
        while (k < pairs.size() && mine(pairs[k]) == net) {
            const quint32 partner = theirs(pairs[k]);
            qsizetype count = 0;
            for (; k < pairs.size() && mine(pairs[k]) == net && theirs(pairs[k]) == partner; ++k)
                ++count;
            const bool named = own[net].NET_LABEL == other[partner].NET_LABEL;
            if (count > bestCount || (count == bestCount && named && !bestNamed)) {
                best = partner;
                bestCount = count;
                bestNamed = named;
            }
        }
        main[net] = best;
    }
}

// A listing of an element with its pin's hash, which orders listings cheaply: listings of one
// element sort next to one another, the few of different elements that share a hash by their
// texts.
struct Hashed {
    quint64 hash;
    ElementView element;

    friend bool operator<(const Hashed &x, const Hashed &y)
    {
        if (x.hash != y.hash)
            return x.hash < y.hash;
        return std::tie(x.element.reference, x.element.pin) <
               std::tie(y.element.reference, y.element.pin);
    }
};

// Whether two lists hold the same elements as many times each, none malformed, in any order.
bool sameElements(const NodeList &x, const NodeList &y, std::array<std::vector<Hashed>, 2> &scratch)
{
    if (x.size() != y.size())
        return false;
    const auto malformed = [](const ElementView &e) { return e.malformed; };
    if (x == y)
        return std::none_of(x.begin(), x.end(), malformed);
    if (x.size() <= 32) {
        // A short list is matched element by element, each with an unmatched equal one.
        quint32 matched = 0;
        for (const ElementView e : x) {
            if (e.malformed)
                return false;
            qsizetype j = 0;
            while (j < y.size() && ((matched >> j & 1) || y[j] != e))
                ++j;
            if (j == y.size())
                return false;
            matched |= quint32(1) << j;
        }
        return true;
    }
    const std::array<const NodeList *, 2> lists = {&x, &y};
    for (size_t side : {0, 1}) {
        std::vector<Hashed> &sorted = scratch[side];
        sorted.clear();
        for (const ElementView e : *lists[side]) {
            if (e.malformed)
                return false;
            sorted.push_back({pinHash(e), e});
        }
        std::sort(sorted.begin(), sorted.end());
    }
    return std::equal(scratch[0].begin(), scratch[0].end(), scratch[1].begin(),
                      [](const Hashed &p, const Hashed &q) { return p.element == q.element; });
}

QStringList sortedNames(const std::set<qsizetype> &nets, const NetTable &table)
{
    QStringList names;
    for (qsizetype n : nets)
        names.append(table[n].NET_LABEL);
    std::stable_sort(names.begin(), names.end(), netBefore);
    return names;
}

} // namespace

std::optional<NetlistComparison> sameInAnyOrder(const Parallel &parallel, const NetTable &a,
                                                const NetTable &b)
{
    if (a.size() != b.size())
        return std::nullopt;
    const std::vector<qsizetype> starts = parallel.netShares(a.size());
    const bool same = holdsForEach(parallel, qsizetype(starts.size()) - 1, [&](size_t t) {
        std::array<std::vector<Hashed>, 2> scratch;
        for (qsizetype n = starts[t]; n < starts[t + 1]; ++n) {
            prefetchAhead(a.constData(), n, starts[t + 1]);
            prefetchAhead(b.constData(), n, starts[t + 1]);
            if (a[n].NET_LABEL != b[n].NET_LABEL ||
                !sameElements(a[n].NODE_LIST, b[n].NODE_LIST, scratch))
                return false;
        }
        return true;
    });
    if (!same)
        return std::nullopt;
    NetlistComparison c;
    c.nets = {a.size(), b.size()};
    c.pins = {pinCount(a), pinCount(b)};
    return c;
}

NetlistComparison compareNetlists(const Parallel &parallel, const NetTable &a, const NetTable &b)
{
    NetlistComparison c;
    c.nets = {a.size(), b.size()};
    c.pins = {pinCount(a), pinCount(b)};
    if (identical(parallel, a, b))
        return c;
    const std::array<const NetTable *, 2> tables = {&a, &b};

    Matched matched = matchPins(parallel, a, b);

    // A net whose shared pins all lie in one net of the other side, and that net's in it, is the
    // same net; only the others need a closer look.
    std::array<std::vector<qsizetype>, 2> first = {std::vector<qsizetype>(size_t(a.size()), NONE),
                                                   std::vector<qsizetype>(size_t(b.size()), NONE)};
    std::array<std::vector<char>, 2> several = {std::vector<char>(size_t(a.size()), 0),
                                                std::vector<char>(size_t(b.size()), 0)};
    const auto see = [](std::vector<qsizetype> &firstOf, std::vector<char> &severalOf, quint32 net,
                        quint32 partner) {
        if (firstOf[net] == NONE)
            firstOf[net] = partner;
        else if (firstOf[net] != partner)
            severalOf[net] = 1;
    };
    for (const Pair &p : matched.pairs) {
        see(first[SideA], several[SideA], p.a, p.b);
        see(first[SideB], several[SideB], p.b, p.a);
    }
    std::vector<Pair> mixed;
    for (const Pair &p : matched.pairs)
        if (several[SideA][p.a] || several[SideB][p.b])
            mixed.push_back(p);
    matched.pairs = {};

    std::array<std::vector<qsizetype>, 2> main = first;
    const auto byA = [](const Pair &p) { return p.a; };
    const auto byB = [](const Pair &p) { return p.b; };
    std::sort(mixed.begin(), mixed.end(), [](const Pair &x, const Pair &y) {
        return std::tie(x.a, x.b, x.elementA) < std::tie(y.a, y.b, y.elementA);
    });
    mainPartners(mixed, byA, byB, a, b, main[SideA]);
    std::vector<Pair> mixedByB = mixed;
    std::sort(mixedByB.begin(), mixedByB.end(), [](const Pair &x, const Pair &y) {
        return std::tie(x.b, x.a, x.elementB) < std::tie(y.b, y.a, y.elementB);
    });
    mainPartners(mixedByB, byB, byA, b, a, main[SideB]);
    mixedByB = {};

    // Counterparts: nets that are each other's main partner.
    std::array<std::vector<qsizetype>, 2> counterpart = {
        std::vector<qsizetype>(size_t(a.size()), NONE),
        std::vector<qsizetype>(size_t(b.size()), NONE)};
    for (qsizetype n = 0; n < a.size(); ++n) {
        const qsizetype m = main[SideA][size_t(n)];
        if (m != NONE && main[SideB][size_t(m)] == n) {
            counterpart[SideA][size_t(n)] = m;
            counterpart[SideB][size_t(m)] = n;
        }
    }
    for (qsizetype n = 0; n < a.size(); ++n) {
        const qsizetype m = counterpart[SideA][size_t(n)];
        if (m != NONE && a[n].NET_LABEL != b[m].NET_LABEL)
            c.renamed.append({a[n].NET_LABEL, b[m].NET_LABEL});
    }

    // Shared pins outside counterparts: moved between counterparts, or the links of splits and
    // merges.
    std::map<qsizetype, std::set<qsizetype>> sourcesOf; // net of B -> nets of A it took pins from
    std::map<qsizetype, std::set<qsizetype>> linksOf;   // net of A -> nets of B holding its pins
    for (const Pair &p : mixed) {
        const qsizetype cpA = counterpart[SideA][p.a];
        const qsizetype cpB = counterpart[SideB][p.b];
        if (cpA == qsizetype(p.b))
            continue;
        if (cpA != NONE && cpB != NONE) {
            const ElementView pin = a[p.a].NODE_LIST[p.elementA];
            c.moved.append(
                {pin.reference.toString(), pin.pin.toString(), a[p.a].NET_LABEL, b[p.b].NET_LABEL});
            continue;
        }
        sourcesOf[p.b].insert(p.a);
        linksOf[p.a].insert(p.b);
    }
    mixed = {};
    for (auto &[net, sources] : sourcesOf) {
        if (counterpart[SideB][size_t(net)] != NONE)
            sources.insert(counterpart[SideB][size_t(net)]);
        if (sources.size() > 1)
            c.merges.append({sortedNames(sources, a), b[net].NET_LABEL});
    }
    for (auto &[net, links] : linksOf) {
        // A split leaves at least one net of B made of this net's pins alone.
        const bool piece = std::any_of(links.begin(), links.end(), [&](qsizetype m) {
            return counterpart[SideB][size_t(m)] == NONE && sourcesOf[m].size() == 1;
        });
        if (!piece)
            continue;
        if (counterpart[SideA][size_t(net)] != NONE)
            links.insert(counterpart[SideA][size_t(net)]);
        c.splits.append({a[net].NET_LABEL, sortedNames(links, b)});
    }

    // Nets that share no pin: one net when both sides have one of that name, else one-sided.
    std::array<QHash<QString, qsizetype>, 2> unshared;
    for (int side : {SideA, SideB}) {
        const NetTable &t = *tables[size_t(side)];
        for (qsizetype n = 0; n < t.size(); ++n)
            if (first[size_t(side)][size_t(n)] == NONE)
                unshared[size_t(side)].insert(t[n].NET_LABEL, n);
    }
    std::array<std::vector<char>, 2> alone = {std::vector<char>(size_t(a.size()), 0),
                                              std::vector<char>(size_t(b.size()), 0)};
    for (int side : {SideA, SideB}) {
        const NetTable &t = *tables[size_t(side)];
        for (qsizetype n = 0; n < t.size(); ++n) {
            if (first[size_t(side)][size_t(n)] == NONE &&
                !unshared[size_t(1 - side)].contains(t[n].NET_LABEL))
                alone[size_t(side)][size_t(n)] = 1;
        }
    }

    // Pins of one side only: counted with their reference when the other side lacks it, listed
    // with their net when that net is one-sided, else added or removed.
    for (int side : {SideA, SideB}) {
        const NetTable &own = *tables[size_t(side)];
        const NetTable &other = *tables[size_t(1 - side)];
        QSet<QStringView> references;
        for (const Place &p : matched.only[size_t(side)])
            references.insert(own[p.net].NODE_LIST[p.element].reference);
        QSet<QStringView> found;
        if (!references.isEmpty()) {
            for (const NET_REC &net : other)
                for (const ElementView e : net.NODE_LIST)
                    if (references.contains(e.reference))
                        found.insert(e.reference);
        }
        QHash<QStringView, qsizetype> oneSided;
        QList<ComparedPin> &pins = side == SideA ? c.removed : c.added;
        for (const Place &p : matched.only[size_t(side)]) {
            const ElementView e = own[p.net].NODE_LIST[p.element];
            if (!found.contains(e.reference))
                ++oneSided[e.reference];
            else if (!alone[size_t(side)][p.net])
                pins.append({own[p.net].NET_LABEL, e.reference.toString(), e.pin.toString()});
        }
        for (auto it = oneSided.cbegin(); it != oneSided.cend(); ++it)
            c.referencesOnly[size_t(side)].append({it.key().toString(), it.value()});
        std::sort(c.referencesOnly[size_t(side)].begin(), c.referencesOnly[size_t(side)].end(),
                  [](const OneSidedReference &x, const OneSidedReference &y) {
                      return netBefore(x.reference, y.reference);
                  });
        std::sort(pins.begin(), pins.end(), comparedPinBefore);
        for (qsizetype n = 0; n < own.size(); ++n) {
            if (!alone[size_t(side)][size_t(n)])
                continue;
            std::vector<ElementView> elements(own[n].NODE_LIST.begin(), own[n].NODE_LIST.end());
            std::stable_sort(elements.begin(), elements.end(), pinBefore);
            OneSidedNet net{own[n].NET_LABEL, {}};
            for (const ElementView &e : elements)
                net.pins.append(e.text());
            c.netsOnly[size_t(side)].append(net);
        }
        std::stable_sort(
            c.netsOnly[size_t(side)].begin(), c.netsOnly[size_t(side)].end(),
            [](const OneSidedNet &x, const OneSidedNet &y) { return netBefore(x.net, y.net); });
    }

    std::stable_sort(
        c.renamed.begin(), c.renamed.end(),
        [](const NetRename &x, const NetRename &y) { return netBefore(x.from, y.from); });
    std::stable_sort(c.moved.begin(), c.moved.end(), [](const PinMove &x, const PinMove &y) {
        if (x.from != y.from)
            return netBefore(x.from, y.from);
        return pinBefore(NetElement{x.reference, x.pin}, NetElement{y.reference, y.pin});
    });
    std::stable_sort(c.splits.begin(), c.splits.end(),
                     [](const NetSplit &x, const NetSplit &y) { return netBefore(x.net, y.net); });
    std::stable_sort(c.merges.begin(), c.merges.end(), [](const NetMerge &x, const NetMerge &y) {
        return netBefore(x.into, y.into);
    });
    return c;
}

} // namespace netconv
