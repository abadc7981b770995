#include "netconv/sources/reader_support.h"

#include <QSet>

namespace netconv
{

namespace
{

// How a piece of a file read on its own ended: by *END*, by a fault, or at its last line.
struct PieceEnd {
    bool ended = false;
    std::optional<ReadFault> fault;
};

// Reads lines [from, to) of a PADS file into `sink`, which takes the name of each net as it
// begins (net) and then the net's pin lines (pins); either gives a reason to stop, a fault of
// the line. Keywords stand at the start of a line between asterisks, the closing one optional
// and in any case. Only *NET* and its *SIGNAL* heads hold nets; *PADS-PCB* and other headers,
// *PART* and *REMARK* sections are skipped; *END* ends the file. A keyword line sets the whole
// state of the reading, so a piece that starts at one, or at the file's start, reads as it reads
// within the whole file, and a net's pins never run on into the next piece.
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
        } else {
            reason = sink.pins(line);
        }
        if (reason)
            return {true, ReadFault{i + 1, *reason}};
    }
    return {};
}

// The nets a PADS reading meets.
struct PadsNets {
    NetTable nets;

    std::optional<QString> net(QStringView name)
    {
        nets.append(NET_REC{name.toString(), {}});
        return std::nullopt;
    }
    std::optional<QString> pins(QStringView line)
    {
        return appendSplitWords(nets.last().NODE_LIST, line, u'.');
    }
};

// Only how many nets a PADS reading begins.
struct PadsCount {
    qsizetype nets = 0;

    std::optional<QString> net(QStringView)
    {
        ++nets;
        return std::nullopt;
    }
    std::optional<QString> pins(QStringView) { return std::nullopt; }
};

// Whether a PADS reading meets the nets of a table from net `next` on, each as it stands there;
// it stops at the first that differs.
struct PadsMatch {
    const NetTable &nets;
    qsizetype next;
    qsizetype element = 0;
    bool begun = false;

    // Whether the net last begun has had all its elements.
    bool complete() const { return !begun || element == nets[next - 1].NODE_LIST.size(); }
    std::optional<QString> net(QStringView name)
    {
        if (!complete() || next >= nets.size() || nets[next].NET_LABEL != name)
            return QString();
        ++next;
        element = 0;
        begun = true;
        return std::nullopt;
    }
    std::optional<QString> pins(QStringView line)
    {
        const NodeList &elements = nets[next - 1].NODE_LIST;
        bool same = true;
        forEachWord(line, [&](QStringView word) {
            const qsizetype at = word.indexOf(u'.');
            same = at >= 0 && element < elements.size() &&
                   elements[element] == ElementView{word.first(at), word.sliced(at + 1), false};
            ++element;
            return same;
        });
        return same ? std::nullopt : std::optional<QString>(QString());
    }
};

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

} // namespace

ReadNets readPads(const LineTable &lines)
{
    PadsNets sink;
    const PieceEnd end = readPadsLines(lines, 0, lines.size(), sink);
    if (end.fault)
        return failed(end.fault->line, end.fault->reason);
    return {std::move(sink.nets), std::nullopt};
}

ReadNets readPads(const Parallel &parallel, const LineTable &lines)
{
    // The pieces are put together in their order up to the one that ends the reading, by *END*
    // or by a fault.
    const std::vector<qsizetype> starts = padsPieces(parallel, lines);
    PerShare<std::pair<PadsNets, PieceEnd>> pieces(starts.size() - 1);
    parallel.forEachShare(starts, [&](size_t t) {
        pieces[t].second = readPadsLines(lines, starts[t], starts[t + 1], pieces[t].first);
    });
    ReadNets result;
    for (size_t t = 0; t < pieces.size(); ++t) {
        const PieceEnd &end = pieces[t].second;
        if (end.fault)
            return failed(end.fault->line, end.fault->reason);
        result.nets.append(std::move(pieces[t].first.nets));
        if (end.ended)
            break;
    }
    return result;
}

bool padsReadsAs(const Parallel &parallel, const LineTable &lines, const NetTable &nets)
{
    // The nets each piece begins tell where in the table its nets start.
    const std::vector<qsizetype> starts = padsPieces(parallel, lines);
    PerShare<std::pair<PadsCount, PieceEnd>> counted(starts.size() - 1);
    parallel.forEachShare(starts, [&](size_t t) {
        counted[t].second = readPadsLines(lines, starts[t], starts[t + 1], counted[t].first);
    });
    std::vector<qsizetype> first{0};
    for (size_t t = 0; t < counted.size() && (t == 0 || !counted[t - 1].second.ended); ++t)
        first.push_back(first.back() + counted[t].first.nets);
    if (first.back() != nets.size())
        return false;
    PerShare<char> same(first.size() - 1);
    parallel.forEach(qsizetype(same.size()), [&](size_t t) {
        PadsMatch match{nets, first[t]};
        const PieceEnd end = readPadsLines(lines, starts[t], starts[t + 1], match);
        same[t] = !end.fault && match.complete() && match.next == first[t + 1];
    });
    for (size_t t = 0; t < same.size(); ++t) {
        if (!same[t])
            return false;
    }
    return true;
}

