#include "netconv/sources/reader_support.h"

#include <QSet>

namespace netconv
{

namespace
{

// How a piece of a file read on its own ended: by the file's end mark, by a fault, or at its last
// line.
struct PieceEnd {
    bool ended = false;
    std::optional<ReadFault> fault;
};

// What a reading meets goes to a sink: the name of each net as it begins (net), then each
// element of that net with its reference and pin already apart at the format's mark (element),
// unless the sink reads no elements, and the end of the net (endNet). A Protel reading hands each
// element's text as its line holds it (item) instead. Each gives a reason to stop, a fault of
// its line.

// The nets met. A net's elements are gathered as views of the lines and its list made once
// they are all there, at its size, instead of grown element by element.
struct NetsSink {
    static constexpr bool readsElements = true;

    std::optional<QString> net(QStringView name)
    {
        endNet();
        nets.append(NET_REC{name.toString(), {}});
        return std::nullopt;
    }
    std::optional<QString> element(QStringView reference, QStringView pin)
    {
        pending.push_back({reference, pin, false});
        return std::nullopt;
    }
    NetTable take()
    {
        endNet();
        return std::move(nets);
    }
    // Makes the last net's list: for a reader whose element views do not outlive the net.
    void endNet()
    {
        if (pending.empty())
            return;
        NodeList &list = nets.last().NODE_LIST;
        qsizetype characters = 0;
        for (const ElementView &e : pending)
            characters += e.textSize();
        list.reserve(qsizetype(pending.size()), characters);
        for (const ElementView &e : pending)
            list.append(e);
        pending.clear();
    }

private:
    NetTable nets;
    std::vector<ElementView> pending; // of the last net
};

// Only how many nets begin.
struct CountSink {
    static constexpr bool readsElements = false;
    qsizetype nets = 0;

    std::optional<QString> net(QStringView)
    {
        ++nets;
        return std::nullopt;
    }
    std::optional<QString> element(QStringView, QStringView) { return std::nullopt; }
    void endNet() {}
};

// Whether the nets met are those of a table from net `next` on, each as it stands there, and no
// reference holds `mark`; it stops at the first that differs.
struct MatchSink {
    static constexpr bool readsElements = true;
    const NetTable &nets;
    QChar mark;
    qsizetype next;
    qsizetype elements = 0; // of the net last begun, met so far
    bool begun = false;

