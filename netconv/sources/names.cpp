#include "netconv/sources/names.h"

#include "netconv/netlist/cp932.h"
#include "netconv/netlist/netlist.h"
#include "netconv/netlist/ordering.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>

namespace netconv
{

namespace
{

bool carries(const QString &text)
{
    bool ok = false;
    encodeCp932(text, &ok);
    return ok;
}

// One character, or a surrogate pair, at a time.
template <typename F> void forEachCharacter(const QString &text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        f(text.sliced(i, n));
        i += n - 1;
    }
}

// What a reader of the format makes of one kind of name: net names, references or pins.
class Syntax
{
public:
    Syntax(const NameRules &rules, QString breaks, QStringList reserved = {},
           QChar attended = QChar())
        : m_rules(rules), m_breaks(std::move(breaks)), m_reserved(std::move(reserved))
    {
        // The ASCII characters that make a name worth a closer look.
        const auto attend = [&](QChar c) {
            if (c.unicode() < 0x80)
                m_attention[c.unicode()] = true;
        };
        for (const QChar c : std::as_const(m_breaks))
            attend(c);
        attend(u'\r');
        attend(u'\n');
        if (rules.spacesBreak)
            for (const QChar c : QStringView(u"\t\v\f "))
                attend(c);
        for (const QString &word : rules.frameWords)
            if (!word.isEmpty())
                attend(word[0]);
        if (!attended.isNull())
            attend(attended);
        for (const QChar c : rules.leading)
            if (c.unicode() < 0x80)
                m_leading[c.unicode()] = true;
    }

    // Whether the text is written as it stands: most names are plain ASCII that the format
    // carries, seen at a glance; the others are looked at closely.
    bool stays(const QString &text) const { return plain(text) || writable(text) == text; }
    bool stays(QStringView text) const { return plain(text) || stays(text.toString()); }

    QString writable(const QString &text) const
    {
        if (plain(text))
            return text;
        QString out;
        forEachCharacter(m_rules.lookAlikes ? cp932LookAlike(text) : text, [&](const QString &c) {
            out += c.size() == 1 && breaks(c[0]) ? QStringLiteral("_") : c;
        });
        if (!out.isEmpty() && m_rules.leading.contains(out[0]))
            out[0] = u'_';
        for (const QString &word : m_rules.frameWords) {
            // "$NET" read back would vanish; its "$" becomes "_", which can form no new word.
            for (qsizetype at = out.indexOf(word); at >= 0; at = out.indexOf(word, at))
                out[at] = u'_';
        }
        if (!out.isEmpty() && m_reserved.contains(out))
            out[0] = u'_';
        return out;
    }

    // ASCII without a character worth a closer look.
    bool plain(QStringView text) const
    {
        const char16_t *p = text.utf16();
        const char16_t *const end = p + text.size();
        if (p != end && *p < 0x80 && m_leading[*p])
            return false;
        for (; p != end; ++p) {
            if (*p >= 0x80 || m_attention[*p])
                return false;
        }
        return m_reserved.isEmpty() || !m_reserved.contains(text);
    }

private:
    bool breaks(QChar c) const
    {
        return (m_rules.spacesBreak && c.isSpace()) || c == u'\r' || c == u'\n' ||
               m_breaks.contains(c);
    }

    const NameRules &m_rules;
    QString m_breaks;
    QStringList m_reserved;
    std::array<bool, 0x80> m_attention{};
    std::array<bool, 0x80> m_leading{}; // the ASCII ones of rules.leading
};

// Hands out names not yet taken: a base itself, else the base with "_2", "_3" ... appended.
class FreeNames
{
public:
    bool contains(const QString &name) const { return m_taken.contains(name); }
    void take(const QString &name) { m_taken.insert(name); }

    QString next(const QString &base)
    {
        if (!m_taken.contains(base)) {
            m_taken.insert(base);
            return base;
        }
        // Names are taken and never given back, so the numbers a base tried before stay taken:
        // many nets of one name cost one try each.
        int &n = m_next[base];
        n = std::max(n, 2);
        QString name;
        do {
            name = base + u'_' + QString::number(n++);
        } while (m_taken.contains(name));
        m_taken.insert(name);
        return name;
    }

private:
    QSet<QString> m_taken;
    QHash<QString, int> m_next;
};

// Gives every distinct old name one new name: names that need no change keep it, the others
// take their writable form or, when that is taken, a numbered one. Distinct old names never
// share a new name.
class Renamer
{
public:
    void see(const QString &name)
    {
        if (m_index.contains(name))
            return;
        m_index.insert(name, m_order.size());
        m_order.append(name);
    }

