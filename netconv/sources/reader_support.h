#pragma once

#include "netconv/sources/readers.h"

#include <optional>

namespace netconv
{

// What the readers of every kind share.

// A reading that stopped at `line` (1-based) for `reason`.
ReadNets failed(qsizetype line, const QString &reason);

// The pieces between runs of white space (any that QChar counts as space).
QStringList words(QStringView text);

// REF<mark>PIN split at the first mark; nothing when the element holds no mark.
std::optional<NetElement> splitAtMark(const QString &element, QChar mark);

// The reason for an element that lacks the format's pin mark.
QString noMark(const QString &element, QChar mark);

// Appends the elements, each split at its first mark, to `pins`; the reason why not at the
// first element that lacks the mark.
std::optional<QString> appendSplit(NodeList &pins, const QStringList &elements, QChar mark);

// The reason for a list "(" that does not close.
QString unclosedList();

} // namespace netconv
