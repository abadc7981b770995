#pragma once

#include <QString>

namespace netconv
{

class Display;
struct RunState;

// The texts of the count check, as Label14 and Label15 show them.
struct CountCheck {
    QString nets;
    QString nodes;
};

// Compares the nets and nodes read with those written, as the display counted them, and shows
// the marks, the texts and the low beep of a mismatch.
CountCheck HANTEI(Display &display);

// One tick of the completion notice: the status line blinks the written path for seven ticks
// counted from the start of the last run, then shows it steadily and stops the timer.
void Timer1_Timer(Display &display, RunState &state);

// Interval of Timer1 in milliseconds.
constexpr int TIMER1_INTERVAL_MS = 800;

} // namespace netconv
