#include "netconv/batch/batch.h"

#include "netconv/batch/compare_call.h"
#include "netconv/batch/progress_line.h"
#include "netconv/display/trace.h"
#include "netconv/files/atomic_file.h"
#include "netconv/files/files.h"
#include "netconv/netlist/readable_path.h"
#include "netconv/run/converter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace netconv
{

bool writeStream(FILE *stream, const QByteArray &bytes)
{
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    return std::fflush(stream) == 0 && written;
}

namespace
{

bool isTerminal(FILE *stream)
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream));
#else
    return isatty(fileno(stream));
#endif
}

void printError(const QString &text)
{
    writeStream(stderr, text.toUtf8() + '\n');
}

// A message as a terminal shows it, CR LF as LF, written piece by piece: a list of a large
// board's names is megabytes long, and is not held again as a whole. Each piece is encoded
// straight from the message and its CR LF taken out of the bytes.
void printMessage(QStringView text)
{
    constexpr qsizetype PIECE = 1 << 16;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = std::min(text.size(), at + PIECE);
        // Neither a CR LF pair nor a surrogate pair is cut.
        while (end < text.size() && (text[end - 1] == u'\r' || text[end - 1].isHighSurrogate()))
            ++end;
        const QByteArray piece = withLfLineEnds(text.sliced(at, end - at).toUtf8());
        std::fwrite(piece.constData(), 1, size_t(piece.size()), stderr);
        at = end;
    }
    writeStream(stderr, QByteArray(1, '\n'));
}

// A reply at the terminal: yes or no as people type them, in any case and in full-width letters
// (an input method left on); Enter alone takes Yes, the window's default button.
std::optional<Answer> answerFromReply(const QString &reply)
{
    const QString r = reply.normalized(QString::NormalizationForm_KC).trimmed().toCaseFolded();
    if (r.isEmpty() || r == u"y" || r == u"yes" || r == u"はい")
        return Answer::Yes;
    if (r == u"n" || r == u"no" || r == u"いいえ")
        return Answer::No;
    return std::nullopt;
}

// Everything a call was asked to do, once the command line is understood.
struct BatchCall {
    const TargetFormat *format = nullptr;
    std::optional<Answer> joinMarks;
    bool json = false;
    bool quiet = false;
    bool dryRun = false;
    bool verify = false;
    QString trace; // "" for none, "-" for standard output
    OutputPlacement placement;
    RunOptions reading;
    ParallelSettings parallel = defaultParallelSettings();
    QStringList files;
};

// Either a call to run or the exit status of one that ends while its command line is read
// (--help, --version, --list-formats, a usage error).
struct ParsedCall {
    std::optional<BatchCall> call;
    std::optional<CompareCall> compare;
    int status = BatchOk;
};

ParsedCall usageError(const QString &text)
{
    printError(u"netconv: "_s + text);
    printError(Batch::tr("Try 'netconv --help' for more information."));
    return {std::nullopt, std::nullopt, BatchUsage};
}

