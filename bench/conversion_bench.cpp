#include "netconv/display/trace.h"
#include "netconv/netlist/duplicates.h"
#include "netconv/netlist/elements.h"
#include "netconv/netlist/exchange_sort.h"
#include "netconv/netlist/ordering.h"
#include "netconv/netlist/parsing.h"
#include "netconv/netlist/reading.h"
#include "netconv/run/converter.h"
#include "netconv/run/formats.h"
#include "netconv/sources/stages.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace netconv;

namespace
{

// The threads and share sizes of a run of the command line on this machine.
const Parallel &engine()
{
    static const ParallelSettings settings = defaultParallelSettings();
    static Workers workers(settings.threads);
    static const Parallel parallel(workers, settings.sizes);
    return parallel;
}

constexpr qsizetype NET_COUNT = 20000;
constexpr qsizetype PIN_COUNT = 100000;
constexpr qsizetype GND_PINS = PIN_COUNT / 5;

// A host without window, waits or tones that answers the join question with Yes.
class QuietHost : public RecordingHost
{
public:
    QuietHost() : RecordingHost(false) {}

protected:
    Answer answer(const QString &) override { return Answer::Yes; }
};

// A host as the command line's without a trace: it keeps no list line and reads no change.
class BatchHost : public QuietHost
{
public:
    bool keepsListLines() const override { return false; }
    bool watchesChanges() const override { return false; }
};

// splitmix64: the same netlist on every platform and standard library, which the distributions
// of <random> do not promise.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    qsizetype below(qsizetype n) { return qsizetype(next() % std::uint64_t(n)); }
    template <typename List> void shuffle(List &items)
    {
        for (qsizetype i = items.size() - 1; i > 0; --i)
            std::swap(items[i], items[below(i + 1)]);
    }

private:
    std::uint64_t m_state;
};

void addPins(QStringList &pins, const QString &reference, qsizetype count)
{
    for (qsizetype p = 1; p <= count; ++p)
        pins.append(reference + u'-' + QString::number(p));
}

// Ball names of a 16 x 16 grid, the rows lettered without I, O, Q and S as JEDEC does.
void addBgaPins(QStringList &pins, const QString &reference)
{
    const QString rows = QStringLiteral("ABCDEFGHJKLMNPRT");
    for (QChar row : rows) {
        for (int column = 1; column <= 16; ++column)
            pins.append(reference + u'-' + row + QString::number(column));
    }
}

// Every pin of the board exactly once: ICs (a few of them BGAs), connectors, and two-pin
// resistors and capacitors that make up the rest.
QStringList boardPins(Rng &rng)
{
    QStringList pins;
    pins.reserve(PIN_COUNT);
    const qsizetype icSizes[] = {8, 8, 14, 16, 16, 20, 24, 32, 48, 64, 100, 144};
    qsizetype u = 0;
    for (int bga = 0; bga < 12; ++bga)
        addBgaPins(pins, QStringLiteral("U%1").arg(++u));
    while (u < 600)
        addPins(pins, QStringLiteral("U%1").arg(++u), icSizes[rng.below(std::size(icSizes))]);
    for (int j = 1; j <= 80; ++j)
        addPins(pins, QStringLiteral("J%1").arg(j), 2 + rng.below(39));
    // An odd remainder goes to one three-pin trimmer, so that R and C stay two-pin parts.
    qsizetype rest = PIN_COUNT - pins.size();
    if (rest % 2 != 0) {
        addPins(pins, QStringLiteral("R1"), 3);
        rest -= 3;
    }
    const qsizetype capacitors = rest / 2 * 11 / 20;
    for (qsizetype c = 1; c <= capacitors; ++c)
        addPins(pins, QStringLiteral("C%1").arg(c), 2);
    for (qsizetype r = 2; pins.size() < PIN_COUNT; ++r)
        addPins(pins, QStringLiteral("R%1").arg(r), 2);
    return pins;
}

struct SourceNet {
    QString label;
    QStringList elements;
};