    // Whether the net last begun has had all its elements.
    bool complete() const { return !begun || elements == nets[next - 1].NODE_LIST.size(); }
    std::optional<QString> net(QStringView name)
    {
        if (!complete() || next >= nets.size() || nets[next].NET_LABEL != name)
            return QString();
        // The table was written long before and lies in memory far apart: the nets to come are
        // asked for ahead of their turn.
        prefetchAhead(nets.constData(), next, nets.size());
        ++next;
        elements = 0;
        begun = true;
        return std::nullopt;
    }
    std::optional<QString> element(QStringView reference, QStringView pin)
    {
        const NodeList &list = nets[next - 1].NODE_LIST;
        if (elements >= list.size() || list[elements] != ElementView{reference, pin, false} ||
            reference.contains(mark))
            return QString();
        ++elements;
        return std::nullopt;
    }
    void endNet() {}
};

// The element REF.PIN (REF and PIN apart at the first `mark`) to `sink`; the reason when it lacks
// the mark.
template <typename Sink>
std::optional<QString> splitToSink(QStringView text, Sink &sink, QChar mark = u'.')
{
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return noMark(text.toString(), mark);
    return sink.element(text.first(at), text.sliced(at + 1));
}

// A file read in pieces side by side, readPiece(t, sink) reading piece t into a sink: the pieces'
// nets in their order up to the piece that ends the reading, by the end mark or by a fault.
template <typename Read>
ReadNets readPieces(const Parallel &parallel, size_t pieces, Read readPiece)
{
    PerShare<std::pair<NetsSink, PieceEnd>> read(pieces);
    parallel.forEach(qsizetype(pieces),
                     [&](size_t t) { read[t].second = readPiece(t, read[t].first); });
    ReadNets result;
    for (size_t t = 0; t < pieces; ++t) {
        const PieceEnd &end = read[t].second;
        if (end.fault)
            return failed(end.fault->line, end.fault->reason);
        result.nets.append(read[t].first.take());
        if (end.ended)
            break;
    }
    return result;
}

// Whether readPieces would give `nets` and no fault, told without making the nets: the nets each
// piece begins tell where in the table its nets start, then each piece is matched from there.
template <typename Read>
bool piecesReadAs(const Parallel &parallel, size_t pieces, const NetTable &nets, QChar mark,
                  Read readPiece)
{
    PerShare<std::pair<CountSink, PieceEnd>> counted(pieces);
    parallel.forEach(qsizetype(pieces),
                     [&](size_t t) { counted[t].second = readPiece(t, counted[t].first); });
    std::vector<qsizetype> first{0};
    for (size_t t = 0; t < pieces && (t == 0 || !counted[t - 1].second.ended); ++t)
        first.push_back(first.back() + counted[t].first.nets);
    if (first.back() != nets.size())
        return false;
    return holdsForEach(parallel, qsizetype(first.size()) - 1, [&](size_t t) {
        MatchSink match{nets, mark, first[t]};
        const PieceEnd end = readPiece(t, match);
        return !end.fault && match.complete() && match.next == first[t + 1];
    });
}

// Reads lines [from, to) of a PADS file into `sink`. Keywords stand at the start of a line
// between asterisks, the closing one optional and in any case. Only *NET* and its *SIGNAL* heads
// hold nets; *PADS-PCB* and other headers, *PART* and *REMARK* sections are skipped; *END* ends
// the file. A keyword line sets the whole state of the reading, so a piece that starts at one, or
// at the file's start, reads as it reads within the whole file, and a net's elements never run
// on into the next piece.
template <typename Sink>
PieceEnd readPadsLines(const LineTable &lines, qsizetype from, qsizetype to, Sink &sink)
{
    bool inNets = false;
    bool inSignal = false;
    for (qsizetype i = from; i < to; ++i) {
        const QStringView line = QStringView(lines[i]).trimmed();
        if (line.isEmpty())
            continue;
        std::optional<QString> reason;
        if (line.startsWith(u'*')) {
            QStringView head;
            QStringView name;
            forEachWord(line, [&](QStringView word) {
                (head.isNull() ? head : name) = word;
                return name.isNull();
            });
            while (head.startsWith(u'*'))
                head = head.sliced(1);
            while (head.endsWith(u'*'))
                head.chop(1);
            const QString keyword = head.toString().toUpper();
            if (keyword == u"END")
                return {true, std::nullopt};
            inSignal = keyword == u"SIGNAL";
            inNets = inSignal || keyword == u"NET";
            if (inSignal)
                reason = sink.net(name);
        } else if (!inNets) {
            continue;
        } else if (!inSignal) {
            reason = QStringLiteral("「*SIGNAL*」の前にピンがあります");
        } else if (Sink::readsElements) {
            forEachWord(line, [&](QStringView element) {
                reason = splitToSink(element, sink);
                return !reason;
            });
        }
        if (reason)
            return {true, ReadFault{i + 1, *reason}};
    }
    return {};
}

// Where the pieces of a PADS file read side by side start: at the first keyword line from each
// share's start on.
std::vector<qsizetype> padsPieces(const Parallel &parallel, const LineTable &lines)
{
    std::vector<qsizetype> starts = parallel.entryShares(lines.size());
    for (size_t t = 1; t + 1 < starts.size(); ++t) {
        starts[t] = std::max(starts[t], starts[t - 1]);
        while (starts[t] < lines.size() &&
               !QStringView(lines[starts[t]]).trimmed().startsWith(u'*'))
            ++starts[t];
    }
    return starts;
}

// Where a Telesis or Allegro reading stands between lines: in the "$NETS" section or not, and
// within a net whose line ended in ",".
struct TelesisState {
    bool inNets = false;
    bool goesOn = false;
};

enum class TelesisLine { Other, End, Head, More };

// What the trimmed `line` is to a reading in `state`, which moves past it: a keyword line, the
// "$END" that ends the file, a net's head or a line that goes on with its elements.
TelesisLine telesisStep(TelesisState &state, QStringView line)
{
    if (line.isEmpty())
        return TelesisLine::Other;
    if (!state.goesOn && line.startsWith(u'$')) {
        QStringView first;
        forEachWord(line, [&first](QStringView word) {
            first = word;
            return false;
        });
        const QString keyword = first.toString().toUpper();
        if (keyword == u"$END")
            return TelesisLine::End;
        state.inNets = keyword == u"$NETS";
        return TelesisLine::Other;
    }
    if (!state.inNets)
        return TelesisLine::Other;
    const bool head = !state.goesOn;
    state.goesOn = line.endsWith(u',');
    return head ? TelesisLine::Head : TelesisLine::More;
}

// Reads lines [from, to) of a Telesis or Allegro netlist, from `state`, into `sink`. "$NETS"
// holds a net per head "NAME; REF.PIN REF.PIN"; a line ending in "," goes on in the next one.
// "$PACKAGES" and any other "$" section are skipped; "$END" ends the file. A piece that starts
// where no net goes on reads as it reads within the whole file.
template <typename Sink>
PieceEnd readTelesisLines(const LineTable &lines, qsizetype from, qsizetype to, TelesisState state,
                          Sink &sink)
{
    qsizetype lastLine = 0;
    for (qsizetype i = from; i < to; ++i) {
        QStringView line = QStringView(lines[i]).trimmed();
        const TelesisLine kind = telesisStep(state, line);
        if (kind == TelesisLine::End)
            return {true, std::nullopt};
        if (kind == TelesisLine::Other)
            continue;
        std::optional<QString> reason;
        if (kind == TelesisLine::Head) {
            // A name in single quotes may hold ";".
            const qsizetype quoted = line.startsWith(u'\'') ? line.indexOf(u'\'', 1) + 1 : 0;
            const qsizetype semicolon = line.indexOf(u';', quoted);
            if (semicolon < 0)
                return {true, ReadFault{i + 1, QStringLiteral("ネット名の後に「;」がありません")}};
            QStringView name = line.first(semicolon).trimmed();
            if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
                name = name.sliced(1, name.size() - 2);
            reason = sink.net(name);
            line = line.sliced(semicolon + 1).trimmed();
        }
        lastLine = i + 1;
        if (state.goesOn)
            line.chop(1);
        if (!reason && Sink::readsElements) {
            forEachWord(line, [&](QStringView element) {
                if (element.endsWith(u','))
                    element.chop(1);
                reason = splitToSink(element, sink);
                return !reason;
            });
        }
        if (reason)
            return {true, ReadFault{i + 1, *reason}};
    }
    if (state.goesOn)
        return {true, ReadFault{lastLine, QStringLiteral("「,」で続くネットが終わっていません")}};
    return {};
}

// The pieces of a Telesis or Allegro netlist read side by side: each starts at the first line
// from its share's start on where no net goes on, with the reading's state there, found in one
// pass over the lines.
struct TelesisPieces {
    std::vector<qsizetype> starts;
    std::vector<TelesisState> states;
};

TelesisPieces telesisPieces(const Parallel &parallel, const LineTable &lines)
{
    const std::vector<qsizetype> shares = parallel.entryShares(lines.size());
    TelesisPieces pieces{{0}, {TelesisState()}};
    TelesisState state;
    size_t t = 1;
    for (qsizetype i = 0; i < lines.size() && t + 1 < shares.size(); ++i) {
        if (i >= shares[t] && !state.goesOn) {
            pieces.starts.push_back(i);
            pieces.states.push_back(state);
            ++t;
        }
        if (telesisStep(state, QStringView(lines[i]).trimmed()) == TelesisLine::End)
            break;
    }
    pieces.starts.push_back(lines.size());
    return pieces;
}

} // namespace

ReadNets readPads(const LineTable &lines)
{
    NetsSink sink;
    const PieceEnd end = readPadsLines(lines, 0, lines.size(), sink);
    if (end.fault)
        return failed(end.fault->line, end.fault->reason);
    return {sink.take(), std::nullopt};
}

ReadNets readTelesis(const LineTable &lines)
{
    NetsSink sink;
    const PieceEnd end = readTelesisLines(lines, 0, lines.size(), TelesisState(), sink);
    if (end.fault)
        return failed(end.fault->line, end.fault->reason);
    return {sink.take(), std::nullopt};
}

namespace
{

// The statements of the NET sections of a CR5000/3000 netlist, where their texts stand in the
// file's text and on which line each starts, up to the file's end or to the fault that ends the
// reading of its structure.
struct Cr5000Statements {
    struct Span {
        qsizetype start;
        qsizetype size;
        qsizetype line;
    };
    std::vector<Span> spans;
    std::optional<ReadFault> fault;
};

// "$CCF" opens a block of sections "NAME{ ... }"; only NET{ } holds nets, as statements
// "NAME: REF(PIN), REF(PIN);". The other sections are skipped whole, braces balanced.
Cr5000Statements cr5000Statements(const QString &text)
{
    Cr5000Statements found;
    qsizetype pos = 0;
    qsizetype line = 1;
    const auto skipSpace = [&] {
        while (pos < text.size() && text[pos].isSpace()) {
            if (text[pos] == u'\n')
                ++line;
            ++pos;
        }
    };
    // Moves past the text up to `stop` (one of the characters) and gives it.
    const auto until = [&](QStringView stops) {
        const qsizetype start = pos;
        while (pos < text.size() && !stops.contains(text[pos])) {
            if (text[pos] == u'\n')
                ++line;
            ++pos;
        }
        return QStringView(text).sliced(start, pos - start);
    };
    const auto fail = [&found](qsizetype at, const QString &reason) {
        found.fault = ReadFault{at, reason};
        return found;
    };

    skipSpace();
    const QString magic = until(u"{ \t\n").toString().toUpper();
    if (magic != u"$CCF")
        return fail(line, QStringLiteral("「$CCF」で始まっていません"));
    skipSpace();
    if (pos >= text.size() || text[pos] != u'{')
        return fail(line, QStringLiteral("「$CCF」の後に「{」がありません"));
    ++pos;

    for (;;) {
        skipSpace();
        if (pos >= text.size())
            return fail(line, QStringLiteral("「$CCF」の「{」が閉じていません"));
        if (text[pos] == u'}')
            break;
        const qsizetype sectionLine = line;
        const QString section = until(u"{};").trimmed().toString().toUpper();
        if (pos >= text.size() || text[pos] != u'{')
            return fail(sectionLine, QStringLiteral("項の名前の後に「{」がありません"));
        ++pos;
        if (section != u"NET") {
            int depth = 1;
            while (depth > 0) {
                until(u"{}");
                if (pos >= text.size())
                    return fail(sectionLine,
                                QStringLiteral("「%1{」が閉じていません").arg(section));
                depth += text[pos] == u'{' ? 1 : -1;
                ++pos;
            }
            continue;
        }
        for (;;) {
            skipSpace();
            if (pos >= text.size())
                return fail(sectionLine, QStringLiteral("「NET{」が閉じていません"));
            if (text[pos] == u'}') {
                ++pos;
                break;
            }
            const qsizetype statementLine = line;
            const qsizetype start = pos;
            until(u";}");
            if (pos >= text.size() || text[pos] != u';')
                return fail(statementLine, QStringLiteral("ネットの終わりに「;」がありません"));
            found.spans.push_back({start, pos - start, statementLine});
            ++pos;
        }
    }
    return found;
}

// Reads statements [from, to) into `sink`, each a net.
template <typename Sink>
PieceEnd readCr5000Statements(const QString &text, const Cr5000Statements &statements,
                              qsizetype from, qsizetype to, Sink &sink)
{
    QString elements;
    for (qsizetype k = from; k < to; ++k) {
        const Cr5000Statements::Span &span = statements.spans[size_t(k)];
        const QStringView statement = QStringView(text).sliced(span.start, span.size);
        const auto fault = [&span](const QString &reason) {
            return PieceEnd{true, ReadFault{span.line, reason}};
        };
        const qsizetype colon = statement.indexOf(u':');
        if (colon < 0)
            return fault(QStringLiteral("ネット名の後に「:」がありません"));
        if (const std::optional<QString> reason = sink.net(statement.first(colon).trimmed()))
            return fault(*reason);
        // The elements with no white space, split at every ",": none when there is nothing. A
        // statement on one line holds no white space there and is split where it stands.
        QStringView list = statement.sliced(colon + 1);
        if (std::any_of(list.begin(), list.end(), [](QChar c) { return c.isSpace(); })) {
            elements.clear();
            forEachWord(list, [&elements](QStringView word) {
                elements += word;
                return true;
            });
            list = elements;
        }
        for (qsizetype at = 0; !list.isEmpty();) {
            const qsizetype comma = list.indexOf(u',', at);
            const QStringView element = list.sliced(at, (comma < 0 ? list.size() : comma) - at);
            const qsizetype open = element.indexOf(u'(');
            if (open < 0 || !element.endsWith(u')'))
                return fault(
                    QStringLiteral("「REF(PIN)」の形でない要素があります: %1").arg(element));
            if (const std::optional<QString> reason = sink.element(
                    element.first(open), element.sliced(open + 1, element.size() - open - 2)))
                return fault(*reason);
            if (comma < 0)
                break;
            at = comma + 1;
        }
        // The elements may be views of `elements`, which the next statement writes over.
        sink.endNet();
    }
    // The reading of the structure stops at its own fault once the statements before it are read.
    if (to == qsizetype(statements.spans.size()) && statements.fault)
        return {true, statements.fault};
    return {};
}

} // namespace

ReadNets readCr5000(const LineTable &lines)
{
    const QString text = lines.join(u'\n');
    const Cr5000Statements statements = cr5000Statements(text);
    NetsSink sink;
    const PieceEnd end =
        readCr5000Statements(text, statements, 0, qsizetype(statements.spans.size()), sink);
    if (end.fault)
        return failed(end.fault->line, end.fault->reason);
    return {sink.take(), std::nullopt};
}

namespace
{

// Component blocks "[" ... "]" and nets "(" name, one REF-PIN a line, ")". In Protel 1 (Tango)
// a block lists designator, footprint and comment a line each. Protel 2, headed "PROTEL NETLIST
// 2.0", lists keyword and value line pairs (DESIGNATOR, U1, FOOTPRINT, DIP14 ..., a value
// possibly empty), and a net's line holds the pin first, then other fields (the part's own pin,
// the electrical type). The designators tell where a reference that holds "-" ends; without
// one, an element splits at its first "-".

QStringView trimmedLine(const LineTable &lines, qsizetype k)
{
    return QStringView(lines[k]).trimmed();
}

// Where the blocks and nets of a Protel netlist begin, after its header, and whether it is
// Protel 2 by its header; the fault of a header of another version.
struct ProtelHeader {
    qsizetype begin = 0;
    bool protel2 = false;
    std::optional<ReadFault> fault;
};

ProtelHeader protelHeader(const LineTable &lines)
{
    ProtelHeader header;
    qsizetype &i = header.begin;
    while (i < lines.size() && trimmedLine(lines, i).isEmpty())
        ++i;
    header.protel2 = i < lines.size() && trimmedLine(lines, i).toString().toUpper().startsWith(
                                             QStringLiteral("PROTEL NETLIST"));
    if (header.protel2) {
        const QStringList fields = words(lines[i]);
        if (fields.size() != 3 || !fields[2].startsWith(u"2."))
            header.fault =
                ReadFault{i + 1, QStringLiteral("Protel ネットリストの版「%1」は読めません")
                                     .arg(fields.mid(2).join(u' '))};
        ++i;
    }
    return header;
}

// How a reading of Protel lines ended: as a piece ends, and on which line it stood between
// blocks and nets from its last line on (next); or at a component block that it was not to read
// (block).
struct ProtelEnd {
    PieceEnd end;
    qsizetype next = 0;
    bool block = false;
};

// Reads the blocks and nets that begin on lines [from, to) into `sink`, which takes each net's
// name (net) and each of its elements' text with its line (item), and `designators`, which a
// block of Protel 2 keyword pairs also makes `protel2`. Without `designators` a block ends the
// reading. A reading that starts between blocks and nets reads as within the whole file.
template <typename Sink>
ProtelEnd readProtelLines(const LineTable &lines, qsizetype from, qsizetype to, bool &protel2,
                          QSet<QString> *designators, Sink &sink)
{
    const auto trimmed = [&lines](qsizetype k) { return trimmedLine(lines, k); };
    const auto fault = [](qsizetype line, const QString &reason) {
        return ProtelEnd{{true, ReadFault{line, reason}}, line - 1, false};
    };
    const auto isMark = [](QStringView item) {
        return item == u"[" || item == u"]" || item == u"(" || item == u")";
    };
    const auto firstWord = [](QStringView item) {
        QStringView first;
        forEachWord(item, [&first](QStringView word) {
            first = word;
            return false;
        });
        return first;
    };
    qsizetype i = from;
    for (; i < to; ++i) {
        const QStringView line = trimmed(i);
        if (line.isEmpty())
            continue;
        const qsizetype start = i;
        if (line == u"[") {
            if (!designators)
                return {{}, i, true};
            // A Protel 2 body whose header was cut off still shows by its keyword pairs.
            if (i + 1 < lines.size() &&
                trimmed(i + 1).compare(u"DESIGNATOR", Qt::CaseInsensitive) == 0)
                protel2 = true;
            bool first = true;
            for (++i; i < lines.size(); ++i) {
                const QStringView item = trimmed(i);
                if (isMark(item))
                    break;
                if (protel2) {
                    // A keyword and the line after it, its value.
                    const QStringView value = i + 1 < lines.size() ? trimmed(i + 1) : QStringView();
                    if (isMark(value)) {
                        ++i;
                        break;
                    }
                    if (item.compare(u"DESIGNATOR", Qt::CaseInsensitive) == 0 && !value.isEmpty())
                        designators->insert(value.toString());
                    ++i;
                } else if (first && !item.isEmpty()) {
                    designators->insert(item.toString());
                    first = false;
                }
            }
            if (i >= lines.size() || trimmed(i) != u"]")
                return fault(start + 1, QStringLiteral("「[」が「]」で閉じていません"));
        } else if (line == u"(") {
            if (i + 1 >= lines.size())
                return fault(start + 1, QStringLiteral("「(」が「)」で閉じていません"));
            if (const std::optional<QString> reason = sink.net(trimmed(++i)))
                return fault(i + 1, *reason);
            for (++i; i < lines.size() && trimmed(i) != u")"; ++i) {
                const QStringView item = trimmed(i);
                if (item == u"(" || item == u"[" || item == u"]")
                    break;
                if (!Sink::readsElements || item.isEmpty())
                    continue;
                if (const std::optional<QString> reason =
                        sink.item(i + 1, protel2 ? firstWord(item) : item))
                    return fault(i + 1, *reason);
            }
            if (i >= lines.size() || trimmed(i) != u")")
                return fault(start + 1, QStringLiteral("「(」が「)」で閉じていません"));
        } else {
            return fault(i + 1, QStringLiteral("「[」と「(」の外に内容があります"));
        }
    }
    return {{}, i, false};
}

// A file without component blocks names no designator: its elements go to `sink` split at their
// first "-".
template <typename Sink> struct SplitAtDash {
    static constexpr bool readsElements = Sink::readsElements;
    Sink &sink;

    std::optional<QString> net(QStringView name) { return sink.net(name); }
    std::optional<QString> item(qsizetype, QStringView text)
    {
        return splitToSink(text, sink, u'-');
    }
};

// The nets of a Protel netlist with their elements' texts as the lines hold them.
struct ProtelItems {
    static constexpr bool readsElements = true;
    struct Element {
        qsizetype line;
        QStringView text; // of the lines
    };
    std::vector<std::pair<NET_REC, std::vector<Element>>> nets;

