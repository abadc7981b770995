#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace netconv
{

// The lines of a source as views of one text, in file order: a board of millions of lines is
// one block and a table of places rather than a string each.
class LineTable
{
public:
    LineTable() = default;
    // Lines held apart, as callers and tests give them.
    LineTable(const QStringList &lines);
    // Every line of `text`, as forEachLine finds them.
    static LineTable split(QString text);
    // Where a line stands in the text.
    struct Line {
        qsizetype start;
        qsizetype size;
    };
    // A table whose reader writes the text itself: room for `size` characters at writableText(),
    // then the lines, in order, once they are written there, and the text ended where the lines
    // end. The lines so far are dropped.
    static LineTable withRoom(qsizetype size);
    void setLines(std::vector<Line> lines) { m_lines = std::move(lines); }
    void endText(qsizetype size) { m_text.truncate(size); }

    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    QStringView operator[](qsizetype i) const
    {
        const Line &line = m_lines[size_t(i)];
        return QStringView(m_text).sliced(line.start, line.size);
    }
    QStringList toStringList() const;
    // The lines with `separator` between them, as QStringList::join gives them.
    QString join(QChar separator) const;
    void removeEmpty();

    // Writes `line`, no longer than line i, over it.
    void replace(qsizetype i, QStringView line);
    // The text the lines are views of, to be written over in place: whatever writes there must
    // not pass the line it reads. Line i starts at start(i).
    QChar *writableText() { return m_text.data(); }
    qsizetype start(qsizetype i) const { return m_lines[size_t(i)].start; }
    // Gives up the text; the table is empty after.
    QString takeText();

private:
    QString m_text;
    std::vector<Line> m_lines;
};

bool operator==(const LineTable &table, const QStringList &lines);

} // namespace netconv