// How many letters to insert, drop, change or swap turn one text into the other, in any case.
qsizetype editDistance(const QString &a, const QString &b)
{
    const QString x = a.toCaseFolded();
    const QString y = b.toCaseFolded();
    std::vector<std::vector<qsizetype>> d(size_t(x.size() + 1),
                                          std::vector<qsizetype>(size_t(y.size() + 1)));
    for (qsizetype i = 0; i <= x.size(); ++i)
        d[size_t(i)][0] = i;
    for (qsizetype j = 0; j <= y.size(); ++j)
        d[0][size_t(j)] = j;
    for (qsizetype i = 1; i <= x.size(); ++i) {
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const auto I = size_t(i), J = size_t(j);
            d[I][J] = std::min({d[I - 1][J] + 1, d[I][J - 1] + 1,
                                d[I - 1][J - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d[I][J] = std::min(d[I][J], d[I - 2][J - 2] + 1);
        }
    }
    return d[size_t(x.size())][size_t(y.size())];
}

// "; did you mean PADS?" for the accepted name nearest to a mistyped value, when one is near
// enough to be what was meant (a third of its letters or fewer off); "" otherwise.
QString suggestion(const QString &value, const QStringList &accepted)
{
    QString nearest;
    qsizetype best = std::max<qsizetype>(1, value.size() / 3) + 1;
    for (const QString &name : accepted) {
        const qsizetype distance = editDistance(value, name);
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest.isEmpty() ? QString() : Batch::tr("; did you mean %1?").arg(nearest);
}

QString formatNames()
{
    QStringList names;
    for (const TargetFormat &format : targetFormats())
        names.append(format.displayName);
    return names.join(u", "_s);
}

QString formatList()
{
    QString text;
    for (const TargetFormat &format : targetFormats()) {
        const QString program =
            format.programName.isEmpty() ? u"HalvoCAD_Net"_s : format.programName;
        text += u"%1 %2 %3\n"_s.arg(format.displayName, -12).arg(program, -12).arg(format.suffix);
    }
    return text;
}

ParsedCall parseArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Batch::tr(
        "Converts netlist files to the netlist format of a PCB layout system. Each output\n"
        "goes beside its source, and the problem log ext_veldrix_log.txt into the same\n"
        "folder when labels or pins repeat."));
    const QCommandLineOption formatOption(
        {u"f"_s, u"format"_s},
        Batch::tr("Target format: %1, or CR, DK, HLV and the program names (any case). Default: "
                  "chosen by the program's name.")
            .arg(formatNames()),
        u"NAME"_s);
    const QCommandLineOption joinOption(
        {u"j"_s, u"join-marks"_s},
        Batch::tr(
            "Answer to the question whether nets with unconnected-net marks (&) are joined: yes "
            "or no."),
        u"yes|no"_s);
    const QCommandLineOption outputOption(
        {u"o"_s, u"output"_s},
        Batch::tr(
            "With one FILE: write the netlist to OUTPUT (\"-\": standard output); its problem "
            "log goes beside it."),
        u"OUTPUT"_s);
    const QCommandLineOption dirOption(
        {u"d"_s, u"output-dir"_s},
        Batch::tr("Write the outputs and problem logs into DIR instead of beside the sources."),
        u"DIR"_s);
    QStringList kindNames;
    for (const SourceKindName &kind : sourceKinds())
        kindNames.append(kind.name);
    const QCommandLineOption fromOption(
        u"from"_s,
        Batch::tr("What the sources are: %1 (default: auto, recognised from the content).")
            .arg(kindNames.join(u", "_s)),
        u"KIND"_s);
    QStringList encodingNames;
    for (EncodingChoice choice : encodingChoices())
        encodingNames.append(encodingChoiceName(choice));
    const QCommandLineOption encodingOption(
        u"encoding"_s,
        Batch::tr("Text encoding of the sources: %1, or any other that Qt's converter knows "
                  "(windows-1251, latin1, euc-jp ...), in any case (default: auto). Outputs are "
                  "CP932.")
            .arg(encodingNames.join(u", "_s)),
        u"NAME"_s);
    const QCommandLineOption quietOption(
        {u"q"_s, u"quiet"_s},
        Batch::tr("Print no warnings and no progress; a failure's message is still printed."));
    const QCommandLineOption jsonOption(u"json"_s, Batch::tr("Print one JSON object per FILE."));
    const QCommandLineOption dryRunOption(
        {u"n"_s, u"dry-run"_s},
        Batch::tr("Convert as usual, with every message and the JSON, but write no file (the "
                  "JSON names the files that would have been written)."));
    const QCommandLineOption traceOption(
        u"trace"_s,
        Batch::tr("Write what the window would have shown to TRACE (\"-\": standard output)."),
        u"TRACE"_s);
    const QCommandLineOption verifyOption(
        u"verify"_s, Batch::tr("Read each output back with its format's reader; a run whose "
                               "output does not hold the nets written fails and keeps the "
                               "earlier file."));
    const QCommandLineOption compareOption(
        u"compare"_s,
        Batch::tr("Compare the nets of two files A and B instead of converting: 0 when "
                  "they are the same, 1 when they differ."));
    const QCommandLineOption ignoreNamesOption(
        u"ignore-names"_s,
        Batch::tr("With --compare: a net under another name counts as the same."));
    const QCommandLineOption threadsOption(
        u"threads"_s,
        Batch::tr("Work on N threads (default: the machine's cores, at most %1; 1: everything on "
                  "one thread).")
            .arg(MAX_SHARES),
        u"N"_s);
    const QCommandLineOption listOption(
        u"list-formats"_s,
        Batch::tr("List the formats: display name, program name, output suffix."));
    const QCommandLineOption helpOption({u"h"_s, u"help"_s}, Batch::tr("Show this help."));
    parser.addOptions({formatOption, joinOption, outputOption, dirOption, fromOption,
                       encodingOption, quietOption, jsonOption, dryRunOption, traceOption,
                       verifyOption, threadsOption, compareOption, ignoreNamesOption, listOption,
                       helpOption});
    parser.addVersionOption();
    parser.addPositionalArgument(u"FILE"_s, Batch::tr("Source netlist files."), u"FILE..."_s);

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        // The usage line names the program as users call it, not the path it was started by.
        QString help = parser.helpText();
        help.replace(0, help.indexOf(u'\n'),
                     Batch::tr("Usage: netconv [options] FILE...") + u'\n' +
                         Batch::tr("       netconv --compare [options] A B"));
        return {std::nullopt, std::nullopt,
                writeStream(stdout, help.toUtf8()) ? BatchOk : BatchFailed};
    }
    if (parser.isSet(u"version"_s))
        parser.showVersion();
    if (parser.isSet(listOption))
        return {std::nullopt, std::nullopt,
                writeStream(stdout, formatList().toUtf8()) ? BatchOk : BatchFailed};

    BatchCall call;
    call.format = &formatForProgram(programNameOf(arguments.value(0)));
    if (parser.isSet(formatOption)) {
        call.format = formatByName(parser.value(formatOption));
        if (!call.format)
            return usageError(Batch::tr("unknown format '%1' (one of: %2)")
                                  .arg(parser.value(formatOption), formatNames()) +
                              suggestion(parser.value(formatOption), formatNamesTaken()));
    }
    if (parser.isSet(joinOption)) {
        const QString value = parser.value(joinOption).toLower();
        if (value == u"yes")
            call.joinMarks = Answer::Yes;
        else if (value == u"no")
            call.joinMarks = Answer::No;
        else
            return usageError(
                Batch::tr("--join-marks takes yes or no, not '%1'").arg(parser.value(joinOption)) +
                suggestion(parser.value(joinOption), {u"yes"_s, u"no"_s}));
    }
    if (parser.isSet(fromOption)) {
        const std::optional<SourceKind> kind = sourceKindFromName(parser.value(fromOption));
        if (!kind)
            return usageError(Batch::tr("--from takes one of %1, not '%2'")
                                  .arg(kindNames.join(u", "_s), parser.value(fromOption)) +
                              suggestion(parser.value(fromOption), kindNames));
        call.reading.from = *kind;
    }
    if (parser.isSet(encodingOption)) {
        const std::optional<EncodingChoice> choice =
            encodingChoiceFromName(parser.value(encodingOption));
        if (!choice)
            return usageError(Batch::tr("--encoding takes %1 or an encoding that Qt's converter "
                                        "knows, not '%2'")
                                  .arg(encodingNames.join(u", "_s), parser.value(encodingOption)) +
                              suggestion(parser.value(encodingOption), encodingNames));
        call.reading.encoding = *choice;
    }
    if (parser.isSet(threadsOption)) {
        bool ok = false;
        const qsizetype threads = parser.value(threadsOption).toLongLong(&ok);
        if (!ok || threads < 1 || threads > MAX_THREADS)
            return usageError(Batch::tr("--threads takes a number from 1 to %1, not '%2'")
                                  .arg(MAX_THREADS)
                                  .arg(parser.value(threadsOption)));
        call.parallel.threads = threads;
    }
    call.files = parser.positionalArguments();
    if (parser.isSet(compareOption)) {
        for (const QCommandLineOption &conversion :
             {formatOption, outputOption, dirOption, traceOption, verifyOption}) {
            if (parser.isSet(conversion))
                return usageError(Batch::tr("--compare writes nothing and takes no --%1")
                                      .arg(conversion.names().constLast()));
        }
        if (call.files.size() != 2)
            return usageError(
                Batch::tr("--compare takes two FILEs, not %1").arg(call.files.size()));
        if (call.files.count(u"-"_s) > 1)
            return usageError(Batch::tr("--compare reads standard input (-) once only"));
        return {std::nullopt,
                CompareCall{call.files, call.reading, call.joinMarks,
                            parser.isSet(ignoreNamesOption), parser.isSet(jsonOption)},
                BatchOk};
    }
    if (parser.isSet(ignoreNamesOption))
        return usageError(Batch::tr("--ignore-names goes with --compare"));
    if (call.files.isEmpty())
        return usageError(Batch::tr("no FILE given"));
    call.json = parser.isSet(jsonOption);
    call.quiet = parser.isSet(quietOption);
    call.dryRun = parser.isSet(dryRunOption);
    call.verify = parser.isSet(verifyOption);
    call.trace = parser.value(traceOption);
    if (parser.isSet(traceOption) && call.trace.isEmpty())
        return usageError(Batch::tr("--trace needs a file name"));
    if (call.dryRun && parser.isSet(traceOption) && call.trace != u"-")
        return usageError(Batch::tr("--dry-run writes no file: use --trace - for the trace"));
    if (call.trace == u"-" && call.json)
        return usageError(Batch::tr("--trace - and --json both write to standard output"));

    call.placement.outputFile = parser.value(outputOption);
    if (parser.isSet(outputOption)) {
        if (call.placement.outputFile.isEmpty())
            return usageError(Batch::tr("--output needs a file name"));
        if (call.files.size() != 1)
            return usageError(Batch::tr("--output takes one FILE, not %1").arg(call.files.size()));
        if (call.placement.outputFile == u"-" && (call.json || call.trace == u"-"))
            return usageError(Batch::tr("--output - cannot share standard output with %1")
                                  .arg(call.json ? u"--json"_s : u"--trace -"_s));
    }
    if (call.files.contains(u"-"_s) && !parser.isSet(outputOption))
        return usageError(
            Batch::tr("reading standard input (-) needs --output FILE or --output -"));
    // A netlist passed on to standard output leaves its problem log beside the source; standard
    // input lies, as a relative path does, in the working directory.
    call.placement.logBesideSource = call.placement.outputFile == u"-";
    call.placement.outputDirectory = parser.value(dirOption);
    if (parser.isSet(dirOption) && !inspectPath(call.placement.outputDirectory).leadsToDirectory)
        return usageError(Batch::tr("--output-dir %1 is not a directory")
                              .arg(readablePath(call.placement.outputDirectory)));
    return {std::move(call), std::nullopt, BatchOk};
}