    std::optional<QString> net(QStringView name)
    {
        nets.push_back({NET_REC{name.toString(), {}}, {}});
        return std::nullopt;
    }
    std::optional<QString> item(qsizetype line, QStringView text)
    {
        nets.back().second.push_back({line, text});
        return std::nullopt;
    }
};

// A Protel netlist read in pieces side by side, each from the first line of its share that opens
// a net after one closed (no such line lies within a net or a block that closes), into a Sink of
// its own. Nothing when the file holds a component block or a fault, or a piece does not start
// where the one before it ended: a reading of the whole file tells those. `starts` are then where
// the pieces begin, and the end of the lines.
template <typename Sink>
std::optional<PerShare<Sink>> protelPieces(const Parallel &parallel, const LineTable &lines,
                                           std::vector<qsizetype> &starts)
{
    const ProtelHeader header = protelHeader(lines);
    if (header.fault)
        return std::nullopt;
    // Files with component blocks put them before the nets: such a file is read whole at once,
    // not in pieces that all would be read for nothing.
    qsizetype first = header.begin;
    while (first < lines.size() && trimmedLine(lines, first).isEmpty())
        ++first;
    if (first < lines.size() && trimmedLine(lines, first) == u"[")
        return std::nullopt;
    starts = parallel.entryShares(lines.size());
    starts.front() = header.begin;
    const auto opensAfterClose = [&lines](qsizetype i) {
        if (trimmedLine(lines, i) != u"(")
            return false;
        qsizetype before = i - 1;
        while (before >= 0 && trimmedLine(lines, before).isEmpty())
            --before;
        return before >= 0 && trimmedLine(lines, before) == u")";
    };
    for (size_t t = 1; t + 1 < starts.size(); ++t) {
        starts[t] = std::max(starts[t], starts[t - 1]);
        while (starts[t] < lines.size() && !opensAfterClose(starts[t]))
            ++starts[t];
    }
    const size_t pieces = starts.size() - 1;
    PerShare<Sink> sinks(pieces);
    PerShare<ProtelEnd> ends(pieces);
    parallel.forEach(qsizetype(pieces), [&](size_t t) {
        bool protel2 = header.protel2;
        SplitAtDash<Sink> split{sinks[t]};
        ends[t] = readProtelLines(lines, starts[t], starts[t + 1], protel2, nullptr, split);
    });
    for (size_t t = 0; t < pieces; ++t) {
        if (ends[t].block || ends[t].end.fault || (t > 0 && starts[t] != ends[t - 1].next))
            return std::nullopt;
    }
    return sinks;
}

} // namespace

ReadNets readProtel(const LineTable &lines)
{
    const ProtelHeader header = protelHeader(lines);
    if (header.fault)
        return failed(header.fault->line, header.fault->reason);
    // The elements' texts are split once every designator is known.
    ProtelItems raw;
    QSet<QString> designators;
    bool protel2 = header.protel2;
    const ProtelEnd end =
        readProtelLines(lines, header.begin, lines.size(), protel2, &designators, raw);
    if (end.end.fault)
        return failed(end.end.fault->line, end.end.fault->reason);

    // The longest designator that the element starts with, followed by "-": tried at each "-"
    // of the element from its last one, so that a board of many parts is read in one pass.
    const auto designatorSplit = [&designators](QStringView text) -> std::optional<ElementView> {
        // A netlist without component blocks, as netconv writes it, names no designator.
        if (designators.isEmpty())
            return std::nullopt;
        for (qsizetype dash = text.lastIndexOf(u'-'); dash > 0;
             dash = text.lastIndexOf(u'-', dash - 1)) {
            const QStringView reference = text.first(dash);
            if (designators.contains(reference.toString()))
                return ElementView{reference, text.sliced(dash + 1), false};
        }
        return std::nullopt;
    };
    ReadNets result;
    result.nets.reserve(qsizetype(raw.nets.size()));
    for (auto &[net, elements] : raw.nets) {
        for (const ProtelItems::Element &element : elements) {
            if (const std::optional<ElementView> pin = designatorSplit(element.text))
                net.NODE_LIST.append(*pin);
            else if (const std::optional<QString> reason =
                         appendSplit(net.NODE_LIST, element.text, u'-'))
                return failed(element.line, *reason);
        }
        result.nets.append(std::move(net));
    }
    return result;
}

ReadNets readNetsOf(const Parallel &parallel, SourceKind kind, const LineTable &lines)
{
    if (kind == SourceKind::Pads) {
        const std::vector<qsizetype> starts = padsPieces(parallel, lines);
        return readPieces(parallel, starts.size() - 1, [&](size_t t, auto &sink) {
            return readPadsLines(lines, starts[t], starts[t + 1], sink);
        });
    }
    if (kind == SourceKind::Telesis || kind == SourceKind::Allegro) {
        const TelesisPieces pieces = telesisPieces(parallel, lines);
        return readPieces(parallel, pieces.states.size(), [&](size_t t, auto &sink) {
            return readTelesisLines(lines, pieces.starts[t], pieces.starts[t + 1], pieces.states[t],
                                    sink);
        });
    }
    if (kind == SourceKind::Protel) {
        std::vector<qsizetype> starts;
        std::optional<PerShare<NetsSink>> pieces = protelPieces<NetsSink>(parallel, lines, starts);
        if (!pieces)
            return readProtel(lines);
        ReadNets result;
        for (size_t t = 0; t < pieces->size(); ++t)
            result.nets.append((*pieces)[t].take());
        return result;
    }
    if (kind == SourceKind::CR5000) {
        const QString text = lines.join(u'\n');
        const Cr5000Statements statements = cr5000Statements(text);
        const std::vector<qsizetype> starts = parallel.netShares(statements.spans.size());
        return readPieces(parallel, starts.size() - 1, [&](size_t t, auto &sink) {
            return readCr5000Statements(text, statements, starts[t], starts[t + 1], sink);
        });
    }
    return readerFor(kind)(lines);
}

bool readsAs(const Parallel &parallel, SourceKind kind, const LineTable &lines,
             const NetTable &nets, QChar mark)
{
    if (kind == SourceKind::Pads) {
        const std::vector<qsizetype> starts = padsPieces(parallel, lines);
        return piecesReadAs(parallel, starts.size() - 1, nets, mark, [&](size_t t, auto &sink) {
            return readPadsLines(lines, starts[t], starts[t + 1], sink);
        });
    }
    if (kind == SourceKind::Telesis || kind == SourceKind::Allegro) {
        const TelesisPieces pieces = telesisPieces(parallel, lines);
        return piecesReadAs(parallel, pieces.states.size(), nets, mark, [&](size_t t, auto &sink) {
            return readTelesisLines(lines, pieces.starts[t], pieces.starts[t + 1], pieces.states[t],
                                    sink);
        });
    }
    if (kind == SourceKind::Protel) {
        std::vector<qsizetype> starts;
        const std::optional<PerShare<CountSink>> counted =
            protelPieces<CountSink>(parallel, lines, starts);
        if (!counted)
            return false;
        std::vector<qsizetype> first{0};
        for (size_t t = 0; t < counted->size(); ++t)
            first.push_back(first.back() + (*counted)[t].nets);
        if (first.back() != nets.size())
            return false;
        const bool protel2At = protelHeader(lines).protel2;
        return holdsForEach(parallel, qsizetype(counted->size()), [&](size_t t) {
            MatchSink match{nets, mark, first[t]};
            SplitAtDash<MatchSink> split{match};
            bool protel2 = protel2At;
            const ProtelEnd end =
                readProtelLines(lines, starts[t], starts[t + 1], protel2, nullptr, split);
            return !end.block && !end.end.fault && match.complete() && match.next == first[t + 1];
        });
    }
    if (kind == SourceKind::CR5000) {
        const QString text = lines.join(u'\n');
        const Cr5000Statements statements = cr5000Statements(text);
        if (statements.fault || qsizetype(statements.spans.size()) != nets.size())
            return false;
        const std::vector<qsizetype> starts = parallel.netShares(nets.size());
        return holdsForEach(parallel, qsizetype(starts.size()) - 1, [&](size_t t) {
            MatchSink match{nets, mark, starts[t]};
            const PieceEnd end =
                readCr5000Statements(text, statements, starts[t], starts[t + 1], match);
            return !end.fault && match.complete() && match.next == starts[t + 1];
        });
    }
    return false;
}

} // namespace netconv