// 20,000 net records holding 100,000 pins: one GND with a fifth of them, power and bus nets of
// many pins, a few labels that occur twice, and numbered nets N1..N20000 with gaps, in shuffled
// order and with the pins of every net shuffled.
QList<SourceNet> boardNets()
{
    Rng rng(20000100000ull);
    QStringList pins = boardPins(rng);
    rng.shuffle(pins);

    const QStringList power = {
        QStringLiteral("VCC"),     QStringLiteral("+3V3"),       QStringLiteral("+5V"),
        QStringLiteral("+1V8"),    QStringLiteral("+1V2"),       QStringLiteral("+12V"),
        QStringLiteral("VBAT"),    QStringLiteral("VBUS"),       QStringLiteral("AGND"),
        QStringLiteral("電源3V3"), QStringLiteral("アナログ5V"),
    };
    QStringList named = {
        QStringLiteral("CLK"),
        QStringLiteral("RESET_N"),
        QStringLiteral("SDA"),
        QStringLiteral("SCL"),
        QStringLiteral("SPI_MOSI"),
        QStringLiteral("SPI_MISO"),
        QStringLiteral("SPI_SCK"),
        QStringLiteral("USB_DP"),
        QStringLiteral("USB_DM"),
        QStringLiteral("UART_TX"),
        QStringLiteral("UART_RX"),
        QStringLiteral("JTAG_TCK"),
        QStringLiteral("JTAG_TMS"),
        QStringLiteral("JTAG_TDI"),
        QStringLiteral("JTAG_TDO"),
        QStringLiteral("USB_OTG_HS_ULPI_DIR"),
        QStringLiteral("DDR3_DQS0_P_TERM"),
    };
    for (int d = 0; d < 32; ++d)
        named.append(QStringLiteral("DATA%1").arg(d));
    for (int a = 0; a < 24; ++a)
        named.append(QStringLiteral("ADDR%1").arg(a));
    const QStringList repeated = {QStringLiteral("N120"), QStringLiteral("N4711"),
                                  QStringLiteral("SDA"), QStringLiteral("VCC"),
                                  QStringLiteral("N15000")};

    QList<SourceNet> nets;
    nets.reserve(NET_COUNT);
    nets.append({QStringLiteral("GND"), {}});
    for (const QString &label : power)
        nets.append({label, {}});
    for (const QString &label : named)
        nets.append({label, {}});
    std::vector<qsizetype> numbers(NET_COUNT);
    for (qsizetype i = 0; i < NET_COUNT; ++i)
        numbers[size_t(i)] = i + 1;
    rng.shuffle(numbers);
    // The repeated N labels must exist as nets of their own too.
    for (const QString &label : repeated) {
        if (label.startsWith(u'N'))
            nets.append({label, {}});
    }
    for (qsizetype i = 0; nets.size() < NET_COUNT - repeated.size(); ++i) {
        const QString label = QStringLiteral("N%1").arg(numbers[size_t(i)]);
        if (!repeated.contains(label))
            nets.append({label, {}});
    }
    for (const QString &label : repeated)
        nets.append({label, {}});

    qsizetype next = 0;
    auto take = [&](SourceNet &net, qsizetype count) {
        for (qsizetype k = 0; k < count; ++k)
            net.elements.append(pins[next++]);
    };
    take(nets[0], GND_PINS);
    for (qsizetype p = 1; p <= power.size(); ++p)
        take(nets[p], 150 + rng.below(450));
    for (qsizetype n = power.size() + 1; n < nets.size(); ++n)
        take(nets[n], 2);
    // The remaining pins land on random signal nets, most of which end with two to six pins.
    while (next < pins.size())
        take(nets[power.size() + 1 + rng.below(nets.size() - power.size() - 1)], 1);

    rng.shuffle(nets);
    return nets;
}

