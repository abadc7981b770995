#pragma once

#include "netconv/display/display.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace netconv
{

// The text of a run's progress as the line shows it: "CONVERT 40%", or with a step
// "CONVERT (repeated pins) 40%".
QString progressText(const Progress &progress);

// The line on a terminal that shows how far a long run has come: nothing in the run's first
// second, then its stage and percentage, drawn again when the stage or the step changes and at
// most ten times a second otherwise; erased before a message and at the run's end.
class ProgressLine
{
public:
    using Clock = std::function<qint64()>;                    // milliseconds, never going back
    using Terminal = std::function<void(const QByteArray &)>; // writes bytes to the terminal

    ProgressLine(Clock clock, Terminal terminal);

    void startRun(const QString &source);
    void show(const Progress &progress);
    void erase();

private:
    Clock m_clock;
    Terminal m_terminal;
    QString m_source;
    qint64 m_startedAt = 0;
    qint64 m_drawnAt = -1;
    Progress m_drawn;
};

} // namespace netconv
