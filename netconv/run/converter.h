#pragma once

#include "netconv/display/display.h"
#include "netconv/netlist/netlist.h"
#include "netconv/run/formats.h"

#include <optional>

namespace netconv
{

// What one run left behind, for callers that report it.
struct RunOutcome {
    bool ok = false;    // the run reached its end
    QString outputPath; // "" unless the output file was written
    QString logPath;    // "" unless the problem log was written
};

// Owns the display model and the run state, and drives one conversion after another.
class Converter
{
public:
    Converter(Host &host, const TargetFormat &format, QStringView separators = pathSeparators());

    Display &display() { return m_display; }
    const Display &display() const { return m_display; }
    const RunState &state() const { return m_state; }
    bool running() const { return m_running; }

    // Start-up of the window: reset the elements and switch the blink timer off.
    void Form_Load();
    // The path that the command-line text names (all double quotes removed), or nothing when
    // the text is empty.
    static std::optional<QString> startupPath(const QString &commandLineText);

    // One conversion of the file at SE. A call while a run is in progress starts nothing.
    RunOutcome MAIN_RTN(const QString &SE);
    void Timer1_Timer();

    QString CONVERT_NAME() const { return m_format.displayName; }

private:
    RunOutcome run(const QString &SE);
    bool writeProblemLog(const QString &SE, const QString &logPath);

    Display m_display;
    RunState m_state;
    const TargetFormat &m_format;
    QString m_separators;
    bool m_running = false;
};

} // namespace netconv