    // Names that need no change first, so that a changed one can never take them.
    template <typename Form> void assign(Form form)
    {
        QStringList forms;
        forms.reserve(m_order.size());
        for (const QString &name : std::as_const(m_order))
            forms.append(form(name));
        m_new = QStringList(m_order.size());
        QList<bool> done(m_order.size(), false);
        FreeNames taken;
        for (qsizetype i = 0; i < m_order.size(); ++i) {
            if (forms[i] == m_order[i]) {
                taken.take(m_order[i]);
                m_new[i] = m_order[i];
                done[i] = true;
            }
        }
        for (qsizetype i = 0; i < m_order.size(); ++i)
            if (!done[i])
                m_new[i] = taken.next(forms[i]);
    }

    QString operator()(const QString &name) const
    {
        return m_new.value(m_index.value(name, -1), name);
    }
    const QStringList &order() const { return m_order; }

private:
    QHash<QString, qsizetype> m_index;
    QStringList m_order;
    QStringList m_new;
};

} // namespace

QString loggable(const QString &text)
{
    QString out;
    forEachCharacter(text, [&](const QString &c) {
        if (carries(c))
            out += c;
        else
            out += QStringLiteral("<U+%1>").arg(c.toUcs4().value(0), 4, 16, QChar(u'0')).toUpper();
    });
    return out;
}

namespace
{

QString changeLine(const NameChange &change, bool forLog)
{
    const QString oldText = forLog ? loggable(change.oldText) : change.oldText;
    return QStringLiteral("%1 「%2」→「%3」").arg(change.what, oldText, change.newText);
}

QStringList changeLines(const QList<NameChange> &changes, bool forLog)
{
    QStringList lines;
    for (const NameChange &change : changes)
        lines.append(changeLine(change, forLog));
    return lines;
}

QString ambiguousHeading(const NameRules &rules)
{
    return QStringLiteral("出力形式 %1 ではピン区切り「%2」を含む部品番号を読み分けられません")
        .arg(rules.formatName)
        .arg(rules.pinMark);
}

} // namespace

QString cp932LookAlike(const QString &text)
{
    // ASCII is CP932 as it stands; the test spares most names the codec.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }) ||
        carries(text))
        return text;
    QString out;
    forEachCharacter(text, [&](const QString &c) {
        if (carries(c)) {
            out += c;
            return;
        }
        const QString compatible = c.normalized(QString::NormalizationForm_KC);
        out += compatible != c && !compatible.isEmpty() && carries(compatible)
                   ? compatible
                   : QStringLiteral("_");
    });
    return out;
}

