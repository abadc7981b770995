#include "netconv/batch/batch.h"

#include "netconv/run/converter.h"
#include "netconv/display/trace.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <iostream>
#include <string>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace netconv
{

namespace
{

bool stdinIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

void printError(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QString jsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString jsonPathOrNull(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("null") : jsonString(path);
}

// The batch host: message-box texts go to standard error (CR LF as LF), the join question is
// answered by --join-marks, by the user at a terminal, or not at all.
class BatchHost : public RecordingHost
{
public:
    BatchHost(bool keepTrace, std::optional<Answer> joinMarks)
        : RecordingHost(keepTrace), m_joinMarks(joinMarks)
    {
    }

protected:
    void shown(const QString &text) override { printError(withLfLineEnds(text)); }

    Answer answer(const QString &) override
    {
        if (m_joinMarks)
            return *m_joinMarks;
        if (!stdinIsTerminal())
            return Answer::Unanswered;
        for (;;) {
            std::fputs("[y/n] ", stderr);
            std::fflush(stderr);
            std::string reply;
            if (!std::getline(std::cin, reply))
                return Answer::Unanswered;
            const QString r = QString::fromStdString(reply).trimmed().toLower();
            if (r == u"y" || r == u"yes")
                return Answer::Yes;
            if (r == u"n" || r == u"no")
                return Answer::No;
        }
    }

private:
    std::optional<Answer> m_joinMarks;
};

int usageError(const QString &text)
{
    printError(QStringLiteral("netconv: ") + text);
    printError(QStringLiteral("Try 'netconv --help' for more information."));
    return BatchUsage;
}

QString formatNames()
{
    QStringList names;
    for (const TargetFormat &format : targetFormats())
        names.append(format.displayName);
    return names.join(QStringLiteral(", "));
}

} // namespace

int runBatch(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts netlist files to the netlist format of a PCB layout system.\n"
                       "The output is written beside each source, and the problem log "
                       "ext_veldrix_log.txt when nets or pins repeat."));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("Target format: %1 (any case). Default: chosen by the program's name.")
            .arg(formatNames()),
        QStringLiteral("NAME"));
    const QCommandLineOption joinOption(
        QStringLiteral("join-marks"),
        QStringLiteral("Answer to the question whether nets with unconnected-net marks (&) are "
                       "joined: yes or no."),
        QStringLiteral("yes|no"));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("Print one JSON object per FILE."));
    const QCommandLineOption traceOption(
        QStringLiteral("trace"), QStringLiteral("Write what the window would have shown to FILE."),
        QStringLiteral("FILE"));
    parser.addOptions({formatOption, joinOption, jsonOption, traceOption});
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Source netlist files."),
                                 QStringLiteral("FILE..."));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(BatchOk);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    const TargetFormat *format = &formatForProgram(programNameOf(arguments.value(0)));
    if (parser.isSet(formatOption)) {
        format = formatByDisplayName(parser.value(formatOption));
        if (!format)
            return usageError(QStringLiteral("unknown format '%1' (one of: %2)")
                                  .arg(parser.value(formatOption), formatNames()));
    }
    std::optional<Answer> joinMarks;
    if (parser.isSet(joinOption)) {
        const QString value = parser.value(joinOption).toLower();
        if (value == u"yes")
            joinMarks = Answer::Yes;
        else if (value == u"no")
            joinMarks = Answer::No;
        else
            return usageError(QStringLiteral("--join-marks takes yes or no, not '%1'")
                                  .arg(parser.value(joinOption)));
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return usageError(QStringLiteral("no FILE given"));

    std::optional<QSaveFile> trace;
    if (parser.isSet(traceOption)) {
        trace.emplace(parser.value(traceOption));
        if (!trace->open(QIODevice::WriteOnly))
            return usageError(QStringLiteral("cannot write the trace %1: %2")
                                  .arg(trace->fileName(), trace->errorString()));
    }

    BatchHost host(trace.has_value(), joinMarks);
    Converter converter(host, *format);
    converter.Form_Load();
    const bool json = parser.isSet(jsonOption);
    bool allOk = true;
    for (const QString &file : files) {
        host.clearMessages();
        const RunOutcome outcome = converter.MAIN_RTN(file);
        allOk = allOk && outcome.ok;
        if (json) {
            const Display &d = converter.display();
            QStringList messages;
            for (const QString &m : host.messages())
                messages.append(jsonString(m));
            // Joined piece by piece, since paths and texts may hold "%1" and the like.
            const std::pair<const char *, QString> fields[] = {
                {"source", jsonString(file)},
                {"output", jsonPathOrNull(outcome.outputPath)},
                {"log", jsonPathOrNull(outcome.logPath)},
                {"ok", outcome.ok ? u"true"_qs : u"false"_qs},
                {"nets_read", d.label(Element::Label6).text},
                {"nodes_read", d.label(Element::Label7).text},
                {"nets_written", d.label(Element::Label8).text},
                {"nodes_written", d.label(Element::Label9).text},
                {"net_check", jsonString(d.label(Element::Label14).text)},
                {"node_check", jsonString(d.label(Element::Label15).text)},
                {"messages", u'[' + messages.join(u',') + u']'},
            };
            QStringList members;
            for (const auto &[key, value] : fields)
                members.append(u'"' + QLatin1String(key) + u"\":"_qs + value);
            const QString line = u'{' + members.join(u',') + u"}\n"_qs;
            const QByteArray bytes = line.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fflush(stdout);
        }
    }

    if (trace) {
        const QByteArray bytes = host.trace().join(u'\n').toUtf8() + '\n';
        if (trace->write(bytes) != bytes.size() || !trace->commit()) {
            printError(QStringLiteral("netconv: cannot write the trace %1: %2")
                           .arg(trace->fileName(), trace->errorString()));
            return BatchFailed;
        }
    }
    return allOk ? BatchOk : BatchFailed;
}

} // namespace netconv
