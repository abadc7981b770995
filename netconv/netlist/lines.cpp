/*
 * Builds, edits and empties a table of places (start and size) over one text. Removing or
 * shortening a line changes its place but closes no gap, so the text can hold characters that no
 * line covers. Reading through the places skips them, while takeText hands over the text with them
 * still in it.
 */
#include "netconv/netlist/lines.h"

#include "netconv/netlist/reading.h"
#include "netconv/parallel/memory.h"

#include <algorithm>
#include <utility>

namespace netconv
{

LineTable::LineTable(const QStringList &lines)
{
    for (const QString &line : lines) {
        // The start is the text's size before the line is added: "ab" and "c" get {0, 2} and {3,
        // 1}.
        m_lines.push_back(Line{m_text.size(), line.size()});
        m_text += line;
        m_text += u'\n';
    }
}

LineTable LineTable::split(QString text)
{
    LineTable table;
    forEachLine(QStringView(text), [&](QStringView line) {
        // Kept as an offset, not a pointer, so it still holds once the text is moved into the
        // table.
        table.m_lines.push_back(Line{line.data() - text.constData(), line.size()});
    });
    table.m_text = std::move(text);
    return table;
}

LineTable LineTable::withRoom(qsizetype size)
{
    LineTable table;
    // Written whole from end to end.
    table.m_text = QString(blockOnHugePages<char16_t>(size));
    table.m_text.resize(size);
    return table;
}

QStringList LineTable::toStringList() const
{
    QStringList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append((*this)[i].toString());
    return lines;
}

QString LineTable::join(QChar separator) const
{
    qsizetype characters = 0;
    // Counts one separator per line, one more than is written.
    for (const Line &line : m_lines)
        characters += line.size + 1;
    QString text;
    text.reserve(characters);
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            text += separator;
        text += (*this)[i];
    }
    return text;
}

void LineTable::removeEmpty()
{
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                 [](const Line &line) { return line.size == 0; }),
                  m_lines.end());
}

void LineTable::replace(qsizetype i, QStringView line)
{
    Line &at = m_lines[size_t(i)];
    Q_ASSERT(line.size() <= at.size);
    std::copy(line.begin(), line.end(), m_text.data() + at.start);
    // The start stays, so later lines keep their places.
    at.size = line.size();
}

QString LineTable::takeText()
{
    // Assigning a new vector also frees the places' memory, which clear() would keep.
    m_lines = std::vector<Line>();
    return std::exchange(m_text, QString());
}

bool operator==(const LineTable &table, const QStringList &lines)
{
    if (table.size() != lines.size())
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (table[i] != lines[i])
            return false;
    }
    return true;
}

} // namespace netconv
