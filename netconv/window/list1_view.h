#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

namespace netconv
{

// List1's lines as a model over the display's own line table, so the window holds no second
// copy of them. The view learns of appended lines in one insertion when it is next shown
// (catchUp), not line by line.
class ListLines : public QAbstractListModel
{
public:
    ListLines(const QStringList &lines, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The table was emptied.
    void reset();
    // Tells the view of the lines appended since the last call.
    void catchUp();

private:
    const QStringList &m_lines;
    int m_rows = 0;
};

// The list box List1: rows of one height each, and a hint painted inside it while it is empty
// and no run has started.
class List1View : public QListView
{
public:
    explicit List1View(QWidget *parent);

    void setHint(const QString &hint);
    QString hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_hint;
};

// How List1 shows one of its lines. Every row has the height of one line, so that a list of
// thousands stays quick; a line break within a line (a PADS net head with its first elements)
// shows as two spaces.
QString listRow(const QString &line);

} // namespace netconv
