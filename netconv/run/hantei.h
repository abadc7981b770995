#pragma once

namespace netconv
{

class Display;
struct RunState;

// Compares nets and nodes read (Label6, Label7) with those written (Label8, Label9) as texts and
// shows the marks, the texts and the low beep of a mismatch.
void HANTEI(Display &display);

// One tick of the completion notice: the status line blinks the written path for seven ticks
// counted from the start of the last run, then shows it steadily and stops the timer.
void Timer1_Timer(Display &display, RunState &state);

// Interval of Timer1 in milliseconds.
constexpr int TIMER1_INTERVAL_MS = 800;

} // namespace netconv
