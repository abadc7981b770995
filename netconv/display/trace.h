#pragma once

#include "netconv/display/display.h"

namespace netconv
{

// One display operation as a line of text: "ELEMENT.PROP=VALUE", "List1.clear", or an operation
// of the host ("!message TEXT", "!question TEXT -> yes", "!beep 400 500", "!wait 10"). In values
// and texts a backslash is written \\, CR \r and LF \n, so every operation stays on one line.
QString traceEscape(const QString &text);
QString traceLine(const Change &change);
QString traceMessage(const QString &text);
QString traceQuestion(const QString &text, Answer answer);
QString traceBeep(int frequencyHz, int durationMs);
QString traceWait(int milliseconds);

// A host without a window: it keeps every message-box text in order and, when asked to, the
// trace of every operation. Subclasses answer the question and may show the messages.
class RecordingHost : public Host
{
public:
    // `messagesKept` bounds messages() to the latest ones; -1 keeps every message.
    explicit RecordingHost(bool keepTrace = true, qsizetype messagesKept = -1)
        : m_keepTrace(keepTrace), m_messagesKept(messagesKept)
    {
    }

    void changed(const Change &change) override;
    void message(const QString &text) override;
    Answer question(const QString &text) override;
    void beep(int frequencyHz, int durationMs) override;
    void wait(int milliseconds) override;
    void pump() override {}

    const QStringList &trace() const { return m_trace; }
    const QStringList &messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

protected:
    virtual Answer answer(const QString &text) = 0;
    // Called for every message-box text, the question's included, in the order shown.
    virtual void shown(const QString &) {}
    // Each line of the trace, in order, while the trace is kept; trace() holds them unless a
    // subclass takes them elsewhere.
    virtual void traced(QString line) { m_trace.append(std::move(line)); }

private:
    void keepMessage(const QString &text);

    // Without a trace no trace line is built, so long texts are not escaped for nothing.
    bool m_keepTrace;
    // A large board's messages list thousands of names; a host that reads only the latest
    // need not hold them all.
    qsizetype m_messagesKept;
    QStringList m_trace;
    QStringList m_messages;
};

} // namespace netconv