namespace
{

// Whether no two nets share a name: the names hashed in shares and placed in buckets by their
// hashes, each bucket sorted, and the names of equal hashes compared.
bool namesDistinct(const Parallel &parallel, const NetTable &nets)
{
    constexpr size_t Buckets = 256;
    const auto bucketOf = [](size_t hash) { return hash >> (8 * sizeof(size_t) - 8); };
    const std::vector<qsizetype> starts = parallel.netShares(nets.size());
    const size_t shares = starts.size() - 1;
    std::vector<size_t> hashes(size_t(nets.size()));
    PerShare<std::array<qsizetype, Buckets>> counts(shares);
    parallel.forEachShare(starts, [&](size_t t) {
        for (qsizetype n = starts[t]; n < starts[t + 1]; ++n) {
            hashes[size_t(n)] = qHash(QStringView(nets[n].NET_LABEL));
            ++counts[t][bucketOf(hashes[size_t(n)])];
        }
    });
    const std::vector<qsizetype> bucketStarts = bucketPlaces(counts);
    std::vector<std::pair<size_t, qsizetype>> placed(size_t(nets.size()));
    parallel.forEachShare(starts, [&](size_t t) {
        for (qsizetype n = starts[t]; n < starts[t + 1]; ++n) {
            const size_t hash = hashes[size_t(n)];
            placed[size_t(counts[t][bucketOf(hash)]++)] = {hash, n};
        }
    });
    return holdsForEach(parallel, qsizetype(Buckets), [&](size_t b) {
        const auto begin = placed.begin() + bucketStarts[b];
        const auto end = placed.begin() + bucketStarts[b + 1];
        std::sort(begin, end);
        for (auto run = begin; run != end;) {
            const auto runEnd =
                std::find_if(run, end, [run](const auto &p) { return p.first != run->first; });
            for (auto x = run; x != runEnd; ++x)
                for (auto y = x + 1; y != runEnd; ++y)
                    if (nets[x->second].NET_LABEL == nets[y->second].NET_LABEL)
                        return false;
            run = runEnd;
        }
        return true;
    });
}

// When every name is written as it stands (no name needs a new form and, where same names do
// not join, no two nets share a name and none lacks one), the references that hold the pin
// mark, first seen first; nothing when some name changes. Most boards change nothing, so a large
// one is looked through in shares.
std::optional<QStringList> whenAllNamesStay(const Parallel &parallel, const NetTable &nets,
                                            const Syntax &netNames, const Syntax &references,
                                            const Syntax &pins, QChar pinMark, bool sameNameJoins,
                                            bool emptyNameStays)
{
    if (!emptyNameStays) {
        for (const NET_REC &net : nets)
            if (net.NET_LABEL.isEmpty())
                return std::nullopt;
    }
    // An empty name stays only where same names join: the loop above has looked for it.
    if (!sameNameJoins && !namesDistinct(parallel, nets))
        return std::nullopt;
    const std::vector<qsizetype> starts = parallel.netShares(nets.size());
    PerShare<char> stay(starts.size() - 1);
    PerShare<QStringList> marked(starts.size() - 1);
    parallel.forEachShare(starts, [&](size_t t) {
        stay[t] = true;
        QSet<QString> seen;
        for (qsizetype i = starts[t]; i < starts[t + 1]; ++i) {
            const NET_REC &net = nets[i];
            if (!netNames.stays(net.NET_LABEL)) {
                stay[t] = false;
                return;
            }
            const NodeList &list = net.NODE_LIST;
            for (qsizetype k = 0; k < list.size(); ++k) {
                list.prefetchElement(k + ELEMENTS_AHEAD);
                const ElementView pin = list[k];
                if (pin.malformed)
                    continue;
                const bool plainReference = references.plain(pin.reference);
                if (!pins.stays(pin.pin) || !(plainReference || references.stays(pin.reference))) {
                    stay[t] = false;
                    return;
                }
                if (!pinMark.isNull() && !plainReference && pin.reference.contains(pinMark)) {
                    const QString reference = pin.reference.toString();
                    if (!seen.contains(reference)) {
                        seen.insert(reference);
                        marked[t].append(reference);
                    }
                }
            }
        }
    });
    for (size_t t = 0; t < stay.size(); ++t) {
        if (!stay[t])
            return std::nullopt;
    }
    QStringList ambiguous;
    QSet<QString> seen;
    for (size_t t = 0; t < marked.size(); ++t) {
        for (const QString &reference : std::as_const(marked[t])) {
            if (!seen.contains(reference)) {
                seen.insert(reference);
                ambiguous.append(reference);
            }
        }
    }
    return ambiguous;
}

// The references that hold the pin mark, first seen first.
QStringList ambiguousReferences(const NetTable &nets, QChar pinMark)
{
    QStringList found;
    if (pinMark.isNull())
        return found;
    QSet<QString> seen;
    for (const NET_REC &net : nets) {
        for (const ElementView pin : net.NODE_LIST) {
            if (pin.malformed || !pin.reference.contains(pinMark))
                continue;
            const QString reference = pin.reference.toString();
            if (!seen.contains(reference)) {
                seen.insert(reference);
                found.append(reference);
            }
        }
    }
    return found;
}

} // namespace

