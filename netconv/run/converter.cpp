#include "netconv/run/converter.h"

#include "netconv/files/atomic_file.h"
#include "netconv/files/files.h"
#include "netconv/netlist/cp932.h"
#include "netconv/netlist/readable_path.h"
#include "netconv/parallel/memory.h"
#include "netconv/run/hantei.h"
#include "netconv/run/verify.h"
#include "netconv/sources/names.h"
#include "netconv/writers/output_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <exception>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace netconv
{

Converter::Converter(Host &host, const TargetFormat &format, QStringView separators,
                     const ParallelSettings &parallel)
    : m_display(host), m_workers(parallel.threads), m_parallel(m_workers, parallel.sizes),
      m_format(format), m_separators(separators.toString())
{
}

void Converter::Form_Load()
{
    m_display.EQ_MARK_DIS();
    m_display.setTimerEnabled(false);
}

std::optional<QString> Converter::startupPath(const QString &commandLineText)
{
    if (commandLineText.isEmpty())
        return std::nullopt;
    QString path = commandLineText;
    path.remove(u'"');
    return path;
}

void Converter::Timer1_Timer()
{
    // The notice ends a run, and a fault in it ends the notice, not the caller's event loop.
    try {
        netconv::Timer1_Timer(m_display, m_state);
    } catch (...) {
        try {
            m_display.setTimerEnabled(false);
        } catch (...) {
        }
    }
}

namespace
{

// The message for what ended a run early: memory that ran out, or any other fault, with what it
// says of itself.
QString faultMessage(const std::exception_ptr &fault, const QString &SE)
{
    try {
        std::rethrow_exception(fault);
    } catch (const std::bad_alloc &) {
        return QStringLiteral("メモリが足りないため変換できません: %1").arg(readablePath(SE));
    } catch (const std::exception &e) {
        return QStringLiteral("予期しないエラーのため変換できません: %1\r\n%2")
            .arg(readablePath(SE), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("予期しないエラーのため変換できません: %1").arg(readablePath(SE));
    }
}

} // namespace

RunOutcome Converter::MAIN_RTN(const QString &SE)
{
    // The run resets the shared state, so a second run must never start inside the first.
    if (m_running)
        return {};
    m_running = true;
    RunOutcome outcome;
    // Whatever ends the run early, a stage or a host, ends it here: unwinding has dropped the
    // run's own tables and any unfinished output file, and nothing reaches the caller's event
    // loop.
    std::exception_ptr fault;
    try {
        run(SE, outcome);
    } catch (...) {
        fault = std::current_exception();
    }
    if (fault) {
        // The shared tables go too, so that the messages have memory to be shown in.
        outcome.ok = false;
        m_state.RAW_NETS = {};
        m_state.JOINED_NETS = {};
        m_state.ERR_LOG = QString();
    }
    try {
        if (fault)
            m_display.message(faultMessage(fault, SE));
        if (!outcome.ok)
            m_display.message(QStringLiteral("ERRがありましたので終了します"));
    } catch (...) {
        // A message that cannot be shown leaves the run failed all the same.
    }
    m_running = false;
    outcome.counts = m_display.counts();
    return outcome;
}

QString Converter::outputPathFor(const QString &SE) const
{
    if (!m_placement.outputFile.isEmpty())
        return m_placement.outputFile;
    if (!m_placement.outputDirectory.isEmpty())
        return QDir(m_placement.outputDirectory)
            .filePath(FILE_NAME(SE, m_separators) + m_format.suffix);
    return runPaths(SE, m_format, m_separators).output;
}

QString Converter::logPathFor(const QString &SE) const
{
    if (!m_placement.outputDirectory.isEmpty())
        return QDir(m_placement.outputDirectory).filePath(LOG_FILE_NAME);
    if (!m_placement.outputFile.isEmpty() && !m_placement.logBesideSource) {
        const QString directory = QFileInfo(m_placement.outputFile).path();
        return directory == u"." ? LOG_FILE_NAME : QDir(directory).filePath(LOG_FILE_NAME);
    }
    return runPaths(SE, m_format, m_separators).log;
}

void Converter::startCall(const QStringList &sources)
{
    m_call.clear();
    m_outputWriters.clear();
    m_sharedLogs.clear();
    QHash<QByteArray, QSet<QByteArray>> logSources;
    for (const QString &SE : sources) {
        const CallSource file{fileKey(SE), fileKey(outputPathFor(SE)), fileKey(logPathFor(SE))};
        m_call.insert(SE, file);
        logSources[file.log].insert(file.source);
    }
    for (CallSource &file : m_call)
        file.logShared = logSources.value(file.log).size() > 1;
}

bool Converter::claimOutput(const QString &SE, const QString &outputPath)
{
    const auto file = m_call.constFind(SE);
    if (file == m_call.cend())
        return true;
    const auto earlier = m_outputWriters.constFind(file->output);
    if (earlier != m_outputWriters.cend() && m_call.value(*earlier).source != file->source) {
        m_display.message(
            QStringLiteral("%1を書き込みません: 同じ呼び出しで先に%2から"
                           "書き込んだファイルです\r\n元ネット: %3")
                .arg(readablePath(outputPath), readablePath(*earlier), readablePath(SE)));
        return false;
    }
    m_outputWriters.insert(file->output, SE);
    return true;
}

void Converter::run(const QString &SE, RunOutcome &outcome)
{
    m_state.BLINK_COUNT = 0;
    m_state.RAW_NETS.clear();
    m_state.JOINED_NETS.clear();
    m_state.ERR_LOG.clear();

    Display &d = m_display;
    d.EQ_MARK_DIS();
    d.BLOCK_DISP_INIT();
    d.setFontSize(Element::Label11, 12);
    d.setText(Element::Label11, CONVERT_NAME());
    d.BLOCK1_PASS();

    const FileContent *given = SE == u"-" && m_standardInput ? &*m_standardInput : nullptr;
    SourceFacts facts;
    const StageResult read =
        READ_SOURCE(d, m_parallel, SE, m_options,
                    {m_format.names, m_format.sourceShapeNames, m_format.holdsPinlessNets}, given,
                    m_state.RAW_NETS, m_state.JOINED_NETS, m_state.ERR_LOG, facts);
    if (facts.decoded) {
        outcome.sourceFormat = sourceKindName(facts.kind);
        outcome.encoding = facts.encoding;
    }
    if (read == StageResult::Err)
        return;
    const EmptyNets empty = emptyNetsOf(facts.kind);
    d.BLOCK3_PASS();

    // The problem log is complete before the output is written, so both files are looked at
    // before either is written: a refused log, or a clash with an earlier source of the call,
    // leaves nothing written.
    const QString outputPath = outputPathFor(SE);
    const QString logPath = logPathFor(SE);
    if (!m_state.ERR_LOG.isEmpty() && !logWritable(SE, logPath))
        return;
    if (!claimOutput(SE, outputPath))
        return;
    m_state.OUT_PATH = outputPath;
    CommitCheck readBack;
    if (m_verify) {
        readBack = [&](const QString &writtenPath) {
            const QString difference =
                readBackDifference(m_parallel, writtenPath, m_format, m_state.JOINED_NETS, empty);
            outcome.verified = difference.isEmpty();
            return difference;
        };
    }
    if (m_format.write(d, m_parallel, OutputTarget(m_state.OUT_PATH, m_dryRun, readBack),
                       m_state.JOINED_NETS, empty) == StageResult::Err)
        return;
    outcome.outputPath = m_state.OUT_PATH;

    const CountCheck check = HANTEI(d);
    outcome.netCheck = check.nets;
    outcome.nodeCheck = check.nodes;
    d.beep(1000, 100);
    d.setTimerEnabled(true);
    d.BLOCK4_PASS();

    if (!m_state.ERR_LOG.isEmpty()) {
        d.message(QStringLiteral("詳細は") + readablePath(logPath) +
                  QStringLiteral("をご確認ください"));
        if (!writeProblemLog(SE, logPath))
            return;
        outcome.logPath = logPath;
    }
    outcome.ok = true;
}

bool Converter::logWritable(const QString &SE, const QString &logPath)
{
    // A source that is itself named like the log must not be overwritten by it.
    QString refused = targetRefusal(logPath);
    if (refused.isEmpty() && sameFile(logPath, SE))
        refused = QStringLiteral("元ネットファイルと同じファイルです");
    if (refused.isEmpty())
        return true;
    m_display.message(cannotWriteMessage(logFileWhat(), logPath, refused));
    return false;
}

bool Converter::writeProblemLog(const QString &SE, const QString &logPath)
{
    if (!logWritable(SE, logPath))
        return false;
    const QString text = logText(SE);
    OutputFile file(OutputTarget(logPath, m_dryRun));
    if (!file.open(m_display, logFileWhat()))
        return false;
    // The log names what the source holds, which a UTF-8 source may hold beyond CP932: such
    // characters are shown by their code points rather than failing the log.
    bool encodable = false;
    encodeCp932(text, &encodable);
    file.writeText((encodable ? text : loggable(text)) + CRLF);
    if (!file.commit(m_display, logFileWhat()))
        return false;
    const auto shared = m_call.constFind(SE);
    if (shared != m_call.cend() && shared->logShared)
        m_sharedLogs.insert(shared->log, text);
    return true;
}

QString Converter::logText(const QString &SE) const
{
    const auto shared = m_call.constFind(SE);
    if (shared == m_call.cend() || !shared->logShared)
        return m_state.ERR_LOG;
    return m_sharedLogs.value(shared->log) + QStringLiteral("元ネット: ") + readablePath(SE) +
           CRLF + m_state.ERR_LOG;
}

void Converter::leaveTablesToExit()
{
    // The records have moved into the merged nets by the end of a run.
    leaveToExit(m_state.JOINED_NETS);
}

void returnLargeBlocks()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace netconv