// The source shape: "$NET", heads «LABEL   ;» with their elements, wrapped before 75
// characters onto continuation lines of ten spaces, "$END"; CP932 with CR LF.
QByteArray sourceBytes(const QList<SourceNet> &nets)
{
    QString text = QStringLiteral("$NET\r\n");
    const QString indent(10, u' ');
    for (const SourceNet &net : nets) {
        QString line = net.label + QStringLiteral("   ;");
        for (qsizetype i = 0; i < net.elements.size(); ++i) {
            const QString &element = net.elements[i];
            const QString sep = i + 1 < net.elements.size() ? QStringLiteral(",") : QString();
            if (line.size() + element.size() + sep.size() >= 75) {
                text += line + CRLF;
                line = indent;
            }
            line += element + sep;
        }
        text += line + CRLF;
    }
    text += QStringLiteral("$END\r\n");
    QStringEncoder encoder("CP932");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        std::fprintf(stderr, "the generated netlist does not encode in CP932\n");
        std::exit(1);
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The tables as each stage leaves them, so that every stage is measured on its own input.
struct Stages {
    QString source;
    LineTable read;   // READIN
    NetTable parsed;  // INPUT_N
    NetTable sorted;  // SORT_N_A
    NetTable joined;  // SORT_JOIN
    NetTable ordered; // YOUSO1
};

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

Stages prepareStages(const QString &source)
{
    QuietHost host;
    Display display(host);
    Stages s;
    s.source = source;
    if (READIN(display, engine(), source, s.read) != StageResult::Ok)
        fail("READIN failed on the netlist");
    LineTable wk = s.read;
    QString log;
    if (INPUT_N(display, engine(), wk, s.parsed, log) != StageResult::Ok)
        fail("INPUT_N failed on the netlist");
    s.sorted = s.parsed;
    SORT_N_A(display, engine(), s.sorted);
    SORT_JOIN(display, s.sorted, s.joined, log);
    s.ordered = s.joined;
    if (YOUSO1(display, engine(), s.ordered) != StageResult::Ok)
        fail("YOUSO1 failed on the netlist");
    std::fprintf(stderr, "netlist %s: %lld lines, %lld records, %lld merged nets, %s nodes\n",
                 qPrintable(source), qlonglong(s.read.size()), qlonglong(s.parsed.size()),
                 qlonglong(s.joined.size()), qPrintable(display.label(Element::Label7).text));
    return s;
}

// Copies `from` into `to` outside the timed region, the list's own storage included, so that
// a stage working in place is measured without the copy-on-write detach.
template <typename List> void freshCopy(benchmark::State &state, List &to, const List &from)
{
    state.PauseTiming();
    to = from;
    to.detach();
    state.ResumeTiming();
}

// INPUT_N writes over its lines' text: each round gets a text of its own, made untimed.
void freshCopy(benchmark::State &state, LineTable &to, const LineTable &from)
{
    state.PauseTiming();
    to = from;
    to.writableText();
    state.ResumeTiming();
}

void registerStages(const Stages &s, const QString &outputDir)
{
    using benchmark::State;
    auto ms = [](benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond); };

    ms(benchmark::RegisterBenchmark("READIN", [&s](State &state) {
        QuietHost host;
        Display display(host);
        for (auto _ : state) {
            LineTable wk;
            if (READIN(display, engine(), s.source, wk) != StageResult::Ok)
                state.SkipWithError("READIN failed");
            benchmark::DoNotOptimize(wk);
        }
    }));
    ms(benchmark::RegisterBenchmark("DISP_WK_LI", [&s](State &state) {
        QuietHost host;
        Display display(host);
        for (auto _ : state) {
            if (DISP_WK_LI(display, s.read) != StageResult::Ok)
                state.SkipWithError("DISP_WK_LI failed");
        }
    }));
    ms(benchmark::RegisterBenchmark("INPUT_N", [&s](State &state) {
        QuietHost host;
        Display display(host);
        LineTable wk;
        for (auto _ : state) {
            freshCopy(state, wk, s.read);
            NetTable raw;
            QString log;
            if (INPUT_N(display, engine(), wk, raw, log) != StageResult::Ok)
                state.SkipWithError("INPUT_N failed");
            benchmark::DoNotOptimize(raw);
        }
    }));
    ms(benchmark::RegisterBenchmark("SORT_N_A", [&s](State &state) {
        QuietHost host;
        Display display(host);
        NetTable nets;
        for (auto _ : state) {
            freshCopy(state, nets, s.parsed);
            SORT_N_A(display, engine(), nets);
            benchmark::DoNotOptimize(nets);
        }
    }));
    ms(benchmark::RegisterBenchmark("SORT_JOIN", [&s](State &state) {
        QuietHost host;
        Display display(host);
        for (auto _ : state) {
            NetTable joined;
            QString log;
            SORT_JOIN(display, s.sorted, joined, log);
            benchmark::DoNotOptimize(joined);
            host.clearMessages();
        }
    }));
    ms(benchmark::RegisterBenchmark("YOUSO1", [&s](State &state) {
        QuietHost host;
        Display display(host);
        NetTable nets;
        for (auto _ : state) {
            freshCopy(state, nets, s.joined);
            if (YOUSO1(display, engine(), nets) != StageResult::Ok)
                state.SkipWithError("YOUSO1 failed");
        }
    }));
    ms(benchmark::RegisterBenchmark("PINDABURI", [&s](State &state) {
        QuietHost host;
        Display display(host);
        for (auto _ : state) {
            QString log;
            PINDABURI(display, engine(), s.ordered, log);
            benchmark::DoNotOptimize(log);
        }
    }));

    // Naming the records for the target: a board whose names all stay is only looked through.
    for (const TargetFormat &format : targetFormats()) {
        const QString name = QStringLiteral("names/") + format.displayName;
        ms(benchmark::RegisterBenchmark(qPrintable(name), [&s, &format](State &state) {
            for (auto _ : state) {
                NamedNets named = nameForTarget(engine(), s.parsed, format.sourceShapeNames, true);
                benchmark::DoNotOptimize(named);
            }
        }));
    }
    // Nets of one name that stay apart (as KiCad's do) each take the next free number.
    ms(benchmark::RegisterBenchmark("names/one-name/20000", [](State &state) {
        NetTable nets;
        for (int i = 1; i <= 20000; ++i)
            nets.append(NET_REC{QStringLiteral("X"),
                                {NetElement{QStringLiteral("R%1").arg(i), QStringLiteral("1")}}});
        const TargetFormat &pads = *formatByName(QStringLiteral("PADS"));
        for (auto _ : state) {
            NamedNets named = nameForTarget(engine(), nets, pads.names, false);
            benchmark::DoNotOptimize(named);
        }
    }));

    // Each writer as the command line runs it, and for a display that shows every line (the
    // window's, a trace).
    for (const TargetFormat &format : targetFormats()) {
        const QString path = outputDir + QStringLiteral("/board") + format.suffix;
        for (const bool shown : {false, true}) {
            const QString name = QStringLiteral("write/") + format.displayName +
                                 (shown ? QStringLiteral("/shown") : QString());
            ms(benchmark::RegisterBenchmark(
                qPrintable(name), [&s, &format, path, shown](State &state) {
                    BatchHost batchHost;
                    QuietHost shownHost;
                    Display display(shown ? static_cast<Host &>(shownHost) : batchHost);
                    for (auto _ : state) {
                        if (format.write(display, engine(), path, s.ordered,
                                         EmptyNets::SourceRecords) != StageResult::Ok)
                            state.SkipWithError("the writer failed");
                    }
                }));
        }
    }
}

