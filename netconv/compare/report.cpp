#include "netconv/compare/comparison.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace netconv
{

namespace
{

QString pinText(const QString &reference, const QString &pin)
{
    return reference + u'-' + pin;
}

// A group of lines under its heading and count; nothing for an empty group.
void addGroup(QStringList &lines, const QString &heading, const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    lines.append(QStringLiteral("%1 %2:").arg(heading).arg(entries.size()));
    for (const QString &entry : entries)
        lines.append(QStringLiteral("  ") + entry);
}

template <typename List, typename Line> QStringList linesOf(const List &list, Line line)
{
    QStringList lines;
    for (const auto &entry : list)
        lines.append(line(entry));
    return lines;
}

QString sideName(int side)
{
    return side == SideA ? QStringLiteral("A") : QStringLiteral("B");
}

} // namespace

QStringList comparisonReport(const NetlistComparison &c, const QString &nameA, const QString &nameB,
                             bool ignoreNames)
{
    QStringList lines = {QStringLiteral("A: ") + nameA, QStringLiteral("B: ") + nameB};
    if (!ignoreNames)
        addGroup(lines, QStringLiteral("名前が変わったネット"),
                 linesOf(c.renamed, [](const NetRename &r) {
                     return QStringLiteral("%1 → %2").arg(r.from, r.to);
                 }));
    const auto pinLine = [](const ComparedPin &p) {
        return QStringLiteral("%1: %2").arg(p.net, pinText(p.reference, p.pin));
    };
    addGroup(lines, QStringLiteral("B で増えたピン"), linesOf(c.added, pinLine));
    addGroup(lines, QStringLiteral("B でなくなったピン"), linesOf(c.removed, pinLine));
    addGroup(
        lines, QStringLiteral("ほかのネットに移ったピン"), linesOf(c.moved, [](const PinMove &m) {
            return QStringLiteral("%1: %2 → %3").arg(pinText(m.reference, m.pin), m.from, m.to);
        }));
    addGroup(lines, QStringLiteral("分かれたネット"), linesOf(c.splits, [](const NetSplit &s) {
                 return QStringLiteral("%1 → %2").arg(s.net, s.into.join(QStringLiteral(", ")));
             }));
    addGroup(lines, QStringLiteral("ひとつになったネット（ショート）"),
             linesOf(c.merges, [](const NetMerge &m) {
                 return QStringLiteral("%1 → %2: ショートしています")
                     .arg(m.nets.join(QStringLiteral(" + ")), m.into);
             }));
    for (int side : {SideA, SideB}) {
        addGroup(lines, sideName(side) + QStringLiteral(" にだけあるネット"),
                 linesOf(c.netsOnly[size_t(side)], [](const OneSidedNet &n) {
                     return n.pins.isEmpty()
                                ? n.net
                                : QStringLiteral("%1: %2").arg(n.net, n.pins.join(u','));
                 }));
    }
    for (int side : {SideA, SideB}) {
        addGroup(lines, sideName(side) + QStringLiteral(" にだけある部品"),
                 linesOf(c.referencesOnly[size_t(side)], [](const OneSidedReference &r) {
                     return QStringLiteral("%1（%2 ピン）").arg(r.reference).arg(r.pins);
                 }));
    }

    const std::pair<QString, qsizetype> counts[] = {
        {QStringLiteral("名前"), ignoreNames ? 0 : c.renamed.size()},
        {QStringLiteral("増えたピン"), c.added.size()},
        {QStringLiteral("なくなったピン"), c.removed.size()},
        {QStringLiteral("移ったピン"), c.moved.size()},
        {QStringLiteral("分かれたネット"), c.splits.size()},
        {QStringLiteral("ショート"), c.merges.size()},
        {QStringLiteral("片方にだけあるネット"), c.netsOnly[0].size() + c.netsOnly[1].size()},
        {QStringLiteral("片方にだけある部品"),
         c.referencesOnly[0].size() + c.referencesOnly[1].size()},
    };
    QStringList found;
    for (const auto &[what, count] : counts)
        if (count > 0)
            found.append(QStringLiteral("%1 %2").arg(what).arg(count));
    QString summary = QStringLiteral("ネット %1 と %2、ピン %3 と %4 を比べました: ")
                          .arg(c.nets[0])
                          .arg(c.nets[1])
                          .arg(c.pins[0])
                          .arg(c.pins[1]);
    summary += found.isEmpty() ? QStringLiteral("違いはありません")
                               : QStringLiteral("違いは ") + found.join(QStringLiteral("、"));
    if (ignoreNames && !c.renamed.isEmpty())
        summary +=
            QStringLiteral("（名前だけ違うネット %1 は同じとみなしました）").arg(c.renamed.size());
    lines.append(summary);
    return lines;
}

QJsonObject comparisonJson(const NetlistComparison &c, bool ignoreNames)
{
    const auto pins = [](const QList<ComparedPin> &list) {
        QJsonArray array;
        for (const ComparedPin &p : list)
            array.append(
                QJsonObject{{u"net"_s, p.net}, {u"reference"_s, p.reference}, {u"pin"_s, p.pin}});
        return array;
    };
    QJsonArray renamed;
    for (const NetRename &r : c.renamed)
        renamed.append(QJsonObject{{u"from"_s, r.from}, {u"to"_s, r.to}});
    QJsonArray moved;
    for (const PinMove &m : c.moved)
        moved.append(QJsonObject{{u"reference"_s, m.reference},
                                 {u"pin"_s, m.pin},
                                 {u"from"_s, m.from},
                                 {u"to"_s, m.to}});
    QJsonArray splits;
    for (const NetSplit &s : c.splits)
        splits.append(
            QJsonObject{{u"net"_s, s.net}, {u"into"_s, QJsonArray::fromStringList(s.into)}});
    QJsonArray merges;
    for (const NetMerge &m : c.merges)
        merges.append(
            QJsonObject{{u"nets"_s, QJsonArray::fromStringList(m.nets)}, {u"into"_s, m.into}});
    std::array<QJsonArray, 2> nets;
    std::array<QJsonArray, 2> references;
    for (int side : {SideA, SideB}) {
        for (const OneSidedNet &n : c.netsOnly[size_t(side)])
            nets[size_t(side)].append(
                QJsonObject{{u"net"_s, n.net}, {u"pins"_s, QJsonArray::fromStringList(n.pins)}});
        for (const OneSidedReference &r : c.referencesOnly[size_t(side)])
            references[size_t(side)].append(
                QJsonObject{{u"reference"_s, r.reference}, {u"pins"_s, r.pins}});
    }
    return {
        {u"equal"_s, c.same(ignoreNames)},
        {u"ignore_names"_s, ignoreNames},
        {u"nets"_s, QJsonArray{c.nets[0], c.nets[1]}},
        {u"pins"_s, QJsonArray{c.pins[0], c.pins[1]}},
        {u"renamed"_s, renamed},
        {u"pins_added"_s, pins(c.added)},
        {u"pins_removed"_s, pins(c.removed)},
        {u"pins_moved"_s, moved},
        {u"splits"_s, splits},
        {u"merges"_s, merges},
        {u"nets_only_in_a"_s, nets[0]},
        {u"nets_only_in_b"_s, nets[1]},
        {u"references_only_in_a"_s, references[0]},
        {u"references_only_in_b"_s, references[1]},
    };
}

} // namespace netconv