NamedNets nameForTarget(const Parallel &parallel, NetTable nets, const NameRules &rules,
                        bool sameNameJoins)
{
    NamedNets result;
    const Syntax netNames(rules, rules.netBreaks, rules.reservedNetNames);
    // A reference holding the pin mark is looked at closely, to be named.
    const Syntax referenceNames(rules, rules.partBreaks, {}, rules.pinMark);
    const Syntax pinNames(rules, rules.partBreaks + rules.pinBreaks);
    if (std::optional<QStringList> ambiguous =
            whenAllNamesStay(parallel, nets, netNames, referenceNames, pinNames, rules.pinMark,
                             sameNameJoins, sameNameJoins && rules.emptyNetName)) {
        result.ambiguousReferences = std::move(*ambiguous);
        result.nets = std::move(nets);
        return result;
    }

    const auto referenceForm = [&](const QString &name) { return referenceNames.writable(name); };
    const auto pinForm = [&](const QString &name) { return pinNames.writable(name); };
    Renamer references;
    // Pins are names within their reference; only a reference with a pin that must change
    // needs a renamer of its pins, which keeps a board of plain pins quick.
    QHash<QString, bool> pinChanges;
    QSet<QString> changingPins;
    for (const NET_REC &net : std::as_const(nets)) {
        for (const ElementView view : net.NODE_LIST) {
            if (view.malformed)
                continue;
            const QString reference = view.reference.toString();
            references.see(reference);
            if (pinNames.plain(view.pin))
                continue;
            const QString pin = view.pin.toString();
            auto it = pinChanges.constFind(pin);
            if (it == pinChanges.cend())
                it = pinChanges.insert(pin, pinForm(pin) != pin);
            if (*it)
                changingPins.insert(reference);
        }
    }
    QHash<QString, Renamer> pinRenamers;
    for (const NET_REC &net : std::as_const(nets))
        for (const ElementView pin : net.NODE_LIST) {
            if (pin.malformed)
                continue;
            const QString reference = pin.reference.toString();
            if (changingPins.contains(reference))
                pinRenamers[reference].see(pin.pin.toString());
        }
    const auto pinName = [&](const QString &reference, const QString &pin) {
        const auto it = pinRenamers.constFind(reference);
        return it == pinRenamers.cend() ? pin : (*it)(pin);
    };

    references.assign(referenceForm);
    for (const QString &reference : references.order()) {
        if (references(reference) != reference)
            result.changes.append(
                NameChange{QStringLiteral("部品"), reference, references(reference)});
    }
    for (const QString &reference : references.order()) {
        const auto it = pinRenamers.find(reference);
        if (it == pinRenamers.end())
            continue;
        it->assign(pinForm);
        for (const QString &pin : it->order()) {
            if ((*it)(pin) != pin)
                result.changes.append(NameChange{
                    QStringLiteral("ピン（%1）").arg(references(reference)), pin, (*it)(pin)});
        }
    }

    // Net names: a name that needs no change stays with its first net (every net of it, when
    // same names join); every other net takes a writable name of its own.
    const auto netForm = [&](const NET_REC &net) {
        QString form = netNames.writable(net.NET_LABEL);
        if (!form.isEmpty() || (sameNameJoins && rules.emptyNetName))
            return form;
        if (!net.NODE_LIST.isEmpty()) {
            const NetElement first = net.NODE_LIST[0].toElement();
            form = netNames.writable(
                QStringLiteral("Net-(%1-Pad%2)")
                    .arg(references(first.reference), pinName(first.reference, first.pin)));
        }
        return form.isEmpty() ? QStringLiteral("_") : form;
    };
    QStringList forms;
    forms.reserve(nets.size());
    for (const NET_REC &net : std::as_const(nets))
        forms.append(netForm(net));
    FreeNames taken;
    QList<bool> keeps(nets.size(), false);
    for (qsizetype i = 0; i < nets.size(); ++i) {
        const QString &name = nets[i].NET_LABEL;
        if (forms[i] == name && (sameNameJoins || !taken.contains(name))) {
            taken.take(name);
            keeps[i] = true;
        }
    }
    QHash<QString, QString> joined; // old name to new, when same names join
    for (qsizetype i = 0; i < nets.size(); ++i) {
        NET_REC &net = nets[i];
        // A list is made anew only where one of its names changes; a plain name never does.
        const NodeList &list = net.NODE_LIST;
        std::optional<NodeList> renamed;
        for (qsizetype k = 0; k < list.size(); ++k) {
            const ElementView view = list[k];
            if (view.malformed ||
                (referenceNames.plain(view.reference) && pinNames.plain(view.pin))) {
                if (renamed)
                    renamed->append(view);
                continue;
            }
            const NetElement pin = view.toElement();
            const NetElement named{references(pin.reference), pinName(pin.reference, pin.pin)};
            if (!renamed && named.reference == pin.reference && named.pin == pin.pin)
                continue;
            if (!renamed) {
                renamed.emplace();
                renamed->reserve(list.size(), 0);
                for (qsizetype j = 0; j < k; ++j)
                    renamed->append(list[j]);
            }
            renamed->append(named);
        }
        if (renamed)
            net.NODE_LIST = std::move(*renamed);
        if (keeps[i])
            continue;
        if (sameNameJoins && joined.contains(net.NET_LABEL)) {
            net.NET_LABEL = joined.value(net.NET_LABEL);
            continue;
        }
        const QString newName = taken.next(forms[i]);
        result.changes.append(NameChange{QStringLiteral("ネット"), net.NET_LABEL, newName});
        joined.insert(net.NET_LABEL, newName);
        net.NET_LABEL = newName;
    }

    result.ambiguousReferences = ambiguousReferences(nets, rules.pinMark);
    result.nets = std::move(nets);
    return result;
}

QString nameChangeMessage(const QList<NameChange> &changes)
{
    return repeatListMessage(
        QStringLiteral("そのまま出力できない名前がありましたので変更します（旧名→新名）"),
        changeLines(changes, false));
}

QString nameChangeLog(const QList<NameChange> &changes)
{
    QString log = QStringLiteral("変更した名前") + CRLF;
    for (const QString &line : changeLines(changes, true))
        log += line + CRLF;
    return log + CRLF;
}

QString ambiguousMessage(const NameRules &rules, const QStringList &references)
{
    return repeatListMessage(ambiguousHeading(rules), references);
}

QString ambiguousLog(const NameRules &rules, const QStringList &references)
{
    QString log = ambiguousHeading(rules) + CRLF;
    for (const QString &reference : references)
        log += reference + CRLF;
    return log + CRLF;
}

} // namespace netconv
