#pragma once

#include "netconv/netlist/cp932.h"
#include "netconv/netlist/netlist.h"
#include "netconv/parallel/shares.h"
#include "netconv/writers/output_file.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace netconv
{

class Display;

// The lines a format makes of nets, and their CP932 bytes, collected away from the display. Each
// thread fills its own, on cache lines no other thread writes. A line is put together piece by
// piece, each piece encoded straight into the bytes as it comes; the lines' texts are kept only
// for a display that reads them.
class alignas(64) NetLines
{
public:
    explicit NetLines(bool keepText = true);
    NetLines(NetLines &&) = default;
    NetLines &operator=(NetLines &&) = default;

    // Appends a piece to the current line.
    void put(QStringView piece);
    // Appends an element as a format writes it: its reference, `mark` and its pin (a malformed
    // element's own text), then `after`.
    void putElement(const ElementView &element, QStringView mark, QStringView after);
    // Characters of the current line so far.
    qsizetype lineSize() const { return m_lineSize; }
    // Ends the current line.
    void endLine();
    // A line in one piece.
    void add(QStringView line)
    {
        put(line);
        endLine();
    }
    // The current net counts as written before its next line is shown.
    void count() { m_nets.back().countAt = m_lines; }

    // The bytes of the lines so far, CR LF after each; stopped at a character that CP932 cannot
    // carry, when unencodable().
    QByteArrayView bytes() const { return QByteArrayView(m_bytes.get(), m_byteSize); }
    bool unencodable() const { return m_unencodable; }
    // Their texts one after the other, when kept.
    QStringView text() const { return m_text; }

private:
    friend class NetlistOutput;
    struct Net {
        qsizetype lineEnd; // past its last line
        qsizetype countAt = -1;
    };
    // Appends the lines `format` makes of nets [from, to).
    void collect(const NetTable &nets, qsizetype from, qsizetype to,
                 const std::function<void(const NET_REC &, NetLines &)> &format);
    void clear();
    // Room for `bytes` more bytes, where they go; null once a character could not be encoded.
    char *room(qsizetype bytes)
    {
        if (m_unencodable)
            return nullptr;
        if (m_capacity - m_byteSize < bytes)
            grow(bytes);
        return m_bytes.get() + m_byteSize;
    }
    void grow(qsizetype bytes);
    // putElement() for an element that is not one ASCII text, and once the bytes have stopped.
    void putPieces(const ElementView &element, QStringView mark, QStringView after);
    // Ends the bytes written from room() at `end`, or stops them when a character could not be
    // encoded (a null `end`).
    void wrote(char *end)
    {
        if (end)
            m_byteSize = end - m_bytes.get();
        else
            m_unencodable = true;
    }

    const Cp932Codec *m_codec;
    bool m_keepText;
    bool m_unencodable = false;
    QString m_text;
    qsizetype m_lines = 0;
    std::vector<qsizetype> m_lineEnds; // in m_text, when it is kept
    std::vector<Net> m_nets;
    struct Free {
        void operator()(char *bytes) const { std::free(bytes); }
    };
    std::unique_ptr<char, Free> m_bytes; // from malloc, so that it grows in place
    qsizetype m_capacity = 0;
    qsizetype m_byteSize = 0;
    qsizetype m_lineSize = 0;
};

inline void NetLines::put(QStringView piece)
{
    m_lineSize += piece.size();
    if (m_keepText)
        m_text += piece;
    // Two bytes a character at most, and the line's CR LF.
    if (char *const out = room(2 * piece.size() + 2))
        wrote(m_codec->encodeTo(piece, out));
}

inline void NetLines::putElement(const ElementView &element, QStringView mark, QStringView after)
{
    // A list holds REF-PIN as one text. When it is all ASCII and the mark one ASCII character,
    // it is copied at once and the mark put over its dash; anything else goes piece by piece.
    const qsizetype referenceSize = element.reference.size();
    const qsizetype textSize = referenceSize + 1 + element.pin.size();
    if (element.malformed || mark.size() != 1 || mark.front().unicode() >= 0x80 ||
        element.pin.data() != element.reference.data() + referenceSize + 1 ||
        !m_codec->asciiIsItself())
        return putPieces(element, mark, after);
    const qsizetype size = textSize + after.size();
    char *const start = room(2 * size + 2);
    if (!start)
        return putPieces(element, mark, after);
    const QStringView text(element.reference.data(), textSize);
    const char16_t *in = text.utf16();
    const char16_t *const end = in + textSize;
    char *out = Cp932Codec::copyAscii(in, end, start);
    if (in != end)
        return putPieces(element, mark, after);
    m_lineSize += size;
    start[referenceSize] = char(mark.front().unicode());
    if (m_keepText) {
        m_text += text;
        m_text[m_text.size() - textSize + referenceSize] = mark.front();
        m_text += after;
    }
    wrote(m_codec->encodeTo(after, out));
}

inline void NetLines::endLine()
{
    ++m_lines;
    if (m_keepText)
        m_lineEnds.push_back(m_text.size());
    m_lineSize = 0;
    if (char *const out = room(2)) {
        out[0] = '\r';
        out[1] = '\n';
        wrote(out + 2);
    }
}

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
// The blocks for `parallel`'s work: blocks of a quarter of the nets and of the entries of a
// share, two a thread formatted ahead, a block of a list's share size of elements formatted
// early.
NetBlocks netBlocksFor(const Parallel &parallel);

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
