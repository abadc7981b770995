#include "netconv/run/converter.h"

#include "netconv/files/atomic_file.h"
#include "netconv/files/files.h"
#include "netconv/netlist/duplicates.h"
#include "netconv/netlist/elements.h"
#include "netconv/netlist/ordering.h"
#include "netconv/netlist/parsing.h"
#include "netconv/netlist/readable_path.h"
#include "netconv/netlist/reading.h"
#include "netconv/run/hantei.h"
#include "netconv/writers/output_file.h"

#include <new>

namespace netconv
{

Converter::Converter(Host &host, const TargetFormat &format, QChar separator)
    : m_display(host), m_format(format), m_separator(separator)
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
    netconv::Timer1_Timer(m_display, m_state);
}

RunOutcome Converter::MAIN_RTN(const QString &SE)
{
    // The run resets the shared state, so a second run must never start inside the first.
    if (m_running)
        return {};
    m_running = true;
    RunOutcome outcome;
    try {
        run(SE, outcome);
    } catch (const std::bad_alloc &) {
        // Unwinding has dropped the run's own tables and any unfinished output file; the shared
        // ones go too, so that the messages have memory to be shown in.
        outcome.ok = false;
        m_state.RAW_NETS = {};
        m_state.JOINED_NETS = {};
        m_state.ERR_LOG = QString();
        m_display.message(
            QStringLiteral("メモリが足りないため変換できません: %1").arg(readablePath(SE)));
    }
    m_running = false;
    if (!outcome.ok)
        m_display.message(QStringLiteral("ERRがありましたので終了します"));
    return outcome;
}

void Converter::run(const QString &SE, RunOutcome &outcome)
{
    m_state.BLINK_COUNT = 0;
    m_state.RAW_NETS.clear();
    m_state.JOINED_NETS.clear();
    m_state.ERR_LOG.clear();
    QStringList wk;
    QStringList exp;

    Display &d = m_display;
    d.EQ_MARK_DIS();
    d.BLOCK_DISP_INIT();
    d.setFontSize(Element::Label11, 12);
    d.setText(Element::Label11, CONVERT_NAME());
    d.BLOCK1_PASS();

    if (READIN(d, SE, wk) == StageResult::Err || DISP_WK_LI(d, wk) == StageResult::Err)
        return;
    d.BLOCK2_PASS();
    if (INPUT_N(d, wk, exp, m_state.RAW_NETS) == StageResult::Err)
        return;
    SORT_N_A(d, m_state.RAW_NETS);
    SORT_JOIN(d, m_state.RAW_NETS, m_state.JOINED_NETS, m_state.ERR_LOG);
    if (YOUSO1(d, m_state.JOINED_NETS) == StageResult::Err)
        return;
    YOUSO2(m_state.JOINED_NETS);
    PINDABURI(d, m_state.JOINED_NETS, m_state.ERR_LOG);
    d.BLOCK3_PASS();

    // The log is looked at before the output is written, so that a refused log leaves no output.
    const QString directory = FILE_PASSNAME(SE, m_separator);
    const QString logPath = directory + LOG_FILE_NAME;
    if (!m_state.ERR_LOG.isEmpty() && !logWritable(SE, logPath))
        return;
    m_state.OUT_PATH = directory + FILE_NAME(SE, m_separator) + m_format.suffix;
    if (m_format.write(d, m_state.OUT_PATH, m_state.JOINED_NETS) == StageResult::Err)
        return;
    outcome.outputPath = m_state.OUT_PATH;

    HANTEI(d);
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
    OutputFile file(logPath);
    if (!file.open(m_display, logFileWhat()))
        return false;
    file.writeText(m_state.ERR_LOG + CRLF);
    return file.commit(m_display, logFileWhat());
}

} // namespace netconv
