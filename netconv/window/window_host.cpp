#include "netconv/window/window_host.h"

#include "netconv/window/form1.h"
#include "netconv/window/tone.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace netconv
{

WindowHost::WindowHost(Form1 &form) : m_form(form) {}

WindowHost::~WindowHost() = default;

void WindowHost::changed(const Change &change)
{
    m_form.showChange(change);
}

void WindowHost::exec(QMessageBox &box, bool toFront)
{
    box.setTextFormat(Qt::PlainText);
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
    QMessageBox box(QMessageBox::NoIcon, m_form.windowTitle(), withLfLineEnds(text),
                    QMessageBox::Ok, &m_form);
    exec(box, false);
}

Answer WindowHost::question(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, m_form.windowTitle(), withLfLineEnds(text),
                    QMessageBox::Yes | QMessageBox::No, &m_form);
    box.setDefaultButton(QMessageBox::Yes);
    exec(box, true);
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

void WindowHost::beep(int frequencyHz, int durationMs)
{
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
