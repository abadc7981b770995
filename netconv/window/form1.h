#pragma once

#include "netconv/run/converter.h"
#include "netconv/window/window_host.h"

#include <QTimer>
#include <QWidget>
#include <array>

class QDragMoveEvent;
class QListWidget;
class QMimeData;
class QProgressBar;

namespace netconv
{

// The program's one window. It shows the display model of its Converter element by element,
// starts a run for a file dropped on List1 and drives Timer1; the conversion itself is the
// Converter's.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(const TargetFormat &format, QWidget *parent = nullptr);
    ~Form1() override;

    WindowHost &host() { return m_host; }
    Converter &converter() { return m_converter; }
    // Runs every TIMER1_INTERVAL_MS while the model's Timer1 is enabled; tests may shorten it.
    QTimer &timer1() { return m_timer1; }

    void Form_Load();
    // Starts MAIN_RTN on SE from the event loop, so that a drop returns to the desktop at once.
    // False, and nothing starts, while a run is queued or in progress.
    bool startRun(const QString &SE);
    bool busy() const;

    // Shows one property set of the model (Host::changed).
    void showChange(const Change &change);

Q_SIGNALS:
    // A run has ended and the completion notice is not blinking: the window shows its result.
    void settled();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildElements();
    void showElement(Element element);
    void answerDrag(QDragMoveEvent *event) const;
    void dropOnList(QDropEvent *event);
    void run(const QString &SE);
    void tick();

    WindowHost m_host;
    Converter m_converter;
    QTimer m_timer1;
    std::array<QWidget *, int(Element::Timer1)> m_elements{};
    QListWidget *m_list = nullptr;
    QProgressBar *m_pb1 = nullptr;
    bool m_runQueued = false;
    bool m_closeAfterRun = false;
};

// How List1 shows one of its lines. Every row has the height of one line, so that a list of
// thousands stays quick; a line break within a line (a PADS net head with its first elements)
// shows as two spaces.
QString listRow(const QString &line);

// The first local file that a drag carries, in native form; "" when it carries none.
QString droppedFile(const QMimeData *mimeData);

} // namespace netconv