ReadNets readTelesis(const LineTable &lines)
{
    // "$NETS" holds a net per head "NAME; REF.PIN REF.PIN"; a line ending in "," goes on in the
    // next one. "$PACKAGES" and any other "$" section are skipped; "$END" ends the file.
    ReadNets result;
    bool inNets = false;
    bool goesOn = false;
    qsizetype lastLine = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = QStringView(lines[i]).trimmed();
        if (line.isEmpty())
            continue;
        if (!goesOn && line.startsWith(u'$')) {
            const QString keyword = words(line).value(0).toUpper();
            if (keyword == u"$END")
                break;
            inNets = keyword == u"$NETS";
            continue;
        }
        if (!inNets)
            continue;
        if (!goesOn) {
            // A name in single quotes may hold ";".
            const qsizetype quoted = line.startsWith(u'\'') ? line.indexOf(u'\'', 1) + 1 : 0;
            const qsizetype semicolon = line.indexOf(u';', quoted);
            if (semicolon < 0)
                return failed(i + 1, QStringLiteral("ネット名の後に「;」がありません"));
            QStringView name = line.first(semicolon).trimmed();
            if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
                name = name.sliced(1, name.size() - 2);
            result.nets.append(NET_REC{name.toString(), {}});
            line = line.sliced(semicolon + 1).trimmed();
        }
        goesOn = line.endsWith(u',');
        lastLine = i + 1;
        if (goesOn)
            line.chop(1);
        NodeList &pins = result.nets.last().NODE_LIST;
        std::optional<QString> reason;
        forEachWord(line, [&](QStringView element) {
            if (element.endsWith(u','))
                element.chop(1);
            reason = appendSplit(pins, element, u'.');
            return !reason;
        });
        if (reason)
            return failed(i + 1, *reason);
    }
    if (goesOn)
        return failed(lastLine, QStringLiteral("「,」で続くネットが終わっていません"));
    return result;
}

ReadNets readCr5000(const LineTable &lines)
{
    // "$CCF" opens a block of sections "NAME{ ... }"; only NET{ } holds nets, as statements
    // "NAME: REF(PIN), REF(PIN);". The other sections are skipped whole, braces balanced.
    const QString text = lines.join(u'\n');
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

    skipSpace();
    const QString magic = until(u"{ \t\n").toString().toUpper();
    if (magic != u"$CCF")
        return failed(line, QStringLiteral("「$CCF」で始まっていません"));
    skipSpace();
    if (pos >= text.size() || text[pos] != u'{')
        return failed(line, QStringLiteral("「$CCF」の後に「{」がありません"));
    ++pos;

    ReadNets result;
    for (;;) {
        skipSpace();
        if (pos >= text.size())
            return failed(line, QStringLiteral("「$CCF」の「{」が閉じていません"));
        if (text[pos] == u'}')
            break;
        const qsizetype sectionLine = line;
        const QString section = until(u"{};").trimmed().toString().toUpper();
        if (pos >= text.size() || text[pos] != u'{')
            return failed(sectionLine, QStringLiteral("項の名前の後に「{」がありません"));
        ++pos;
        if (section != u"NET") {
            int depth = 1;
            while (depth > 0) {
                until(u"{}");
                if (pos >= text.size())
                    return failed(sectionLine,
                                  QStringLiteral("「%1{」が閉じていません").arg(section));
                depth += text[pos] == u'{' ? 1 : -1;
                ++pos;
            }
            continue;
        }
        for (;;) {
            skipSpace();
            if (pos >= text.size())
                return failed(sectionLine, QStringLiteral("「NET{」が閉じていません"));
            if (text[pos] == u'}') {
                ++pos;
                break;
            }
            const qsizetype statementLine = line;
            const QStringView statement = until(u";}");
            if (pos >= text.size() || text[pos] != u';')
                return failed(statementLine, QStringLiteral("ネットの終わりに「;」がありません"));
            ++pos;
            const qsizetype colon = statement.indexOf(u':');
            if (colon < 0)
                return failed(statementLine, QStringLiteral("ネット名の後に「:」がありません"));
            NET_REC net{statement.first(colon).trimmed().toString(), {}};
            // The elements with no white space, split at every ",": none when there is nothing.
            QString elements;
            elements.reserve(statement.size() - colon);
            for (const QChar c : statement.sliced(colon + 1))
                if (!c.isSpace())
                    elements += c;
            for (qsizetype from = 0; !elements.isEmpty();) {
                const qsizetype comma = elements.indexOf(u',', from);
                const QStringView element = QStringView(elements).sliced(
                    from, (comma < 0 ? elements.size() : comma) - from);
                const qsizetype open = element.indexOf(u'(');
                if (open < 0 || !element.endsWith(u')'))
                    return failed(
                        statementLine,
                        QStringLiteral("「REF(PIN)」の形でない要素があります: %1").arg(element));
                net.NODE_LIST.append(
                    ElementView{element.first(open),
                                element.sliced(open + 1, element.size() - open - 2), false});
                if (comma < 0)
                    break;
                from = comma + 1;
            }
            result.nets.append(std::move(net));
        }
    }
    return result;
}