// The trace as the runs make it, in blocks, to its atomic file or to standard output, so that a
// large board's trace is never held whole. The first write that fails stops it; finish() says
// whether every line arrived.
class TraceStream
{
public:
    explicit TraceStream(AtomicFile *file) : m_file(file) {}

    void add(const QString &line)
    {
        m_block += line.toUtf8();
        m_block += '\n';
        if (m_block.size() >= BLOCK)
            writeBlock();
    }
    bool finish()
    {
        writeBlock();
        return !m_failed && (!m_file || m_file->commit());
    }

private:
    void writeBlock()
    {
        if (!m_failed && !m_block.isEmpty())
            m_failed = m_file ? !m_file->write(m_block) : !writeStream(stdout, m_block);
        m_block.resize(0);
    }

    static constexpr qsizetype BLOCK = 1 << 16;
    AtomicFile *m_file; // nullptr: standard output
    QByteArray m_block;
    bool m_failed = false;
};

// The batch host: message-box texts go to standard error (CR LF as LF), the join question is
// answered by --join-marks, by the user at a terminal, or not at all. While standard error is a
// terminal, a run that takes longer than a second shows its stage and progress there. In a call
// with several sources, each run's messages are headed by its source's name.
class BatchHost : public RecordingHost
{
public:
    // The JSON line reports every message; otherwise only the last two are read, by --quiet.
    BatchHost(bool keepTrace, bool json, std::optional<Answer> joinMarks, bool quiet, bool headed)
        : RecordingHost(keepTrace, json ? -1 : 2), m_keepTrace(keepTrace), m_joinMarks(joinMarks),
          m_quiet(quiet), m_showProgress(!quiet && isTerminal(stderr)), m_headed(headed),
          m_progressLine([clock = startedClock()] { return clock.elapsed(); },
                         [](const QByteArray &bytes) { writeStream(stderr, bytes); })
    {
    }

