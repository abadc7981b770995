#include "fuzz_support.h"
#include "netconv/display/trace.h"
#include "netconv/files/files.h"
#include "netconv/netlist/cp932.h"
#include "netconv/run/converter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace netconv;
using namespace Qt::StringLiterals;

namespace
{

// Larger inputs only make each run slower without reaching code that smaller ones do not: with
// the small share sizes every path taken side by side is reached far below it.
constexpr std::size_t INPUT_LIMIT = 64 * 1024;
const QString FAILURE_END = u"ERRがありましたので終了します"_s;

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

const QTemporaryDir &workDir()
{
    static const QTemporaryDir dir;
    return dir;
}

QStringList entries()
{
    return QDir(workDir().path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

// The elements of a Protel file: each net is "(", its label, its elements, ")".
qsizetype protelNodes(const QByteArray &bytes)
{
    bool ok = false;
    const QStringList lines = decodeCp932(bytes, &ok).split(u"\r\n"_s);
    require(ok, "the Protel output is not CP932");
    qsizetype nodes = 0;
    qsizetype i = 0;
    while (i + 1 < lines.size()) {
        require(lines[i] == u"(", "a Protel net does not open with (");
        i += 2;
        while (i < lines.size() && lines[i] != u")") {
            ++nodes;
            ++i;
        }
        require(i < lines.size(), "a Protel net does not close");
        ++i;
    }
    require(i + 1 == lines.size() && lines[i].isEmpty(), "the Protel output does not end a line");
    return nodes;
}

// The elements of a PADS file: between its two header lines and "*END*", every line that is not a
// "*SIGNAL* " head holds elements separated by spaces (an element never holds a space).
qsizetype padsNodes(const QByteArray &bytes)
{
    bool ok = false;
    const QStringList lines = decodeCp932(bytes, &ok).split(u"\r\n"_s);
    require(ok, "the PADS output is not CP932");
    require(lines.size() >= 4 && lines[0] == u"*PADS*" && lines[1] == u"*NET*" &&
                lines[lines.size() - 2] == u"*END*" && lines.last().isEmpty(),
            "the PADS output is not framed");
    qsizetype nodes = 0;
    for (qsizetype i = 2; i + 2 < lines.size(); ++i) {
        if (!lines[i].startsWith(u"*SIGNAL* "_s))
            nodes += lines[i].split(u' ', Qt::SkipEmptyParts).size();
    }
    return nodes;
}

// What a run showed and wrote.
struct Written {
    RunOutcome outcome;
    QStringList trace;
    QByteArray output;
    QByteArray log;

    friend bool operator==(const Written &a, const Written &b)
    {
        const RunOutcome &x = a.outcome;
        const RunOutcome &y = b.outcome;
        return x.ok == y.ok && x.outputPath == y.outputPath && x.logPath == y.logPath &&
               x.sourceFormat == y.sourceFormat && x.encoding == y.encoding &&
               x.netCheck == y.netCheck && x.nodeCheck == y.nodeCheck && a.trace == b.trace &&
               a.output == b.output && a.log == b.log;
    }
};

Written convert(const ParallelSettings &parallel, std::uint8_t control, const QString &SE);

} // namespace

// The first byte chooses the answer to the join question (bit 0) and the format (the rest); the
// other bytes are the source file. One whole run: on success the output is there and holds as
// many nodes as were read, on failure a message came last and nothing was written; either way no
// stray file is left. The run on one thread and the run side by side show and write the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > INPUT_LIMIT)
        return 0;
    const std::uint8_t control = data[0];
    const QString SE = workDir().filePath(u"s.net"_s);
    {
        QFile source(SE);
        require(source.open(QIODevice::WriteOnly), "cannot write the source");
        require(source.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1)) ==
                    qint64(size - 1),
                "cannot write the source");
    }
    const Written alone = convert(netconv::fuzz::ONE_THREAD, control, SE);
    require(convert(netconv::fuzz::SHARED, control, SE) == alone,
            "work side by side changed the run");
    return 0;
}

namespace
{

Written convert(const ParallelSettings &parallel, std::uint8_t control, const QString &SE)
{
    const QList<TargetFormat> &formats = targetFormats();
    const TargetFormat &format = formats[(control >> 1) % formats.size()];
    netconv::fuzz::AnsweringHost host((control & 1) != 0 ? Answer::Yes : Answer::No);
    Converter converter(host, format, u"/", parallel);
    converter.setVerify(true);
    converter.Form_Load();
    Written written;
    const RunOutcome outcome = converter.MAIN_RTN(SE);
    written.outcome = outcome;
    written.trace = host.trace();
    const Display &d = converter.display();

    QStringList expected = {u"s.net"_s};
    if (outcome.ok) {
        require(outcome.outputPath == workDir().filePath(u"s"_s + format.suffix),
                "the output is not beside the source");
        const FileContent output = readWholeFile(outcome.outputPath);
        require(output.opened && output.error.isEmpty(), "the output cannot be read");
        qsizetype nodes = 0;
        for (const NET_REC &net : converter.state().JOINED_NETS)
            nodes += net.NODE_LIST.size();
        require(QString::number(nodes) == d.label(Element::Label7).text,
                "the nets written hold other nodes than were read");
        require(d.label(Element::Label9).text == d.label(Element::Label7).text,
                "nodes written differ from nodes read");
        if (format.displayName == u"Protel")
            require(protelNodes(output.bytes) == nodes, "the Protel file holds other nodes");
        if (format.displayName == u"PADS")
            require(padsNodes(output.bytes) == nodes, "the PADS file holds other nodes");
        require(outcome.verified == true, "the output was not read back");
        expected.append(u"s"_s + format.suffix);
        written.output = output.bytes;
        if (!outcome.logPath.isEmpty()) {
            expected.append(LOG_FILE_NAME);
            written.log = readWholeFile(outcome.logPath).bytes;
        }
    } else {
        require(outcome.outputPath.isEmpty() && outcome.logPath.isEmpty(),
                "a failed run wrote a file");
        require(host.messages().size() >= 2 && host.messages().last() == FAILURE_END,
                "a failed run did not say why");
        // Every output reads back as the nets written, one that holds no net at all too.
        for (const QString &message : host.messages())
            require(!message.contains(u"読み戻"_s), "the output did not read back as written");
    }
    expected.sort();
    require(entries() == expected, "stray or missing files after a run");
    for (const QString &name : expected) {
        if (name != u"s.net")
            QFile::remove(workDir().filePath(name));
    }
    return written;
}

} // namespace
