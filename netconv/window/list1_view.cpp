#include "netconv/window/list1_view.h"

#include <QPainter>

namespace netconv
{

using namespace Qt::StringLiterals;

ListLines::ListLines(const QStringList &lines, QObject *parent)
    : QAbstractListModel(parent), m_lines(lines)
{
}

int ListLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant ListLines::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows)
        return {};
    return listRow(m_lines.at(index.row()));
}

void ListLines::reset()
{
    beginResetModel();
    m_rows = int(m_lines.size());
    endResetModel();
}

void ListLines::catchUp()
{
    const int rows = int(m_lines.size());
    if (rows <= m_rows)
        return;
    beginInsertRows({}, m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

List1View::List1View(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
}

void List1View::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    viewport()->update();
}

void List1View::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (m_hint.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, m_hint);
}

QString listRow(const QString &line)
{
    if (!line.contains(u'\r'))
        return line;
    QString row = line;
    row.replace(u"\r\n"_s, u"  "_s);
    return row;
}

} // namespace netconv
