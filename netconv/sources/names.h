#pragma once

#include "netconv/parallel/shares.h"
#include "netconv/sources/readers.h"

#include <QSet>

namespace netconv
{

// What a target format cannot carry in its names. Any white space, CR or LF ends a name in every
// format; `netBreaks` are the format's own separators in net names, `partBreaks` those in
// references and pins, `pinBreaks` further ones in pins alone, and `leading` the characters a
// name cannot start with. `reservedNetNames` are net names that a reader takes for the format's
// own lines. `pinMark` stands between reference and pin: readers split at its first occurrence,
// so a reference holding it cannot be told apart.
struct NameRules {
    QString formatName;
    QString netBreaks;
    QString partBreaks;
    QString pinBreaks;
    QString leading;
    QStringList frameWords;       // words a reader of the format removes from a line ("$NET")
    QStringList reservedNetNames; // whole lines with a meaning of their own ("(")
    QChar pinMark;                // none: no reference is ambiguous
    bool spacesBreak = true;      // false where only the characters named above end a name
    bool lookAlikes = true;       // false: characters CP932 cannot carry stay (nothing is written)
    bool emptyNetName = false;    // true where a reader takes an empty net name for a name
};

// One name that had to change, with what it names ("ネット", "部品", "ピン" and the part).
struct NameChange {
    QString what;
    QString oldText;
    QString newText;
};

struct NamedNets {
    NetTable nets;
    QList<NameChange> changes;
    QStringList ambiguousReferences; // references holding the pin mark, first seen first
};

// The text with each character that CP932 cannot carry replaced by its compatibility form when
// CP932 carries that, else by "_".
QString cp932LookAlike(const QString &text);

// The nets with every name made writable: a character CP932 cannot carry becomes a look-alike
// or "_", a separator of the target "_". Names stay apart: distinct names never become one. Two
// nets that share a name get distinct names, and an empty net name becomes "Net-(REF-PadPIN)"
// after its first pin, unless `sameNameJoins` (the source shape, whose repeated labels are one
// net and whose empty label is a label) and the target carries an empty name. A malformed element
// stays as it is: the run stops at it, naming its text. Nets whose names all stay are given back as
// they came.
NamedNets nameForTarget(const Parallel &parallel, NetTable nets, const NameRules &rules,
                        bool sameNameJoins);

// The message listing the changes, and the problem-log section that lists them all.
// A text as a CP932 log can hold it: a character CP932 cannot carry is shown by its code point,
// "<U+00B2>".
QString loggable(const QString &text);

QString nameChangeMessage(const QList<NameChange> &changes);
QString nameChangeLog(const QList<NameChange> &changes);
QString ambiguousMessage(const NameRules &rules, const QStringList &references);
QString ambiguousLog(const NameRules &rules, const QStringList &references);

} // namespace netconv
