#include "netconv/writers/netlist_output.h"

#include "netconv/display/display.h"
#include "netconv/netlist/cp932.h"
#include "netconv/netlist/warming.h"

#include <new>

namespace netconv
{

NetLines::NetLines(bool keepText) : m_codec(&cp932()), m_keepText(keepText) {}

void NetLines::grow(qsizetype bytes)
{
    // A line is a few dozen bytes: the room doubles, as a block's lines come one by one. A large
    // room is moved by the system's pages rather than copied.
    const qsizetype capacity = std::max(m_byteSize + bytes, 2 * m_capacity);
    char *const grown = static_cast<char *>(std::realloc(m_bytes.get(), size_t(capacity)));
    if (!grown)
        throw std::bad_alloc();
    static_cast<void>(m_bytes.release());
    m_bytes.reset(grown);
    m_capacity = capacity;
}

void NetLines::putPieces(const ElementView &element, QStringView mark, QStringView after)
{
    put(element.reference);
    if (!element.malformed) {
        put(mark);
        put(element.pin);
    }
    put(after);
}

void NetLines::collect(const NetTable &nets, qsizetype from, qsizetype to,
                       const std::function<void(const NET_REC &, NetLines &)> &format)
{
    for (qsizetype n = from; n < to; ++n) {
        if ((n - from) % WARM_NETS == 0)
            warmNets(nets.constData(), n, std::min(to, n + WARM_NETS));
        m_nets.push_back(Net{m_lines});
        format(nets[n], *this);
        m_nets.back().lineEnd = m_lines;
    }
}

void NetLines::clear()
{
    // Sizes go back to nothing; the memory stays for the next nets.
    m_text.resize(0);
    m_lines = 0;
    m_lineEnds.clear();
    m_nets.clear();
    m_byteSize = 0;
    m_lineSize = 0;
    m_unencodable = false;
}

NetBlocks netBlocksFor(const Parallel &parallel)
{
    const ShareSizes &sizes = parallel.sizes();
    NetBlocks blocks;
    blocks.nets = std::max<qsizetype>(1, sizes.nets / 4);
    // Two blocks a thread keep every thread busy; more would only take fresh memory and push
    // the blocks already written out of the cache.
    blocks.ahead = 2 * parallel.workers().threads();
    blocks.elements = std::max<qsizetype>(1, sizes.entries / 4);
    blocks.early = sizes.entries;
    blocks.earlyBudget = 32 * sizes.entries;
    return blocks;
}

NetlistOutput::NetlistOutput(Display &display, const OutputTarget &target)
    : m_display(display), m_file(target)
{
}

bool NetlistOutput::open()
{
    m_display.setTextColor(Element::List1, Color::Blue);
    if (!m_file.open(m_display, outputFileWhat()))
        return false;
    m_display.clearList();
    return true;
}

void NetlistOutput::emit(const QString &line)
{
    m_display.LIST1_WRITE(line);
    m_file.writeLine(line);
}

void NetlistOutput::show(const NetTable &nets, qsizetype first, const NetLines &lines,
                         LastLine last)
{
    const qsizetype M = nets.size() - 1;
    qsizetype line = 0;
    for (size_t k = 0; k < lines.m_nets.size(); ++k) {
        const qsizetype n = first + qsizetype(k);
        const NetLines::Net &net = lines.m_nets[k];
        m_display.PB_DISP(n, M);
        m_nodesWritten += nets[n].NODE_LIST.size();
        m_display.LABEL9_WRITE(m_nodesWritten);
        for (; line <= net.lineEnd; ++line) {
            if (line == net.countAt) {
                ++m_netsWritten;
                m_display.LABEL8_WRITE(m_netsWritten);
            }
            if (line == net.lineEnd)
                break;
            // Empty when the display reads no line's text.
            QStringView text;
            if (lines.m_keepText) {
                const qsizetype start = line == 0 ? 0 : lines.m_lineEnds[size_t(line - 1)];
                text =
                    QStringView(lines.m_text).sliced(start, lines.m_lineEnds[size_t(line)] - start);
            }
            const bool lastOfNet = line + 1 == net.lineEnd;
            if (lastOfNet && last == LastLine::PumpedThenListed)
                m_display.pump();
            m_display.LIST1_WRITE(text);
            if (lastOfNet && last == LastLine::ListedThenPumped)
                m_display.pump();
        }
    }
    m_file.writeEncoded(lines.bytes(), lines.m_unencodable);
}

void NetlistOutput::writeNets(const Parallel &parallel, const NetTable &nets,
                              const FormatNet &format, LastLine last, const NetBlocks &split)
{
    // Where each block starts, and the end of the nets; the elements each block holds.
    std::vector<qsizetype> starts{0};
    std::vector<qsizetype> held{0};
    for (qsizetype k = 0; k < nets.size(); ++k) {
        held.back() += nets[k].NODE_LIST.size();
        if (k + 1 - starts.back() >= split.nets || held.back() >= split.elements ||
            k + 1 == nets.size()) {
            starts.push_back(k + 1);
            held.push_back(0);
        }
    }
    const qsizetype blocks = qsizetype(starts.size()) - 1;
    // The order the threads take the blocks in: the early ones, then the others. Early blocks
    // have slots of their own; the others take turns in `ahead` slots.
    std::vector<qsizetype> taken;
    std::vector<qsizetype> earlySlot(size_t(blocks), -1);
    qsizetype earlyElements = 0;
    for (qsizetype b = 0; b < blocks; ++b) {
        const qsizetype elements = held[size_t(b)];
        if (elements >= split.early && earlyElements + elements <= split.earlyBudget) {
            earlyElements += elements;
            earlySlot[size_t(b)] = qsizetype(taken.size());
            taken.push_back(b);
        }
    }
    const qsizetype earlyBlocks = qsizetype(taken.size());
    for (qsizetype b = 0; b < blocks; ++b) {
        if (earlySlot[size_t(b)] < 0)
            taken.push_back(b);
    }
    const qsizetype ahead = std::max<qsizetype>(1, std::min(split.ahead, blocks));
    const bool keepText = m_display.readsListText();
    std::vector<NetLines> slots;
    slots.reserve(size_t(ahead + earlyBlocks));
    for (qsizetype k = 0; k < ahead + earlyBlocks; ++k)
        slots.emplace_back(keepText);
    const auto linesOf = [&](qsizetype block) -> NetLines & {
        const qsizetype early = earlySlot[size_t(block)];
        return slots[size_t(early >= 0 ? ahead + early : block % ahead)];
    };
    const auto formatBlock = [&](qsizetype block) {
        NetLines &lines = linesOf(block);
        lines.clear();
        lines.collect(nets, starts[size_t(block)], starts[size_t(block) + 1], format);
    };
    const auto showBlock = [&](qsizetype block) {
        NetLines &lines = linesOf(block);
        show(nets, starts[size_t(block)], lines, last);
        if (earlySlot[size_t(block)] >= 0)
            lines = NetLines(keepText);
    };

    // The early blocks are formatted first, then the others, each at most `ahead` blocks before
    // the one the display shows, so that a block of large nets is formatted while the display
    // shows the blocks before it; the display, the counts and the file see the nets in order. A
    // block not taken by another thread when the display reaches it is formatted by this one.
    Tasks formatting(parallel.workers());
    std::vector<qsizetype> task(static_cast<size_t>(blocks), -1);
    const auto startBlock = [&](qsizetype block) {
        task[size_t(block)] = formatting.start([&formatBlock, block] { formatBlock(block); });
    };
    for (qsizetype k = 0; k < earlyBlocks; ++k)
        startBlock(taken[size_t(k)]);
    qsizetype nextLate = earlyBlocks; // the place in `taken` of the next block to start
    const auto startLate = [&](qsizetype before) {
        for (; nextLate < blocks && taken[size_t(nextLate)] < before; ++nextLate)
            startBlock(taken[size_t(nextLate)]);
    };
    startLate(ahead);
    for (qsizetype block = 0; block < blocks; ++block) {
        formatting.wait(task[size_t(block)]);
        showBlock(block);
        // Its slot is free for the block `ahead` on.
        startLate(block + 1 + ahead);
    }
}

StageResult NetlistOutput::commit()
{
    return m_file.commit(m_display, outputFileWhat()) ? StageResult::Ok : StageResult::Err;
}

} // namespace netconv