// n keys dealt round-robin from sqrt(n) distinct ones, as the references of one giant net that
// visits its parts in turn: every group of equal keys is passed by many smaller entries between
// each two of its own.
void registerExchangeSort()
{
    benchmark::RegisterBenchmark(
        "exchangeSortOrder/round-robin",
        [](benchmark::State &state) {
            const qsizetype n = state.range(0);
            const qsizetype distinct = qsizetype(std::sqrt(double(n)));
            QList<QString> texts;
            texts.reserve(n);
            for (qsizetype i = 0; i < n; ++i)
                texts.append(QStringLiteral("U%1").arg(i % distinct, 6, 10, QChar(u'0')));
            const SortKeys keys(texts.begin(), texts.end());
            for (auto _ : state)
                benchmark::DoNotOptimize(exchangeSortOrder(engine(), keys));
            state.SetComplexityN(n);
        })
        ->RangeMultiplier(4)
        ->Range(10000, 640000)
        ->Complexity()
        ->Unit(benchmark::kMillisecond);
}

void registerConversion(const char *name, const QString &source, const TargetFormat &format)
{
    benchmark::RegisterBenchmark(name, [source, &format](benchmark::State &state) {
        QuietHost host;
        Converter converter(host, format);
        converter.Form_Load();
        for (auto _ : state) {
            if (!converter.MAIN_RTN(source).ok)
                state.SkipWithError("the conversion failed");
            host.clearMessages();
        }
    })->Unit(benchmark::kMillisecond);
}

} // namespace

// The generated board as a KiCad 6-9 netlist: one (net ...) per parsed record, every atom quoted.
QByteArray kicadBytes(const NetTable &nets)
{
    QString text = QStringLiteral("(export (version \"E\")\n  (nets\n");
    for (qsizetype n = 0; n < nets.size(); ++n) {
        text += QStringLiteral("    (net (code \"%1\") (name \"%2\")\n")
                    .arg(n + 1)
                    .arg(nets[n].NET_LABEL);
        for (const ElementView e : nets[n].NODE_LIST)
            text += QStringLiteral("      (node (ref \"%1\") (pin \"%2\") (pintype \"passive\"))\n")
                        .arg(e.reference, e.pin);
        text += QStringLiteral("    )\n");
    }
    return (text + QStringLiteral("  )\n)\n")).toUtf8();
}