    void startRun(const QString &source)
    {
        clearMessages();
        m_source = source;
        m_headerDue = m_headed;
        m_progressLine.startRun(source);
    }

    // With --quiet only a failure is reported: the stage's own message and the final one.
    void endRun(bool ok)
    {
        m_progressLine.erase();
        if (m_quiet && !ok) {
            for (const QString &text : messages().mid(qMax<qsizetype>(messages().size() - 2, 0)))
                print(text);
        }
    }

    // The trace's lines go to `stream` as they come instead of being kept.
    void streamTraceTo(TraceStream *stream) { m_traceStream = stream; }

    bool keepsListLines() const override { return false; }
    bool watchesChanges() const override { return m_keepTrace; }

    Answer question(const QString &text) override
    {
        m_questionText = text;
        return RecordingHost::question(text);
    }

    void progressed(const Progress &progress) override
    {
        if (m_showProgress)
            m_progressLine.show(progress);
    }

protected:
    void traced(QString line) override
    {
        if (m_traceStream)
            m_traceStream->add(line);
        else
            RecordingHost::traced(std::move(line));
    }

    void shown(const QString &text) override
    {
        m_progressLine.erase();
        if (!m_quiet || (text == m_questionText && !m_joinMarks))
            print(text);
    }

    Answer answer(const QString &) override
    {
        if (m_joinMarks)
            return *m_joinMarks;
        if (!isTerminal(stdin))
            return Answer::Unanswered;
        for (;;) {
            writeStream(stderr, "[Y/n] ");
            std::string reply;
            if (!std::getline(std::cin, reply))
                return Answer::Unanswered;
            if (const std::optional<Answer> answer = answerFromReply(QString::fromStdString(reply)))
                return *answer;
        }
    }

private:
    // Like tail with several files: "==> a.net <==" before a run's first message, with a blank
    // line between the runs' groups.
    void print(const QString &text)
    {
        if (m_headerDue) {
            writeStream(stderr, ((m_headersShown++ ? u"\n==> "_s : u"==> "_s) +
                                 readablePath(m_source) + u" <==\n"_s)
                                    .toUtf8());
            m_headerDue = false;
        }
        printMessage(text);
    }

