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

// Calls `f` with a view of each piece that words() gives, in order, copying none: a reader of
// millions of elements would otherwise make a string of each. `f` returns false to stop.
template <typename F> void forEachWord(QStringView text, F f)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i].isSpace();
        if (space && start >= 0) {
            if (!f(text.sliced(start, i - start)))
                return;
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
}

// The reason for an element that lacks the format's pin mark.
QString noMark(const QString &element, QChar mark);

// Appends the element split at its first mark to `pins`; the reason why not when it lacks the
// mark.
std::optional<QString> appendSplit(NodeList &pins, QStringView element, QChar mark);
// The same for each element, up to the first that lacks the mark.
std::optional<QString> appendSplit(NodeList &pins, const QStringList &elements, QChar mark);

// The reason for a list "(" that does not close.
QString unclosedList();

} // namespace netconv
