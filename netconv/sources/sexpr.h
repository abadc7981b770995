#pragma once

#include "netconv/sources/reader_support.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace netconv
{

// The lexing shared by the S-expression netlists (KiCad's and EDIF): lists, atoms quoted or
// bare, and the line each starts on. It reads as the caller asks, so a reader can step over a
// list without building it. The first fault is kept; later ones are dropped.
class SexprLexer
{
public:
    // How a quoted string escapes: KiCad with a backslash (\" \\ \n \t \r), EDIF with decimal
    // character codes between percent signs ("%34%" is a double quote).
    enum class Escapes { Backslash, Percent };

    SexprLexer(const LineTable &lines, Escapes escapes);

    void skipSpace();
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The 1-based line of the current place (after skipSpace(), of what comes next).
    qsizetype line() const { return m_line; }
    // Steps over "(" or ")" when it comes next.
    bool open();
    bool close();
    bool atParen() const { return !atEnd() && (peek() == u'(' || peek() == u')'); }
    bool atQuote() const { return !atEnd() && m_text.at(m_pos) == u'"'; }
    // The bare atom at the current place, or "" (a list's head is never quoted).
    QStringView bareAtom();
    // An atom, quoted or not; nothing after a fault.
    std::optional<QString> atom();
    // Steps over the rest of a list whose "(" opened at `openLine`, nested lists included.
    bool skipRest(qsizetype openLine);

    // Records a fault (unless one is there) and gives false, for `return lexer.fail(...)`.
    bool fail(qsizetype line, const QString &reason);
    const std::optional<ReadFault> &fault() const { return m_fault; }

private:
    QChar peek() const { return m_text.at(m_pos); }
    bool percentEscape(QString &text);

    const QString m_text;
    const Escapes m_escapes;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    std::optional<ReadFault> m_fault;
};

} // namespace netconv