ReadNets readProtel(const LineTable &lines)
{
    // Component blocks "[" ... "]" come before the nets "(" name, one REF-PIN a line, ")". In
    // Protel 1 (Tango) a block lists designator, footprint and comment a line each. Protel 2,
    // headed "PROTEL NETLIST 2.0", lists keyword and value line pairs (DESIGNATOR, U1,
    // FOOTPRINT, DIP14 ..., a value possibly empty), and a net's line holds the pin first, then
    // other fields (the part's own pin, the electrical type). The designators tell where a
    // reference that holds "-" ends; without one, an element splits at its first "-".
    struct Element {
        qsizetype line;
        QStringView text; // of `lines`
    };
    const auto trimmedLine = [&lines](qsizetype k) { return QStringView(lines[k]).trimmed(); };
    const auto firstWord = [](QStringView item) {
        QStringView first;
        forEachWord(item, [&first](QStringView word) {
            first = word;
            return false;
        });
        return first;
    };
    QSet<QString> designators;
    QList<std::pair<NET_REC, QList<Element>>> raw;
    qsizetype i = 0;
    while (i < lines.size() && trimmedLine(i).isEmpty())
        ++i;
    bool protel2 = i < lines.size() &&
                   trimmedLine(i).toString().toUpper().startsWith(QStringLiteral("PROTEL NETLIST"));
    if (protel2) {
        const QStringList header = words(lines[i]);
        if (header.size() != 3 || !header[2].startsWith(u"2."))
            return failed(i + 1, QStringLiteral("Protel ネットリストの版「%1」は読めません")
                                     .arg(header.mid(2).join(u' ')));
        ++i;
    }
    const auto isMark = [](QStringView item) {
        return item == u"[" || item == u"]" || item == u"(" || item == u")";
    };
    for (; i < lines.size(); ++i) {
        const QStringView line = trimmedLine(i);
        if (line.isEmpty())
            continue;
        const qsizetype start = i;
        if (line == u"[") {
            // A Protel 2 body whose header was cut off still shows by its keyword pairs.
            if (i + 1 < lines.size() &&
                trimmedLine(i + 1).compare(u"DESIGNATOR", Qt::CaseInsensitive) == 0)
                protel2 = true;
            bool first = true;
            for (++i; i < lines.size(); ++i) {
                const QStringView item = trimmedLine(i);
                if (isMark(item))
                    break;
                if (protel2) {
                    // A keyword and the line after it, its value.
                    const QStringView value =
                        i + 1 < lines.size() ? trimmedLine(i + 1) : QStringView();
                    if (isMark(value)) {
                        ++i;
                        break;
                    }
                    if (item.compare(u"DESIGNATOR", Qt::CaseInsensitive) == 0 && !value.isEmpty())
                        designators.insert(value.toString());
                    ++i;
                } else if (first && !item.isEmpty()) {
                    designators.insert(item.toString());
                    first = false;
                }
            }
            if (i >= lines.size() || trimmedLine(i) != u"]")
                return failed(start + 1, QStringLiteral("「[」が「]」で閉じていません"));
        } else if (line == u"(") {
            if (i + 1 >= lines.size())
                return failed(start + 1, QStringLiteral("「(」が「)」で閉じていません"));
            NET_REC net{trimmedLine(++i).toString(), {}};
            QList<Element> elements;
            for (++i; i < lines.size() && trimmedLine(i) != u")"; ++i) {
                const QStringView item = trimmedLine(i);
                if (item == u"(" || item == u"[" || item == u"]")
                    break;
                if (!item.isEmpty())
                    elements.append(Element{i + 1, protel2 ? firstWord(item) : item});
            }
            if (i >= lines.size() || trimmedLine(i) != u")")
                return failed(start + 1, QStringLiteral("「(」が「)」で閉じていません"));
            raw.append({std::move(net), std::move(elements)});
        } else {
            return failed(i + 1, QStringLiteral("「[」と「(」の外に内容があります"));
        }
    }

    // The longest designator that the element starts with, followed by "-": tried at each "-"
    // of the element from its last one, so that a board of many parts is read in one pass.
    const auto designatorSplit = [&designators](QStringView text) -> std::optional<ElementView> {
        for (qsizetype dash = text.lastIndexOf(u'-'); dash > 0;
             dash = text.lastIndexOf(u'-', dash - 1)) {
            const QStringView reference = text.first(dash);
            if (designators.contains(reference.toString()))
                return ElementView{reference, text.sliced(dash + 1), false};
        }
        return std::nullopt;
    };
    ReadNets result;
    for (auto &[net, elements] : raw) {
        for (const Element &element : elements) {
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

} // namespace netconv