// Decoding and reading a KiCad netlist of the same nets, and naming them for PADS, in place of
// READIN's decoding and INPUT_N.
void registerKiCad(const Stages &s)
{
    using benchmark::State;
    const QByteArray bytes = kicadBytes(s.parsed);
    benchmark::RegisterBenchmark("decodeSource/KiCad", [bytes](State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(decodeSource(engine(), bytes, EncodingChoice::Auto));
    })->Unit(benchmark::kMillisecond);
    const DecodedSource decoded = decodeSource(engine(), bytes, EncodingChoice::Auto);
    if (!decoded.text)
        fail("the generated KiCad netlist does not decode");
    const SourceInput input{*decoded.text, SourceKind::KiCad};
    benchmark::RegisterBenchmark("READ_NETS/KiCad", [input](State &state) {
        QuietHost host;
        Display display(host);
        for (auto _ : state) {
            NetTable nets;
            QString log;
            if (READ_NETS(display, engine(), QStringLiteral("board.net"), input,
                          formatByDisplayName(QStringLiteral("PADS"))->names, true, nets,
                          log) != StageResult::Ok)
                state.SkipWithError("READ_NETS failed");
            benchmark::DoNotOptimize(nets);
        }
    })->Unit(benchmark::kMillisecond);
}

// A Protel board of 20,000 parts in their component blocks, every tenth reference holding a
// "-" (J-1 ...), and 100,000 elements in 20,000 nets of five: the reader looks up where each
// element's reference ends among the designators.
QStringList protelLines()
{
    constexpr int PARTS = 20000;
    const auto reference = [](int p) {
        return p % 10 == 0 ? QStringLiteral("J-%1").arg(p) : QStringLiteral("U%1").arg(p);
    };
    QStringList lines;
    for (int p = 1; p <= PARTS; ++p)
        lines << QStringLiteral("[") << reference(p) << QStringLiteral("SOIC8")
              << QStringLiteral("74HC00") << QStringLiteral("]");
    for (int n = 0; n < PARTS; ++n) {
        lines << QStringLiteral("(") << QStringLiteral("N%1").arg(n + 1);
        for (int k = 0; k < 5; ++k)
            lines << reference((n * 5 + k) % PARTS + 1) + QStringLiteral("-%1").arg(k + 1);
        lines << QStringLiteral(")");
    }
    return lines;
}

void registerProtel()
{
    const QStringList lines = protelLines();
    benchmark::RegisterBenchmark("readProtel/20000 parts", [lines](benchmark::State &state) {
        for (auto _ : state) {
            const ReadNets read = readProtel(lines);
            if (read.fault || read.nets.size() != 20000)
                state.SkipWithError("the Protel board does not read");
            benchmark::DoNotOptimize(read);
        }
    })->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("cannot create a temporary directory");
    // NETCONV_BENCH_BOARD names a board in the source shape to measure the stages on instead.
    const QString given = QString::fromLocal8Bit(qgetenv("NETCONV_BENCH_BOARD"));
    const QString source = dir.filePath(QStringLiteral("board.net"));
    if (!given.isEmpty() ? !QFile::copy(given, source)
                         : !writeFile(source, sourceBytes(boardNets())))
        fail("cannot write the netlist to measure");

    const Stages stages = prepareStages(source);
    registerStages(stages, dir.path());
    registerKiCad(stages);
    registerProtel();
    registerExchangeSort();
    registerConversion("MAIN_RTN/PADS", source, *formatByDisplayName(QStringLiteral("PADS")));
    registerConversion("MAIN_RTN/HalvoCAD", source,
                       *formatByDisplayName(QStringLiteral("HalvoCAD")));

#ifdef NETCONV_BOARDS_DIR
    // The real board is converted from a copy, since the output is written beside the source.
    QFile board(QStringLiteral(NETCONV_BOARDS_DIR "/openmixr-mainboard.net"));
    const QString boardCopy = dir.filePath(QStringLiteral("openmixr-mainboard.net"));
    if (board.open(QIODevice::ReadOnly) && writeFile(boardCopy, board.readAll())) {
        registerConversion("MAIN_RTN/openmixr-mainboard/PADS", boardCopy,
                           *formatByDisplayName(QStringLiteral("PADS")));
        registerConversion("MAIN_RTN/openmixr-mainboard/HalvoCAD", boardCopy,
                           *formatByDisplayName(QStringLiteral("HalvoCAD")));
    }
#endif

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