    static QElapsedTimer startedClock()
    {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }

    bool m_keepTrace;
    TraceStream *m_traceStream = nullptr;
    std::optional<Answer> m_joinMarks;
    bool m_quiet;
    bool m_showProgress;
    bool m_headed;
    bool m_headerDue = false;
    int m_headersShown = 0;
    QString m_questionText;
    QString m_source;
    ProgressLine m_progressLine;
};

// Refuses, before anything is converted, a call that would write one of its files over another:
// an output, a log or the trace that is one of the call's sources, or another file the call
// writes. Two sources' outputs that meet are left to the runs (the later one fails), and the
// sources of one folder share its problem log.
std::optional<QString> callClash(const BatchCall &call, const Converter &converter)
{
    enum class Role { Source, Output, Log, Trace };
    struct File {
        QString path;
        Role role;
        QString shown;
    };
    QList<File> files;
    for (const QString &source : call.files) {
        const QString shown = readablePath(source);
        if (source != u"-")
            files.append({source, Role::Source, Batch::tr("the source %1").arg(shown)});
        if (call.placement.outputFile != u"-") {
            const QString output = converter.outputPathFor(source);
            files.append({output, Role::Output,
                          Batch::tr("the output %1 of %2").arg(readablePath(output), shown)});
        }
        const QString log = converter.logPathFor(source);
        files.append(
            {log, Role::Log, Batch::tr("the problem log %1 of %2").arg(readablePath(log), shown)});
    }
    if (!call.trace.isEmpty() && call.trace != u"-")
        files.append({call.trace, Role::Trace, u"--trace "_s + readablePath(call.trace)});
    QHash<QByteArray, qsizetype> first;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const qsizetype earlier = first.value(fileKey(files[i].path), i);
        if (earlier == i)
            first.insert(fileKey(files[i].path), i);
        else if (files[earlier].role != files[i].role)
            return Batch::tr("%1 and %2 are the same file")
                .arg(files[earlier].shown, files[i].shown);
    }
    return std::nullopt;
}

// One JSON value in the form JSON files write it, for a line whose keys keep a fixed order.
QByteArray jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QJsonValue pathOrNull(const QString &path)
{
    return path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(readablePath(path));
}

QByteArray jsonReport(const QString &source, const RunOutcome &outcome, const QStringList &messages)
{
    const std::pair<const char *, QJsonValue> fields[] = {
        {"source", readablePath(source)},
        {"output", pathOrNull(outcome.outputPath)},
        {"log", pathOrNull(outcome.logPath)},
        {"ok", outcome.ok},
        {"nets_read", outcome.counts.netsRead},
        {"nodes_read", outcome.counts.nodesRead},
        {"nets_written", outcome.counts.netsWritten},
        {"nodes_written", outcome.counts.nodesWritten},
        {"net_check", outcome.netCheck},
        {"node_check", outcome.nodeCheck},
        {"messages", QJsonArray::fromStringList(messages)},
        {"source_format", outcome.sourceFormat.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                         : QJsonValue(outcome.sourceFormat)},
        {"encoding",
         outcome.encoding.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(outcome.encoding)},
        {"verified",
         outcome.verified ? QJsonValue(*outcome.verified) : QJsonValue(QJsonValue::Null)},
    };
    QByteArray line = "{";
    for (const auto &[key, value] : fields) {
        if (line.size() > 1)
            line += ',';
        line += '"' + QByteArray(key) + "\":" + jsonText(value);
    }
    return line + "}\n";
}

