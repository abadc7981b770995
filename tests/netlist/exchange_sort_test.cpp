#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/keys.h"
#include "support/test_parallel.h"

#include <gtest/gtest.h>
#include <numeric>
#include <random>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

namespace
{

// The exchange sort written out literally, on texts; the reference for the product's sort.
std::vector<qsizetype> literalExchangeSort(QList<QString> keys)
{
    std::vector<qsizetype> order(size_t(keys.size()));
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = qsizetype(k);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        for (qsizetype j = i + 1; j < keys.size(); ++j) {
            if (keyLess(keys[j], keys[i])) {
                std::swap(keys[i], keys[j]);
                std::swap(order[size_t(i)], order[size_t(j)]);
            }
        }
    }
    return order;
}

QList<QString> randomKeys(std::mt19937 &rng, int n, const QStringList &alphabet)
{
    QList<QString> keys;
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    for (int i = 0; i < n; ++i)
        keys.append(alphabet[pick(rng)]);
    return keys;
}

SortKeys views(const QList<QString> &keys)
{
    return SortKeys(keys.begin(), keys.end());
}

// The same keys as bytes, each after a gap of a byte, so that a head read past a key's end
// meets bytes of no key.
ByteKeys bytes(const QList<QString> &keys)
{
    qsizetype room = BYTE_KEY_PADDING;
    for (const QString &key : keys)
        room += 3 * key.size() + 1;
    ByteKeys out;
    out.bytes = QByteArray(room, '\xEE');
    char *to = out.bytes.data();
    for (const QString &key : keys) {
        char *const end = writeKeyBytes(key, ++to);
        out.spans.push_back({quint32(to - out.bytes.constData()), quint32(end - to)});
        to = end;
    }
    return out;
}

} // namespace

TEST(ExchangeSort, LeavesTheOrderOfTheLiteralLoopOnEqualKeys)
{
    // Label keys of N1/N01, U1/U01, pins 2/02 and empty texts: many equal keys.
    QStringList words = {QStringLiteral("N1"),
                         QStringLiteral("N01"),
                         QStringLiteral("N2"),
                         QStringLiteral("U1"),
                         QStringLiteral("U01"),
                         QStringLiteral("GND"),
                         QString(),
                         QStringLiteral("2"),
                         QStringLiteral("02"),
                         QStringLiteral("N10"),
                         QStringLiteral("10"),
                         QStringLiteral("A")};
    QStringList alphabet;
    for (const QString &w : words)
        alphabet.append(labelKey(w));
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        const int n = round % 40 + (round > 300 ? 200 : 0);
        const QList<QString> keys = randomKeys(rng, n, alphabet.mid(0, 2 + round % 11));
        ASSERT_EQ(exchangeSortOrder(testParallel(), views(keys)), literalExchangeSort(keys))
            << "round " << round;
        ASSERT_EQ(exchangeSortOrder(oneThread(), views(keys)), literalExchangeSort(keys))
            << "round " << round;
        ASSERT_EQ(exchangeSortOrder(testParallel(), bytes(keys)), literalExchangeSort(keys))
            << "round " << round;
    }
    // Long inputs with few and with many distinct keys, where equal entries are passed by many
    // smaller ones.
    for (int distinct : {2, 3, 7, 60, 900}) {
        QStringList many;
        for (int k = 0; k < distinct; ++k)
            many.append(QStringLiteral("K%1").arg(k, 4, 10, QChar(u'0')));
        const QList<QString> keys = randomKeys(rng, 2500, many);
        ASSERT_EQ(exchangeSortOrder(testParallel(), views(keys)), literalExchangeSort(keys))
            << distinct << " keys";
    }
}

