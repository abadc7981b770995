#include "netconv/window/window_host.h"

#include "netconv/window/form1.h"
#include "netconv/window/tone.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <vector>

namespace netconv
{

namespace
{

// Lines of a long text measured for the width of its box; the rest are taken to be no wider.
constexpr int MEASURED_LINES = 200;

// The lines of a text as rows, read from the text itself; a final line break ends the last line.
class TextLines : public QAbstractListModel
{
public:
    TextLines(const QString &text, QObject *parent) : QAbstractListModel(parent), m_text(text)
    {
        for (qsizetype i = m_text.indexOf(u'\n'); i >= 0; i = m_text.indexOf(u'\n', i + 1))
            m_starts.push_back(i + 1);
        if (m_starts.empty() || m_starts.back() < m_text.size())
            m_starts.push_back(m_text.size() + 1);
        m_starts.insert(m_starts.begin(), 0);
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_starts.size() - 1);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return {};
        return line(index.row());
    }

    QString line(int row) const
    {
        const qsizetype start = m_starts[size_t(row)];
        return m_text.mid(start, m_starts[size_t(row) + 1] - 1 - start);
    }

private:
    QString m_text;
    std::vector<qsizetype> m_starts; // where each line starts, and one past the last line's end
};

// A message box draws its text as one label, which grows past the screen for a long text (the
// list of long labels of a large board) and takes long to lay out. A text that would not fit
// is shown instead as a scrolling list of its lines in the label's place, at most as tall as
// the screen allows; the box keeps its text, its buttons and its size rules.
void fitToScreen(QMessageBox &box)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *buttons = box.findChild<QDialogButtonBox *>();
    const QScreen *screen = box.screen();
    if (!label || !grid || !buttons || !screen)
        return;
    const QRect available = screen->availableGeometry();
    const QFontMetrics metrics(label->font());
    const QMargins margins = grid->contentsMargins();
    QStyle *style = box.style();
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int chrome = margins.top() + margins.bottom() + grid->verticalSpacing() +
                       buttons->sizeHint().height() +
                       style->pixelMetric(QStyle::PM_TitleBarHeight) + frame;
    const int maxTextHeight = available.height() - chrome;

    auto *lines = new TextLines(box.text(), &box);
    // Rows as the label would show them: one per line, and more for a line wider than a box.
    const int maxWidth = qMin(available.width() * 3 / 4, 1000);
    qsizetype rows = 0;
    int widest = 0;
    for (int i = 0; i < lines->rowCount(); ++i) {
        const int width = i < MEASURED_LINES ? metrics.horizontalAdvance(lines->line(i)) : widest;
        widest = qMax(widest, width);
        rows += 1 + width / maxWidth;
    }
    if (rows * metrics.lineSpacing() <= maxTextHeight) {
        delete lines;
        return;
    }

    auto *area = new QListView(&box);
    area->setObjectName(QStringLiteral("netconv_msgbox_text"));
    area->setFont(label->font());
    area->setUniformItemSizes(true);
    area->setModel(lines);
    lines->setParent(area);
    const int rowHeight = qMax(area->sizeHintForRow(0), metrics.lineSpacing());
    area->setMinimumSize(
        qMin(widest + 8 + frame + style->pixelMetric(QStyle::PM_ScrollBarExtent), maxWidth),
        qMin(lines->rowCount() * rowHeight + frame, maxTextHeight));
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    label->hide();
    grid->addWidget(area, row, column, rowSpan, columnSpan);
    // The list takes the focus; the return key still closes the box.
    if (!box.defaultButton())
        box.setDefaultButton(qobject_cast<QPushButton *>(box.buttons().constFirst()));
}

// A message box that opens centred on its window, kept on the screen. Qt places a dialog
// before a message box works out its size, which it does as it is shown, so a box of a long
// text or one that fitToScreen changed would open off centre; here it is placed again once it
// has its size, before it appears.
class MessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        if (const QScreen *screen = parentWidget()->screen()) {
            const QRect available = screen->availableGeometry();
            const QPoint last =
                available.bottomRight() - QPoint(frame.width(), frame.height()) + QPoint(1, 1);
            frame.moveTo(qBound(available.left(), frame.left(), qMax(available.left(), last.x())),
                         qBound(available.top(), frame.top(), qMax(available.top(), last.y())));
        }
        move(frame.topLeft());
    }
};

} // namespace

WindowHost::WindowHost(Form1 &form) : m_form(form) {}

WindowHost::~WindowHost() = default;

void WindowHost::changed(const Change &change)
{
    m_form.showChange(change);
}

void WindowHost::exec(QMessageBox &box, bool toFront)
{
    m_form.showPending();
    box.setTextFormat(Qt::PlainText);
    fitToScreen(box);
    box.setWindowModality(Qt::ApplicationModal);
    if (toFront) {
        // The question must not hide behind another window while the run waits for it.
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.show();
        box.raise();
        box.activateWindow();
    }
    if (m_dialogHook)
        m_dialogHook(box);
    box.exec();
}

void WindowHost::message(const QString &text)
{
    MessageBox box(QMessageBox::NoIcon, m_form.windowTitle(), withLfLineEnds(text), QMessageBox::Ok,
                   &m_form);
    exec(box, false);
}

Answer WindowHost::question(const QString &text)
{
    MessageBox box(QMessageBox::NoIcon, m_form.windowTitle(), withLfLineEnds(text),
                   QMessageBox::Yes | QMessageBox::No, &m_form);
    box.setDefaultButton(QMessageBox::Yes);
    exec(box, true);
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

void WindowHost::beep(int frequencyHz, int durationMs)
{
    m_form.showPending();
    if (!m_tone)
        m_tone = std::make_unique<Tone>();
    if (m_tone->play(frequencyHz, durationMs))
        return;
    QApplication::beep();
    QThread::msleep(ulong(qMax(durationMs, 0)));
}

void WindowHost::wait(int milliseconds)
{
    // A pump skipped just before must not leave the window stale for the whole wait; painting
    // handles no input and no timer.
    m_form.showPending();
    if (m_pumpSkipped) {
        m_form.repaint();
        m_pumpSkipped = false;
    }
    QThread::msleep(ulong(qMax(milliseconds, 0)));
}

void WindowHost::pump()
{
    // Long sources pump once per line; every few milliseconds is enough to repaint and to let
    // Timer1 tick, and keeps a list of thousands of lines from crawling.
    if (m_lastPump.isValid() && m_lastPump.elapsed() < PUMP_INTERVAL_MS) {
        m_pumpSkipped = true;
        return;
    }
    m_form.showPending();
    QCoreApplication::processEvents();
    m_lastPump.start();
    m_pumpSkipped = false;
}

void answerWithDefault(QMessageBox &box)
{
    QTimer::singleShot(0, &box, [&box] {
        QAbstractButton *button = box.defaultButton();
        if (!button && !box.buttons().isEmpty())
            button = box.buttons().first();
        if (button)
            button->click();
    });
}

} // namespace netconv
