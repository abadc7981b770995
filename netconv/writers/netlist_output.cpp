#include "netconv/writers/netlist_output.h"

#include "netconv/display/display.h"
#include "netconv/netlist/cp932.h"

#include <QThreadPool>
#include <future>
#include <memory>

namespace netconv
{

void NetLines::add(QStringView line)
{
    m_text += line;
    m_lineEnds.push_back(m_text.size());
    if (m_unencodable)
        return;
    if (cp932().encodeAppend(line, m_bytes))
        m_bytes.append("\r\n", 2);
    else
        m_unencodable = true;
}

void NetLines::collect(const NetTable &nets, qsizetype from, qsizetype to,
                       const std::function<void(const NET_REC &, NetLines &)> &format)
{
    for (qsizetype n = from; n < to; ++n) {
        prefetchAhead(nets.constData(), n, to);
        m_nets.push_back(Net{qsizetype(m_lineEnds.size())});
        format(nets[n], *this);
        m_nets.back().lineEnd = qsizetype(m_lineEnds.size());
    }
}

void NetLines::clear()
{
    // Sizes go back to nothing; the memory stays for the next nets.
    m_text.resize(0);
    m_lineEnds.clear();
    m_nets.clear();
    m_bytes.resize(0);
    m_unencodable = false;
}

NetlistOutput::NetlistOutput(Display &display, const QString &path)
    : m_display(display), m_file(path)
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
            const qsizetype start = line == 0 ? 0 : lines.m_lineEnds[size_t(line - 1)];
            const QStringView text =
                QStringView(lines.m_text).sliced(start, lines.m_lineEnds[size_t(line)] - start);
            const bool lastOfNet = line + 1 == net.lineEnd;
            if (lastOfNet && last == LastLine::PumpedThenListed)
                m_display.pump();
            m_display.LIST1_WRITE(text);
            if (lastOfNet && last == LastLine::ListedThenPumped)
                m_display.pump();
        }
    }
    m_file.writeEncoded(lines.m_bytes, lines.m_unencodable);
}

void NetlistOutput::writeNets(const NetTable &nets, const FormatNet &format, LastLine last,
                              const NetBlocks &split)
{
    const qsizetype n = nets.size();
    if (n <= split.nets) {
        NetLines lines;
        lines.collect(nets, 0, n, format);
        show(nets, 0, lines, last);
        return;
    }
    // The blocks are formatted on the pool's threads, up to `ahead` of them before the one the
    // display shows, so that a block of large nets is formatted while the display shows the
    // blocks before it; the display, the counts and the file see the nets in order. The threads
    // are made once: making and ending one per block costs more than its nets.
    const qsizetype blocks = (n + split.nets - 1) / split.nets;
    const qsizetype ahead = std::min(split.ahead, blocks);
    QThreadPool pool;
    pool.setMaxThreadCount(int(split.threads));
    std::vector<NetLines> slots(static_cast<size_t>(ahead));
    std::vector<std::future<void>> formatted(static_cast<size_t>(ahead));
    const auto start = [&](qsizetype block) {
        NetLines &lines = slots[size_t(block % ahead)];
        lines.clear();
        const qsizetype from = block * split.nets;
        const qsizetype to = std::min(n, from + split.nets);
        const auto task = std::make_shared<std::packaged_task<void()>>(
            [&nets, from, to, &format, &lines] { lines.collect(nets, from, to, format); });
        formatted[size_t(block % ahead)] = task->get_future();
        pool.start([task] { (*task)(); });
    };
    for (qsizetype block = 0; block < ahead; ++block)
        start(block);
    for (qsizetype block = 0; block < blocks; ++block) {
        formatted[size_t(block % ahead)].get();
        show(nets, block * split.nets, slots[size_t(block % ahead)], last);
        if (block + ahead < blocks)
            start(block + ahead);
    }
}

StageResult NetlistOutput::commit()
{
    return m_file.commit(m_display, outputFileWhat()) ? StageResult::Ok : StageResult::Err;
}

} // namespace netconv