TEST(ExchangeSort, KeysAlikeInTheirFirstCodeUnits)
{
    // Keys that end within, at or after four and eight code units, zeros and the highest code
    // units among them, keys that differ only after the fourth or the eighth, and long keys that
    // share all but their ends (as hierarchical names do); as bytes, code units of two and three
    // bytes across the eighth byte.
    const QString stem = u"/power_3/"_s.repeated(9);
    const QStringList alphabet = {QString(),
                                  u"A"_s,
                                  u"A\0"_s,
                                  u"A\0B"_s,
                                  u"ABCD"_s,
                                  u"ABCDE"_s,
                                  u"ABCDD"_s,
                                  u"ABCC\uFFFF"_s,
                                  u"\uFFFF"_s,
                                  u"\u8000x"_s,
                                  u"\u7FFFx"_s,
                                  u"ABCD\u0001"_s,
                                  u"ABCDEFGH"_s,
                                  u"ABCDEFGH\0"_s,
                                  u"ABCDEFGHI"_s,
                                  u"ABCDEFGG\uFFFF"_s,
                                  u"ABCDEFG\u00E9"_s,
                                  u"ABCDEFG\u00E8Z"_s,
                                  u"ABCDEF\u4E00"_s,
                                  u"ABCDEF\u4E01"_s,
                                  stem + u"A"_s,
                                  stem + u"B"_s,
                                  stem,
                                  stem + u"\0"_s,
                                  stem.left(64) + u"Z"_s};
    std::mt19937 rng(99);
    for (int round = 0; round < 60; ++round) {
        const QList<QString> keys = randomKeys(rng, 30 + round * 5, alphabet);
        const std::vector<qsizetype> expected = literalExchangeSort(keys);
        ASSERT_EQ(exchangeSortOrder(testParallel(), views(keys)), expected) << "round " << round;
        ASSERT_EQ(exchangeSortOrder(testParallel(), bytes(keys)), expected) << "round " << round;
    }
}

// Large key sets are sorted in buckets on several threads: keys still come out in key order,
// equal ones by index, with every run of equal keys noted, whether the keys spread over the
// buckets, share their first eight code units (so that one bucket takes them all) or are all
// equal.
TEST(ExchangeSort, SortsLargeKeySets)
{
    const QString stem = u"Net-(U12-Pad"_s;
    std::mt19937 rng(5);
    QList<QString> spread, sharedStart, equal;
    for (int i = 0; i < 90000; ++i) {
        const int v = int(rng() % 40000);
        spread.append(v % 5 == 0 ? u"N%1"_s.arg(v)
                                 : u"%1\0%2"_s.arg(QChar(char16_t(v % 9000 + 1))).arg(v % 7));
        sharedStart.append(stem + QString::number(v % 3000) + (v % 4 ? u")"_s : QString()));
        equal.append(u"GND"_s);
    }
    spread.append(QString());
    spread.append(u"\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF"_s);
    for (const QList<QString> *keys : {&spread, &sharedStart, &equal}) {
        QList<QString> distinct = *keys;
        std::sort(distinct.begin(), distinct.end(), keyLess);
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        std::vector<qsizetype> rank;
        for (const QString &key : *keys)
            rank.push_back(std::lower_bound(distinct.begin(), distinct.end(), key, keyLess) -
                           distinct.begin());
        std::vector<qsizetype> byKey(rank.size());
        std::iota(byKey.begin(), byKey.end(), 0);
        std::stable_sort(byKey.begin(), byKey.end(),
                         [&](qsizetype a, qsizetype b) { return rank[a] < rank[b]; });
        std::vector<std::pair<qsizetype, qsizetype>> groups;
        for (size_t start = 0, k = 1; k <= byKey.size(); ++k) {
            if (k == byKey.size() || rank[size_t(byKey[k])] != rank[size_t(byKey[start])]) {
                if (k - start > 1)
                    groups.emplace_back(qsizetype(start), qsizetype(k));
                start = k;
            }
        }
        ExchangeSort sort;
        const KeyGroups &sorted = sort.sortKeys(testParallel(), views(*keys));
        EXPECT_EQ(sorted.byKey, byKey);
        EXPECT_EQ(sorted.groups, groups);
        const KeyGroups &sortedBytes = sort.sortKeys(testParallel(), bytes(*keys));
        EXPECT_EQ(sortedBytes.byKey, byKey);
        EXPECT_EQ(sortedBytes.groups, groups);
    }
}

