#include "netconv/sources/names.h"

#include "netconv/netlist/cp932.h"
#include "netconv/netlist/netlist.h"
#include "netconv/netlist/ordering.h"

#include <QHash>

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

QString writable(const QString &text, const QString &breaks, const NameRules &rules)
{
    QString out;
    forEachCharacter(cp932LookAlike(text), [&](const QString &c) {
        const bool breaksHere =
            c.size() == 1 && ((rules.spacesBreak && c[0].isSpace()) || c[0] == u'\r' ||
                              c[0] == u'\n' || breaks.contains(c[0]));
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
    Renamer() = default;
    explicit Renamer(std::function<QString(const QString &)> writableForm)
        : m_writable(std::move(writableForm))
    {
    }

    void see(const QString &name)
    {
        if (m_seen.contains(name))
            return;
        m_seen.insert(name);
        m_order.append(name);
    }

    // Names that need no change first, so that a changed one can never take them.
    void assign()
    {
        for (const QString &name : std::as_const(m_order)) {
            if (m_writable(name) == name) {
                m_taken.insert(name);
                m_new.insert(name, name);
            }
        }
        for (const QString &name : std::as_const(m_order))
            if (!m_new.contains(name))
                m_new.insert(name, freeName(m_writable(name), m_taken));
    }

    QString operator()(const QString &name) const { return m_new.value(name, name); }
    const QStringList &order() const { return m_order; }

private:
    std::function<QString(const QString &)> m_writable;
    QSet<QString> m_seen;
    QStringList m_order;
    QSet<QString> m_taken;
    QHash<QString, QString> m_new;
};

// Log text cannot hold what CP932 cannot carry; such a character is shown by its code point.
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
    if (carries(text))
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

    Renamer references(
        [&](const QString &name) { return writable(name, rules.partBreaks, rules); });
    QHash<QString, Renamer> pins; // pins are names within their reference
    for (const NET_REC &net : std::as_const(nets)) {
        for (const NetElement &pin : net.NODE_LIST) {
            references.see(pin.reference);
            auto it = pins.find(pin.reference);
            if (it == pins.end())
                it = pins.insert(pin.reference, Renamer([&](const QString &name) {
                                     return writable(name, rules.partBreaks, rules);
                                 }));
            it->see(pin.pin);
        }
    }
    references.assign();
    for (const QString &reference : references.order()) {
        if (references(reference) != reference)
            result.changes.append(
                NameChange{QStringLiteral("部品"), reference, references(reference)});
    }
    for (const QString &reference : references.order()) {
        Renamer &renamer = pins[reference];
        renamer.assign();
        for (const QString &pin : renamer.order()) {
            if (renamer(pin) != pin)
                result.changes.append(NameChange{
                    QStringLiteral("ピン（%1）").arg(references(reference)), pin, renamer(pin)});
        }
    }

    // Net names: a name that needs no change stays with its first net (every net of it, when
    // same names join); every other net takes a writable name of its own.
    const auto netForm = [&](const NET_REC &net) {
        QString form = writable(net.NET_LABEL, rules.netBreaks, rules);
        if (sameNameJoins || !form.isEmpty())
            return form;
        if (!net.NODE_LIST.isEmpty())
            form = writable(QStringLiteral("Net-(%1-Pad%2)")
                                .arg(references(net.NODE_LIST[0].reference),
                                     pins[net.NODE_LIST[0].reference](net.NODE_LIST[0].pin)),
                            rules.netBreaks, rules);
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
        for (NetElement &pin : net.NODE_LIST) {
            pin.pin = pins[pin.reference](pin.pin);
            pin.reference = references(pin.reference);
        }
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
        for (const NetElement &pin : net.NODE_LIST) {
            if (!rules.pinMark.isNull() && pin.reference.contains(rules.pinMark) &&
                !ambiguous.contains(pin.reference)) {
                ambiguous.insert(pin.reference);
                result.ambiguousReferences.append(pin.reference);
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
