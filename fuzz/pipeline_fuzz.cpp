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

// The sorts are quadratic; larger inputs only time out without reaching new code.
constexpr std::size_t INPUT_LIMIT = 64 * 1024;
const QString FAILURE_END = u"ERRがありましたので終了します"_s;

class QuietHost : public RecordingHost
{
public:
    explicit QuietHost(Answer reply) : RecordingHost(false), m_reply(reply) {}

protected:
    Answer answer(const QString &) override { return m_reply; }

private:
    Answer m_reply;
};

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

} // namespace

// The first byte chooses the answer to the join question (bit 0) and the format (the rest); the
// other bytes are the source file. One whole run: on success the output is there and holds as
// many nodes as were read, on failure a message came last and nothing was written; either way no
// stray file is left.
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

    const QList<TargetFormat> &formats = targetFormats();
    const TargetFormat &format = formats[(control >> 1) % formats.size()];
    QuietHost host((control & 1) != 0 ? Answer::Yes : Answer::No);
    Converter converter(host, format, u'/');
    converter.Form_Load();
    const RunOutcome outcome = converter.MAIN_RTN(SE);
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
        expected.append(u"s"_s + format.suffix);
        if (!outcome.logPath.isEmpty())
            expected.append(LOG_FILE_NAME);
    } else {
        require(outcome.outputPath.isEmpty() && outcome.logPath.isEmpty(),
                "a failed run wrote a file");
        require(host.messages().size() >= 2 && host.messages().last() == FAILURE_END,
                "a failed run did not say why");
    }
    expected.sort();
    require(entries() == expected, "stray or missing files after a run");
    for (const QString &name : expected)
        QFile::remove(workDir().filePath(name));
    return 0;
}
