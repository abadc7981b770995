#include "fuzz_support.h"
#include "netconv/compare/comparison.h"
#include "netconv/display/trace.h"
#include "netconv/files/files.h"
#include "netconv/netlist/duplicates.h"
#include "netconv/netlist/elements.h"
#include "netconv/netlist/keys.h"
#include "netconv/netlist/ordering.h"
#include "netconv/netlist/parsing.h"
#include "netconv/netlist/reading.h"
#include "netconv/run/formats.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace netconv;

namespace
{

// Larger inputs only make each run slower without reaching code that smaller ones do not: with
// the small share sizes every path taken side by side is reached far below it.
constexpr std::size_t INPUT_LIMIT = 64 * 1024;

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

QStringList sortedElements(const NET_REC &net)
{
    QStringList elements;
    for (const ElementView element : net.NODE_LIST)
        elements.append(element.reference.toString() + u'\n' + element.pin.toString());
    std::sort(elements.begin(), elements.end());
    return elements;
}

// The element orderings only move elements inside their own net.
void requireSameElements(const NetTable &before, const NetTable &after, const char *stage)
{
    require(before.size() == after.size(), stage);
    for (qsizetype n = 0; n < before.size(); ++n) {
        require(before[n].NET_LABEL == after[n].NET_LABEL, stage);
        require(sortedElements(before[n]) == sortedElements(after[n]), stage);
    }
}

const QString &outputPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.NET"));
    return path;
}

// Comparing tells nets the same whatever the order of their elements, on the quick path that does
// not order them as on the full one, and never tells them the same as nets that differ from
// them by one pin moved, dropped or added or by one name.
void requireComparedAlike(const Parallel &parallel, const NetTable &unordered,
                          const NetTable &ordered)
{
    require(sameInAnyOrder(parallel, unordered, ordered).has_value() &&
                compareNetlists(parallel, unordered, ordered).same(false),
            "ordering the elements changed the comparison");
    for (const NetTable &other : netconv::fuzz::tablesOneApart(unordered, 1))
        require(!sameInAnyOrder(parallel, ordered, other) &&
                    !compareNetlists(parallel, ordered, other).same(false),
                "other nets compared the same");
}

// Everything a run of the stages showed, logged and wrote.
struct Outcome {
    QStringList trace;
    QString log;
    NetTable nets;
    QByteArray output;

    friend bool operator==(const Outcome &a, const Outcome &b)
    {
        return a.trace == b.trace && a.log == b.log && a.nets == b.nets && a.output == b.output;
    }
};

// The stages from decoding to the writer, checking what each promises.
Outcome runStages(const Parallel &parallel, std::uint8_t control, const QByteArray &bytes);

} // namespace

// The first byte chooses the answer to the join question (bit 0) and the writer (the rest);
// the other bytes are the source file. The stages run on one thread and then side by side, with
// the same outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > INPUT_LIMIT)
        return 0;
    const std::uint8_t control = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const Outcome alone = runStages(netconv::fuzz::oneThread(), control, bytes);
    require(runStages(netconv::fuzz::shared(), control, bytes) == alone,
            "work side by side changed the outcome");
    return 0;
}

namespace
{

Outcome runStages(const Parallel &parallel, std::uint8_t control, const QByteArray &bytes)
{
    Outcome outcome;
    QFile::remove(outputPath());
    DecodedLines decoded = decodeSourceLines(parallel, bytes);
    if (decoded.failedLine) {
        require(*decoded.failedLine >= 1, "failed line number");
        outcome.log = QString::number(*decoded.failedLine);
        return outcome;
    }
    for (qsizetype i = 0; i < decoded.lines.size(); ++i) {
        const QStringView line = decoded.lines[i];
        require(!line.isEmpty(), "empty source line kept");
        require(!line.contains(u'\r') && !line.contains(u'\n'), "line end inside a line");
    }

    netconv::fuzz::AnsweringHost host((control & 1) != 0 ? Answer::Yes : Answer::No);
    Display display(host);
    const auto outcomeSoFar = [&](const NetTable &nets, const QString &log) {
        outcome.trace = host.trace();
        outcome.log = log;
        outcome.nets = nets;
        return outcome;
    };
    NetTable raw;
    QString log;
    if (INPUT_N(display, parallel, decoded.lines, raw, log) == StageResult::Err)
        return outcomeSoFar(raw, log);
    require(!raw.isEmpty(), "INPUT_N succeeded without a net");

    const qsizetype recordCount = raw.size();
    SORT_N_A(display, parallel, raw);
    require(raw.size() == recordCount, "SORT_N_A changed the number of nets");
    for (qsizetype n = 1; n < raw.size(); ++n)
        require(!keyLess(labelKey(raw[n].NET_LABEL), labelKey(raw[n - 1].NET_LABEL)),
                "SORT_N_A left nets out of label order");

    NetTable joined;
    SORT_JOIN(display, raw, joined, log);
    for (qsizetype n = 1; n < joined.size(); ++n)
        require(joined[n].NET_LABEL != joined[n - 1].NET_LABEL, "SORT_JOIN left equal neighbours");

    const NetTable beforeYouso1 = joined;
    // A failed ordering leaves the nets after the failing one as far as their shares got; nothing
    // reads them.
    if (YOUSO1(display, parallel, joined) == StageResult::Err)
        return outcomeSoFar({}, log);
    requireSameElements(beforeYouso1, joined, "YOUSO1 changed the elements of a net");
    for (const NET_REC &net : joined) {
        const NodeList &elements = net.NODE_LIST;
        for (qsizetype i = 1; i < elements.size(); ++i) {
            require(!keyLess(labelKey(elements[i].reference.toString()),
                             labelKey(elements[i - 1].reference.toString())),
                    "YOUSO1 left elements out of reference order");
            if (elements[i].reference == elements[i - 1].reference)
                require(!keyLess(fourDigitForm(pinSortText(elements[i]).toString()),
                                 fourDigitForm(pinSortText(elements[i - 1]).toString())),
                        "YOUSO1 left pins out of order");
        }
    }

    requireComparedAlike(parallel, beforeYouso1, joined);

    PINDABURI(display, parallel, joined, log);

    const QList<TargetFormat> &formats = targetFormats();
    const TargetFormat &format = formats[(control >> 1) % formats.size()];
    require(format.write(display, parallel, outputPath(), joined, EmptyNets::SourceRecords) ==
                StageResult::Ok,
            "the writer failed");
    require(display.label(Element::Label9).text == display.label(Element::Label7).text,
            "nodes written differ from nodes read");
    outcomeSoFar(joined, log);
    outcome.output = readWholeFile(outputPath()).bytes;
    return outcome;
}

} // namespace