// With "-o -" the netlist is written to a private folder first and reaches standard output only
// once the run has succeeded, so a failed run prints nothing there.
struct StandardOutputNetlist {
    QTemporaryDir folder;
    QString path;
};

int runCall(const BatchCall &call)
{
    BatchHost host(!call.trace.isEmpty(), call.json, call.joinMarks, call.quiet,
                   call.files.size() > 1);
    Converter converter(host, *call.format, pathSeparators(), call.parallel);
    std::optional<StandardOutputNetlist> toStdout;
    OutputPlacement placement = call.placement;
    if (placement.outputFile == u"-") {
        toStdout.emplace();
        if (!toStdout->folder.isValid()) {
            printError(Batch::tr("netconv: cannot make a temporary folder: %1")
                           .arg(toStdout->folder.errorString()));
            return BatchFailed;
        }
        toStdout->path = toStdout->folder.filePath(u"netlist"_s);
        placement.outputFile = toStdout->path;
    }
    converter.setOutputPlacement(placement);
    converter.setRunOptions(call.reading);
    converter.setDryRun(call.dryRun);
    converter.setVerify(call.verify);
    converter.startCall(call.files);

    if (const std::optional<QString> clash = callClash(call, converter))
        return usageError(*clash).status;
    std::optional<AtomicFile> traceFile;
    if (!call.trace.isEmpty() && call.trace != u"-") {
        // A link is never followed and a device or fifo never replaced by a file of ours.
        const PathEntry::Kind kind = inspectPath(call.trace).kind;
        if (kind != PathEntry::Kind::Missing && kind != PathEntry::Kind::Regular)
            return usageError(
                       Batch::tr("--trace %1 is not a regular file (use --trace - for a stream)")
                           .arg(readablePath(call.trace)))
                .status;
        traceFile.emplace(call.trace);
        if (!traceFile->open())
            return usageError(Batch::tr("cannot write the trace %1: %2")
                                  .arg(readablePath(call.trace), traceFile->errorString()))
                .status;
    }

    std::optional<TraceStream> traceStream;
    if (!call.trace.isEmpty()) {
        traceStream.emplace(traceFile ? &*traceFile : nullptr);
        host.streamTraceTo(&*traceStream);
    }

    if (call.files.contains(u"-"_s)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            printError(Batch::tr("netconv: cannot read standard input: %1").arg(in.errorString()));
            return BatchFailed;
        }
        converter.setStandardInput(in.readAll());
    }

    converter.Form_Load();
    bool allOk = true;
    for (const QString &file : call.files) {
        host.startRun(file);
        RunOutcome outcome = converter.MAIN_RTN(file);
        host.endRun(outcome.ok);
        if (toStdout && outcome.ok && call.dryRun) {
            outcome.outputPath = u"-"_s;
        } else if (toStdout && outcome.ok) {
            const FileContent netlist = readWholeFile(toStdout->path);
            if (!netlist.error.isEmpty() || !writeStream(stdout, netlist.bytes)) {
                printError(Batch::tr("netconv: cannot write the netlist to standard output"));
                return BatchFailed;
            }
            outcome.outputPath = u"-"_s;
        }
        allOk = allOk && outcome.ok;
        if (call.json && !writeStream(stdout, jsonReport(file, outcome, host.messages()))) {
            printError(Batch::tr("netconv: cannot write to standard output"));
            return BatchFailed;
        }
    }

    if (traceStream && !traceStream->finish()) {
        if (!traceFile)
            printError(Batch::tr("netconv: cannot write the trace to standard output"));
        else
            printError(Batch::tr("netconv: cannot write the trace %1: %2")
                           .arg(readablePath(call.trace), traceFile->errorString()));
        return BatchFailed;
    }
    converter.leaveTablesToExit();
    return allOk ? BatchOk : BatchFailed;
}

} // namespace

int runBatch(const QStringList &arguments)
{
    const ParsedCall parsed = parseArguments(arguments);
    if (parsed.compare)
        return runCompareCall(*parsed.compare);
    return parsed.call ? runCall(*parsed.call) : parsed.status;
}

} // namespace netconv
