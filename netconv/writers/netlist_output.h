#pragma once

#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"
#include "netconv/writers/output_file.h"

#include <functional>
#include <vector>

namespace netconv
{

class Display;

// The lines a format makes of nets, and their CP932 bytes, collected away from the display. Each
// thread fills its own, on cache lines no other thread writes. The lines' texts are kept only
// for a display that reads them; their bytes always.
class alignas(64) NetLines
{
public:
    explicit NetLines(bool keepText = true) : m_keepText(keepText) {}

    // Ends a line of the current net.
    void add(QStringView line);
    // The current net counts as written before its next line is shown.
    void count() { m_nets.back().countAt = qsizetype(m_lineEnds.size()); }

    // A line's text, for a format to build a line in and reuse from line to line.
    QString scratch;

private:
    friend class NetlistOutput;
    struct Net {
        qsizetype lineEnd; // past its last line in m_lineEnds
        qsizetype countAt = -1;
    };
    // Appends the lines `format` makes of nets [from, to).
    void collect(const NetTable &nets, qsizetype from, qsizetype to,
                 const std::function<void(const NET_REC &, NetLines &)> &format);
    void clear();

    QByteArrayView bytes() const { return QByteArrayView(m_bytes.constData(), m_byteSize); }

    bool m_keepText;
    QString m_text;
    std::vector<qsizetype> m_lineEnds; // in m_text, when it is kept
    std::vector<Net> m_nets;
    // The bytes are written in place, m_bytes grown ahead of them: a line is a few dozen bytes.
    QByteArray m_bytes;
    qsizetype m_byteSize = 0;
    bool m_unencodable = false;
};

// Makes one net's lines; called from several threads at once, so it keeps no state of its own.
using FormatNet = std::function<void(const NET_REC &net, NetLines &lines)>;

// How the last line of a net meets the event pump.
enum class LastLine { Listed, PumpedThenListed, ListedThenPumped };

// How the nets are split for formatting: blocks of at most `nets` nets, a block ending with the
// net that brings it to `elements` elements, formatted side by side at most `ahead` blocks before
// the one the display shows. A block of `early` elements or more (a ground net) takes one thread
// long enough for the display to catch up with it, so such blocks are formatted first, while
// their elements in all stay within `earlyBudget`, and kept until shown. The split changes no
// byte and no display step.
struct NetBlocks {
    qsizetype nets = 1024;
    qsizetype ahead = 16;
    qsizetype elements = 16384;
    qsizetype early = 65536;
    qsizetype earlyBudget = 1 << 21;
};
// The blocks for work shared at `sizes`: blocks of a quarter of the nets and of the entries of a
// share, a block of a list's share size of elements formatted early.
NetBlocks netBlocksFor(const ShareSizes &sizes);

// What every writer does around its own lines: List1 turns blue and is emptied once the output
// file is created; each net moves the progress bar and adds its elements to the nodes written
// (Label9), and a net that is written counts on Label8.
class NetlistOutput
{
public:
    NetlistOutput(Display &display, const OutputTarget &target);

    // Creates the output file; false when it cannot be, after its message.
    bool open();
    // Lists a line, then writes it.
    void emit(const QString &line);
    // Writes every net in the lines `format` makes of it, listing them in order; the blocks are
    // formatted on `parallel`'s threads while this one shows them.
    void writeNets(const Parallel &parallel, const NetTable &nets, const FormatNet &format,
                   LastLine last, const NetBlocks &split);
    StageResult commit();

private:
    void show(const NetTable &nets, qsizetype first, const NetLines &lines, LastLine last);

    Display &m_display;
    OutputFile m_file;
    qint64 m_netsWritten = 0;
    qint64 m_nodesWritten = 0;
};

} // namespace netconv
