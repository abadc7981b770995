#pragma once

#include "netconv/run/converter.h"
#include "netconv/window/window_host.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <bitset>
#include <optional>

class QDragMoveEvent;
class QMimeData;
class QProgressBar;

namespace netconv
{

class List1View;
class ListLines;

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
    // Starts SE as startRun does once the window is first painted, that is, on the screen where
    // the desktop placed it, so that the run's boxes open over it and every step shows.
    void startRunOnceShown(const QString &SE);

    // Shows one property set of the model (Host::changed).
    void showChange(const Change &change);
    // Brings the elements up to the model: the properties set, the lines added and the line
    // selected since they were last shown. Called before the window paints or handles events,
    // so a long run lays out its labels and its list once per repaint rather than once per
    // change; what the window shows is the same.
    void showPending();

Q_SIGNALS:
    // A run has ended and the completion notice is not blinking: the window shows its result.
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;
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
    List1View *m_list = nullptr;
    ListLines *m_lines = nullptr;
    qsizetype m_pendingSelect = -1;
    std::bitset<int(Element::Timer1)> m_pending;
    QProgressBar *m_pb1 = nullptr;
    std::optional<QString> m_startOnceShown;
    bool m_runQueued = false;
    bool m_closeAfterRun = false;
};

// The first local file that a drag carries, in native form; "" when it carries none.
QString droppedFile(const QMimeData *mimeData);

} // namespace netconv
