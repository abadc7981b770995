#pragma once

#include "netconv/display/display.h"
#include "netconv/files/files.h"
#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"
#include "netconv/run/formats.h"
#include "netconv/sources/stages.h"

#include <QHash>
#include <optional>

namespace netconv
{

// What one run left behind, for callers that report it.
struct RunOutcome {
    bool ok = false;      // the run reached its end
    QString outputPath;   // "" unless the output file was written
    QString logPath;      // "" unless the problem log was written
    QString sourceFormat; // the kind read, by its command-line name ("kicad"); "" until decoded
    QString encoding;     // "cp932", "utf-8", "utf-16le" or "utf-16be"; "" until decoded
    RunCounts counts;     // as the display counted them at the run's end
    QString netCheck;     // the comparison texts of the count check, "" when it did not run
    QString nodeCheck;
    // With verifying on: whether the output read back held the nets written; nothing when it
    // was not read back (verifying off, or the run ended before).
    std::optional<bool> verified;
};

// Where a run writes, when not beside its source: `outputFile` replaces the output path
// (the log then goes beside it), `outputDirectory` holds the output and the log under their
// usual names. Both empty: beside the source.
struct OutputPlacement {
    QString outputFile;
    QString outputDirectory;
    // With outputFile: the log goes beside the source (or into outputDirectory) instead, for an
    // output that the caller passes on elsewhere (to standard output).
    bool logBesideSource = false;
};

// Owns the display model, the run state and the threads its runs share their work among, and
// drives one conversion after another.
class Converter
{
public:
    Converter(Host &host, const TargetFormat &format, QStringView separators = pathSeparators(),
              const ParallelSettings &parallel = defaultParallelSettings());

    Display &display() { return m_display; }
    const Display &display() const { return m_display; }
    const RunState &state() const { return m_state; }
    bool running() const { return m_running; }
    const RunOptions &runOptions() const { return m_options; }
    void setRunOptions(const RunOptions &options) { m_options = options; }
    // A dry run goes through every stage, its messages and its display included, and checks the
    // targets of its output and log as a real run does, but creates, writes and replaces nothing.
    void setDryRun(bool on) { m_dryRun = on; }
    // Each output is read back by its format's reader before it replaces an earlier file, and a
    // run whose output does not hold the nets written fails, keeping the earlier file.
    void setVerify(bool on) { m_verify = on; }

    // Start-up of the window: reset the elements and switch the blink timer off.
    void Form_Load();
    // The path that the command-line text names (all double quotes removed), or nothing when
    // the text is empty.
    static std::optional<QString> startupPath(const QString &commandLineText);

    // One conversion of the file at SE. A call while a run is in progress starts nothing.
    RunOutcome MAIN_RTN(const QString &SE);
    void Timer1_Timer();

    QString CONVERT_NAME() const { return m_format.displayName; }

    void setOutputPlacement(const OutputPlacement &placement) { m_placement = placement; }
    // Where a run on SE writes its output and, when it has one, its problem log.
    QString outputPathFor(const QString &SE) const;
    QString logPathFor(const QString &SE) const;

    // The runs that follow are one call on these sources, in this order, with the placement
    // set before. A run never replaces an output that a run on another source of the call wrote
    // (two sources whose names differ only after the first dot): it fails before writing
    // anything. A problem log that several sources of the call share holds the sections of each
    // of their runs that found problems, in call order, each under a line that names its source;
    // a log of one source is its run's alone. Files are told apart by what they are (fileKey),
    // decided here, before anything is written.
    void startCall(const QStringList &sources);

    // A run on the path "-" reads these bytes (standard input) instead of a file.
    void setStandardInput(const QByteArray &bytes) { m_standardInput = {bytes, true, {}}; }

    // For a program that ends right after its last run: the last run's nets are left to the
    // system, which takes the whole heap back at once, instead of being freed block by block
    // (a tenth of a large board's run). Builds with the leak checker free them as usual.
    void leaveTablesToExit();

private:
    // Fills `outcome` as the run goes, so that what was written is known however it ends.
    void run(const QString &SE, RunOutcome &outcome);
    bool claimOutput(const QString &SE, const QString &outputPath);
    // The problem log's text once this run's sections are in: its own, or the sections
    // so far of a log that sources of the call share and this run's under its source's line.
    QString logText(const QString &SE) const;
    // Whether the problem log may be written at logPath; shows why not when it may not.
    bool logWritable(const QString &SE, const QString &logPath);
    bool writeProblemLog(const QString &SE, const QString &logPath);

    Display m_display;
    Workers m_workers;
    Parallel m_parallel;
    RunState m_state;
    const TargetFormat &m_format;
    QString m_separators;
    bool m_running = false;
    OutputPlacement m_placement;
    // What a call's runs write, by the files' keys taken at the call's start.
    struct CallSource {
        QByteArray source;
        QByteArray output;
        QByteArray log;
        bool logShared = false;
    };
    QHash<QString, CallSource> m_call;          // by the source's path as given
    QHash<QByteArray, QString> m_outputWriters; // output -> the source whose run wrote it
    QHash<QByteArray, QString> m_sharedLogs;    // log -> its sections so far
    RunOptions m_options;
    bool m_dryRun = false;
    bool m_verify = false;
    std::optional<FileContent> m_standardInput;
};

// Has the C library give blocks of a megabyte or more back to the system as soon as they are
// freed. Each stage of a run holds large tables for a while; otherwise the process would keep
// the memory of every stage before, since the library raises its threshold after the first
// large block is freed. Called once by each program, before its first run.
void returnLargeBlocks();

} // namespace netconv
