#include "netconv/sources/names.h"

#include "netconv/netlist/cp932.h"
#include "netconv/netlist/netlist.h"
#include "netconv/netlist/ordering.h"

#include <QHash>
#include <algorithm>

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

bool breaksName(QChar c, const QString &breaks, const NameRules &rules)
{
    return (rules.spacesBreak && c.isSpace()) || c == u'\r' || c == u'\n' || breaks.contains(c);
}

QString writable(const QString &text, const QString &breaks, const NameRules &rules)
{
    // Most names are plain ASCII that the format carries as it stands.
    const bool plain =
        std::all_of(text.cbegin(), text.cend(),
                    [&](QChar c) { return c.unicode() < 0x80 && !breaksName(c, breaks, rules); }) &&
        (text.isEmpty() || !rules.leading.contains(text[0])) &&
        std::none_of(rules.frameWords.cbegin(), rules.frameWords.cend(),
                     [&](const QString &word) { return text.contains(word); });
    if (plain)
        return text;
    QString out;
    forEachCharacter(cp932LookAlike(text), [&](const QString &c) {
        const bool breaksHere = c.size() == 1 && breaksName(c[0], breaks, rules);
        out += breaksHere ? QStringLiteral("_") : c;
    });
    if (!out.isEmpty() && rules.leading.contains(out[0]))
        out[0] = u'_';
    for (const QString &word : rules.frameWords) {
        // "$NET" read back would vanish; its "$" becomes "_", which can form no new word.
        for (qsizetype at = out.indexOf(word); at >= 0; at = out.indexOf(word, at))
            out[at] = u'_';
    }
    return out;
}

// A name not yet taken: the base itself, else the base with "_2", "_3" ... appended.
QString freeName(const QString &base, QSet<QString> &taken)
{
    QString name = base;
    for (int n = 2; taken.contains(name); ++n)
        name = base + u'_' + QString::number(n);
    taken.insert(name);
    return name;
}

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
        QSet<QString> taken;
        for (qsizetype i = 0; i < m_order.size(); ++i) {
            if (forms[i] == m_order[i]) {
                taken.insert(m_order[i]);
                m_new[i] = m_order[i];
                done[i] = true;
            }
        }
        for (qsizetype i = 0; i < m_order.size(); ++i)
            if (!done[i])
                m_new[i] = freeName(forms[i], taken);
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

NamedNets nameForTarget(NetTable nets, const NameRules &rules, bool sameNameJoins)
{
    NamedNets result;

    const auto partForm = [&](const QString &name) {
        return writable(name, rules.partBreaks, rules);
    };
    Renamer references;
    // Pins are names within their reference; only a reference with a pin that must change
    // needs a renamer of its pins, which keeps a board of plain pins quick.
    QHash<QString, bool> pinChanges;
    QSet<QString> changingPins;
    for (const NET_REC &net : std::as_const(nets)) {
        for (const ElementView view : net.NODE_LIST) {
            const NetElement pin = view.toElement();
            references.see(pin.reference);
            auto it = pinChanges.constFind(pin.pin);
            if (it == pinChanges.cend())
                it = pinChanges.insert(pin.pin, partForm(pin.pin) != pin.pin);
            if (*it)
                changingPins.insert(pin.reference);
        }
    }
    QHash<QString, Renamer> pinRenamers;
    for (const NET_REC &net : std::as_const(nets))
        for (const ElementView pin : net.NODE_LIST) {
            const QString reference = pin.reference.toString();
            if (changingPins.contains(reference))
                pinRenamers[reference].see(pin.pin.toString());
        }
    const auto pinName = [&](const QString &reference, const QString &pin) {
        const auto it = pinRenamers.constFind(reference);
        return it == pinRenamers.cend() ? pin : (*it)(pin);
    };

    references.assign(partForm);
    for (const QString &reference : references.order()) {
        if (references(reference) != reference)
            result.changes.append(
                NameChange{QStringLiteral("部品"), reference, references(reference)});
    }
    for (const QString &reference : references.order()) {
        const auto it = pinRenamers.find(reference);
        if (it == pinRenamers.end())
            continue;
        it->assign(partForm);
        for (const QString &pin : it->order()) {
            if ((*it)(pin) != pin)
                result.changes.append(NameChange{
                    QStringLiteral("ピン（%1）").arg(references(reference)), pin, (*it)(pin)});
        }
    }

    // Net names: a name that needs no change stays with its first net (every net of it, when
    // same names join); every other net takes a writable name of its own.
    const auto netForm = [&](const NET_REC &net) {
        QString form = writable(net.NET_LABEL, rules.netBreaks, rules);
        if (sameNameJoins || !form.isEmpty())
            return form;
        if (!net.NODE_LIST.isEmpty()) {
            const NetElement first = net.NODE_LIST[0].toElement();
            form =
                writable(QStringLiteral("Net-(%1-Pad%2)")
                             .arg(references(first.reference), pinName(first.reference, first.pin)),
                         rules.netBreaks, rules);
        }
        return form.isEmpty() ? QStringLiteral("_") : form;
    };
    QStringList forms;
    forms.reserve(nets.size());
    for (const NET_REC &net : std::as_const(nets))
        forms.append(netForm(net));
    QSet<QString> taken;
    QList<bool> keeps(nets.size(), false);
    for (qsizetype i = 0; i < nets.size(); ++i) {
        const QString &name = nets[i].NET_LABEL;
        if (forms[i] == name && (sameNameJoins || !taken.contains(name))) {
            taken.insert(name);
            keeps[i] = true;
        }
    }
    QHash<QString, QString> joined; // old name to new, when same names join
    for (qsizetype i = 0; i < nets.size(); ++i) {
        NET_REC &net = nets[i];
        NodeList renamed;
        renamed.reserve(net.NODE_LIST.size(), 0);
        for (const ElementView view : std::as_const(net.NODE_LIST)) {
            const NetElement pin = view.toElement();
            renamed.append(NetElement{references(pin.reference), pinName(pin.reference, pin.pin),
                                      pin.malformed});
        }
        net.NODE_LIST = std::move(renamed);
        if (keeps[i])
            continue;
        if (sameNameJoins && joined.contains(net.NET_LABEL)) {
            net.NET_LABEL = joined.value(net.NET_LABEL);
            continue;
        }
        const QString newName = freeName(forms[i], taken);
        result.changes.append(NameChange{QStringLiteral("ネット"), net.NET_LABEL, newName});
        joined.insert(net.NET_LABEL, newName);
        net.NET_LABEL = newName;
    }

    QSet<QString> ambiguous;
    for (const NET_REC &net : std::as_const(nets)) {
        for (const ElementView pin : net.NODE_LIST) {
            if (rules.pinMark.isNull() || !pin.reference.contains(rules.pinMark))
                continue;
            const QString reference = pin.reference.toString();
            if (!ambiguous.contains(reference)) {
                ambiguous.insert(reference);
                result.ambiguousReferences.append(reference);
            }
        }
    }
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
