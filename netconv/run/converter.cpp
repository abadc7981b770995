#include "netconv/run/converter.h"

#include "netconv/netlist/duplicates.h"
#include "netconv/netlist/elements.h"
#include "netconv/netlist/ordering.h"
#include "netconv/netlist/parsing.h"
#include "netconv/netlist/reading.h"
#include "netconv/run/hantei.h"
#include "netconv/writers/output_file.h"

#include <QFileInfo>

namespace netconv
{

Converter::Converter(Host &host, const TargetFormat &format, QStringView separators)
    : m_display(host), m_format(format), m_separators(separators.toString())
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
    RunOutcome outcome = run(SE);
    m_running = false;
    if (!outcome.ok)
        m_display.message(QStringLiteral("ERRがありましたので終了します"));
    return outcome;
}

RunOutcome Converter::run(const QString &SE)
{
    RunOutcome outcome;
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
        return outcome;
    d.BLOCK2_PASS();
    if (INPUT_N(d, wk, exp, m_state.RAW_NETS, m_state.ERR_LOG) == StageResult::Err)
        return outcome;
    // Nothing reads the lines, the records or the sorted records again: released, a large board
    // needs half the memory, and the element orderings work on the merged lists in place instead
    // of on copies of lists they would share with RAW_NETS.
    wk = QStringList();
    exp = QStringList();
    SORT_N_A(d, m_state.RAW_NETS);
    SORT_JOIN(d, m_state.RAW_NETS, m_state.JOINED_NETS, m_state.ERR_LOG);
    m_state.RAW_NETS = NetTable();
    if (YOUSO1(d, m_state.JOINED_NETS) == StageResult::Err)
        return outcome;
    YOUSO2(m_state.JOINED_NETS);
    PINDABURI(d, m_state.JOINED_NETS, m_state.ERR_LOG);
    d.BLOCK3_PASS();

    const RunPaths paths = runPaths(SE, m_format, m_separators);
    m_state.OUT_PATH = paths.output;
    if (m_format.write(d, m_state.OUT_PATH, m_state.JOINED_NETS) == StageResult::Err)
        return outcome;
    outcome.outputPath = m_state.OUT_PATH;

    HANTEI(d);
    d.beep(1000, 100);
    d.setTimerEnabled(true);
    d.BLOCK4_PASS();

    if (!m_state.ERR_LOG.isEmpty()) {
        const QString &logPath = paths.log;
        d.message(QStringLiteral("詳細は") + logPath + QStringLiteral("をご確認ください"));
        if (!writeProblemLog(SE, logPath))
            return outcome;
        outcome.logPath = logPath;
    }
    outcome.ok = true;
    return outcome;
}

bool Converter::writeProblemLog(const QString &SE, const QString &logPath)
{
    // A source that is itself named like the log must not be overwritten by it.
    const QFileInfo log(logPath);
    if (log.exists() && log == QFileInfo(SE)) {
        m_display.message(
            QStringLiteral("%1を書き込めません: %2\r\n%3")
                .arg(logFileWhat(), logPath, QStringLiteral("元ネットファイルと同じファイルです")));
        return false;
    }
    OutputFile file(logPath);
    if (!file.open(m_display, logFileWhat()))
        return false;
    file.writeText(m_state.ERR_LOG + CRLF);
    return file.commit(m_display, logFileWhat());
}

} // namespace netconv
