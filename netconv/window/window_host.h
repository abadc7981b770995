#pragma once

#include "netconv/display/display.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>

class QMessageBox;

namespace netconv
{

class Form1;
class Tone;

// What a run gets from the window: changes shown on Form1, modal message boxes titled with the
// window's caption, a real tone, a blocking wait and the event pump.
class WindowHost : public Host
{
public:
    // Called with every message box just before it is shown; a test or an unattended run uses it
    // to answer the box (for instance by clicking a button from a zero-delay timer).
    using DialogHook = std::function<void(QMessageBox &)>;

    explicit WindowHost(Form1 &form);
    ~WindowHost() override;
    WindowHost(const WindowHost &) = delete;
    WindowHost &operator=(const WindowHost &) = delete;

    void setDialogHook(DialogHook hook) { m_dialogHook = std::move(hook); }

    void changed(const Change &change) override;
    void message(const QString &text) override;
    Answer question(const QString &text) override;
    void beep(int frequencyHz, int durationMs) override;
    void wait(int milliseconds) override;
    void pump() override;

private:
    void exec(QMessageBox &box, bool toFront);

    Form1 &m_form;
    DialogHook m_dialogHook;
    std::unique_ptr<Tone> m_tone;
    QElapsedTimer m_lastPump;
    bool m_pumpSkipped = false;
};

// A dialog hook that closes every box with its default button as soon as it is shown.
void answerWithDefault(QMessageBox &box);

// Pumps that follow the last one within this many milliseconds are skipped.
constexpr int PUMP_INTERVAL_MS = 15;

} // namespace netconv