TEST(ExchangeSort, ShapedInputs)
{
    // Shapes that make the sort exchange rarely, at most positions, or both in turn; and the
    // shapes where a group of equal keys is passed by more smaller entries between two of its
    // own than it has entries: keys dealt round-robin, as the references of a giant net that
    // visits its parts in turn, and equal keys interleaved with runs of distinct smaller ones.
    QList<QString> ascending, descending, equal, sawtooth, blocks, roundRobin, roundRobinDown,
        interleaved;
    std::mt19937 rng(7);
    for (int i = 0; i < 1500; ++i) {
        const auto key = [](int v) { return QStringLiteral("K%1").arg(v, 5, 10, QChar(u'0')); };
        ascending.append(key(i));
        descending.prepend(key(i / 3));
        equal.append(QStringLiteral("same"));
        sawtooth.append(key((i % 97) * (i % 2 ? 1 : -1) + 100));
        blocks.append(i < 700 ? key(1500 - i) : key(int(rng() % 50)));
        roundRobin.append(key(i % 39));
        roundRobinDown.append(key(38 - i % 39));
        interleaved.append(i % 2 ? key(99999) : key(i % 7 == 0 ? 99999 : i));
    }
    for (const QList<QString> &keys :
         {ascending, descending, equal, sawtooth, blocks, roundRobin, roundRobinDown, interleaved,
          QList<QString>(), QList<QString>{u"x"_s}}) {
        const std::vector<qsizetype> expected = literalExchangeSort(keys);
        // The groups are ordered in blocks of whole groups, some blocks holding none.
        for (qsizetype groupBlocks : {0, 1, 2, 5, 16})
            EXPECT_EQ(exchangeSortOrder(testParallel(), views(keys), {}, 1, groupBlocks), expected)
                << groupBlocks;
        EXPECT_EQ(exchangeSortOrder(testParallel(), bytes(keys)), expected);
    }
}

// A large key set has its groups ordered in blocks on several threads; too large for the literal
// loop, so one block, which the tests above hold to it, is the reference.
TEST(ExchangeSort, LargeKeySetsInBlocks)
{
    std::mt19937 rng(11);
    QList<QString> mixed, giantGroup;
    for (int i = 0; i < 120000; ++i) {
        const int v = int(rng() % 30000);
        mixed.append(QStringLiteral("U%1").arg(v % 3 ? v : v % 50));
        giantGroup.append(i % 5 ? u"GND"_s : QStringLiteral("R%1").arg(v));
    }
    for (const QList<QString> *keys : {&mixed, &giantGroup}) {
        const std::vector<qsizetype> one =
            exchangeSortOrder(testParallel(), views(*keys), {}, 1, 1);
        EXPECT_EQ(exchangeSortOrder(testParallel(), views(*keys)), one);
        EXPECT_EQ(exchangeSortOrder(testParallel(), views(*keys), {}, 1, 7), one);
    }
}

TEST(ExchangeSort, ProgressHookRunsBeforeEveryStepthPass)
{
    QList<QString> keys;
    for (int i = 0; i < 45; ++i)
        keys.append(QString::number(45 - i));
    std::vector<qsizetype> passes;
    exchangeSortOrder(
        testParallel(), views(keys), [&](qsizetype i) { passes.push_back(i); }, 20);
    EXPECT_EQ(passes, (std::vector<qsizetype>{0, 20, 40}));
}

TEST(ExchangeSort, ApplyOrderMovesItems)
{
    // Records N1(U1-1), N1(U2-1), GND(U3-1) end as GND, N1(U2-1), N1(U1-1).
    QList<QString> keys = {labelKey(QStringLiteral("N1")), labelKey(QStringLiteral("N1")),
                           labelKey(QStringLiteral("GND"))};
    QStringList items = {QStringLiteral("U1-1"), QStringLiteral("U2-1"), QStringLiteral("U3-1")};
    applyOrder(items, exchangeSortOrder(testParallel(), views(keys)));
    EXPECT_EQ(items, (QStringList{QStringLiteral("U3-1"), QStringLiteral("U2-1"),
                                  QStringLiteral("U1-1")}));

    // Permutations of one long cycle, of cycles of two around a middle that stays, and of
    // cycles of three between blocks that stay: every item lands where the permutation says.
    const struct {
        int n;
        int (*place)(int);
    } permutations[] = {
        {20000, [](int k) { return (k * 7919 + 13) % 20000; }},
        {19999, [](int k) { return 19998 - k; }},
        {19998, [](int k) { return k / 3 % 4 == 0 ? k : k / 3 * 3 + (k + 1) % 3; }},
    };
    for (const auto &p : permutations) {
        QStringList many;
        std::vector<qsizetype> order;
        for (int k = 0; k < p.n; ++k) {
            many.append(QString::number(k));
            order.push_back(p.place(k));
        }
        applyOrder(many, order);
        ASSERT_EQ(many.size(), p.n);
        for (int k = 0; k < p.n; ++k)
            ASSERT_EQ(many[k], QString::number(order[size_t(k)])) << p.n << " " << k;
    }
}
