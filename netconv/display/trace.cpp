#include "netconv/display/trace.h"

namespace netconv
{

QString traceEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

QString traceLine(const Change &change)
{
    QString line = elementName(change.element) + u'.' + propertyName(change.property);
    if (change.property != Property::Clear)
        line += u'=' + traceEscape(change.value);
    return line;
}

QString traceMessage(const QString &text)
{
    return QStringLiteral("!message ") + traceEscape(text);
}

QString traceQuestion(const QString &text, Answer answer)
{
    const QString reply = answer == Answer::Yes  ? QStringLiteral("yes")
                          : answer == Answer::No ? QStringLiteral("no")
                                                 : QStringLiteral("none");
    return QStringLiteral("!question ") + traceEscape(text) + QStringLiteral(" -> ") + reply;
}

QString traceBeep(int frequencyHz, int durationMs)
{
    return QStringLiteral("!beep %1 %2").arg(frequencyHz).arg(durationMs);
}

QString traceWait(int milliseconds)
{
    return QStringLiteral("!wait %1").arg(milliseconds);
}

void RecordingHost::changed(const Change &change)
{
    if (m_keepTrace)
        traced(traceLine(change));
}

void RecordingHost::keepMessage(const QString &text)
{
    m_messages.append(text);
    if (m_messagesKept >= 0 && m_messages.size() > m_messagesKept)
        m_messages.remove(0, m_messages.size() - m_messagesKept);
}

void RecordingHost::message(const QString &text)
{
    keepMessage(text);
    shown(text);
    if (m_keepTrace)
        traced(traceMessage(text));
}

Answer RecordingHost::question(const QString &text)
{
    keepMessage(text);
    shown(text);
    const Answer reply = answer(text);
    if (m_keepTrace)
        traced(traceQuestion(text, reply));
    return reply;
}

void RecordingHost::beep(int frequencyHz, int durationMs)
{
    if (m_keepTrace)
        traced(traceBeep(frequencyHz, durationMs));
}

void RecordingHost::wait(int milliseconds)
{
    if (m_keepTrace)
        traced(traceWait(milliseconds));
}

} // namespace netconv
