#include "netconv/batch/progress_line.h"

#include "netconv/netlist/readable_path.h"

using namespace Qt::StringLiterals;

namespace netconv
{

QString progressText(const Progress &progress)
{
    static const QString stages[] = {QString(), u"READ"_s, u"CONVERT"_s, u"WRITE"_s, u"COMPLATE"_s};
    static const QString steps[] = {QString(), u"records"_s, u"merging labels"_s,
                                    u"ordering elements"_s, u"repeated pins"_s};
    QString text = stages[int(progress.stage)];
    if (progress.step != Step::None)
        text += u" ("_s + steps[int(progress.step)] + u')';
    return text + u' ' + QString::number(progress.percent) + u'%';
}

ProgressLine::ProgressLine(Clock clock, Terminal terminal)
    : m_clock(std::move(clock)), m_terminal(std::move(terminal))
{
}

void ProgressLine::startRun(const QString &source)
{
    m_source = source;
    m_startedAt = m_clock();
    m_drawnAt = -1;
}

void ProgressLine::show(const Progress &progress)
{
    const qint64 now = m_clock() - m_startedAt;
    if (now < 1000)
        return;
    const bool moved = progress.stage != m_drawn.stage || progress.step != m_drawn.step;
    if (m_drawnAt >= 0 && !moved && now - m_drawnAt < 100)
        return;
    m_drawnAt = now;
    m_drawn = progress;
    m_terminal(
        u"\r\x1b[Knetconv: %1: %2"_s.arg(readablePath(m_source), progressText(progress)).toUtf8());
}

void ProgressLine::erase()
{
    if (m_drawnAt >= 0)
        m_terminal("\r\x1b[K");
    m_drawnAt = -1;
    m_drawn = Progress();
}

} // namespace netconv
