#include "netconv/netlist/netlist.h"

#include "netconv/parallel/shares.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <new>

namespace netconv
{

namespace
{

// Room for `more` items beyond the size. A list that grows by appending (a merged net gets the
// elements of every record of its label) doubles its room when it must grow, as appending one
// item at a time does: room for exactly what is asked would copy the list at every record.
template <typename Container> void reserveMore(Container &c, qsizetype more)
{
    const qsizetype wanted = c.size() + more;
    if (wanted > c.capacity())
        c.reserve(std::max(wanted, 2 * c.capacity()));
}

} // namespace

QString ElementView::text() const
{
    if (malformed)
        return reference.toString();
    QString t;
    t.reserve(textSize());
    t += reference;
    t += u'-';
    t += pin;
    return t;
}

NodeList::NodeList(std::initializer_list<NetElement> elements)
{
    for (const NetElement &element : elements)
        append(element);
}

quint32 NodeList::place(qsizetype characters)
{
    // Places are 32 bits: a net's text beyond that cannot be held, which the run reports as a
    // lack of memory.
    if (characters > qsizetype(std::numeric_limits<quint32>::max()) - m_text.size())
        throw std::bad_alloc();
    return quint32(m_text.size());
}

NodeList NodeList::sharing(const QString &text, qsizetype start, qsizetype size)
{
    NodeList list;
    if (size == 0)
        return list;
    if (start + size > qsizetype(std::numeric_limits<quint32>::max()))
        throw std::bad_alloc();
    list.m_text = text;
    list.appendEntries(QStringView(text).sliced(start, size), start);
    return list;
}

void readElementsTogether(const Parallel &parallel, const std::vector<qsizetype> &starts,
                          QString text, NET_REC *records,
                          const std::pair<qsizetype, qsizetype> *spans)
{
    using Entry = NodeList::Entry;
    // A list of a few elements in a block of its own costs an allocation and a fresh page for
    // every few records, more than reading its elements does; one block for all of them is
    // large enough to lie on huge pages. It is counted out in shares first.
    struct Share {
        qsizetype places = 0;
        int lists = 0; // that have places
    };
    PerShare<Share> shares(starts.size() - 1);
    parallel.forEachShare(starts, [&](size_t t) {
        for (qsizetype k = starts[t]; k < starts[t + 1]; ++k) {
            const auto [start, size] = spans[k];
            if (size == 0)
                continue;
            if (start + size > qsizetype(std::numeric_limits<quint32>::max()))
                throw std::bad_alloc();
            shares[t].places += QStringView(text).sliced(start, size).count(u',') + 1;
            ++shares[t].lists;
        }
    });
    std::vector<qsizetype> firstPlace(shares.size() + 1, 0);
    qint64 lists = 0;
    for (size_t t = 0; t < shares.size(); ++t) {
        firstPlace[t + 1] = firstPlace[t] + shares[t].places;
        lists += shares[t].lists;
    }
    if (lists == 0)
        return;
    if (lists >= std::numeric_limits<int>::max())
        throw std::bad_alloc();
    // The text and the block are held by each list that has places, and freed with the last of
    // them: their holds are counted in here at once, not by every list on its thread.
    QArrayDataPointer<Entry> held = blockOnHugePages<Entry>(firstPlace.back());
    QTypedArrayData<Entry> *const block = held.d_ptr();
    block->ref_.fetchAndAddRelaxed(int(lists));
    QArrayDataPointer<char16_t> &whole = text.data_ptr();
    whole.d_ptr()->ref_.fetchAndAddRelaxed(int(lists));
    Entry *const places = held.data();
    parallel.forEachShare(starts, [&](size_t t) {
        Entry *end = places + firstPlace[t];
        for (qsizetype k = starts[t]; k < starts[t + 1]; ++k) {
            const auto [start, size] = spans[k];
            if (size == 0)
                continue;
            NodeList &list = records[k].NODE_LIST;
            list.m_text =
                QString(QArrayDataPointer<char16_t>(whole.d_ptr(), whole.data(), whole.size));
            Entry *const first = end;
            end = NodeList::splitPlaces(QStringView(text).sliced(start, size), start, first);
            list.m_entries = QList<Entry>(QArrayDataPointer<Entry>(block, first, end - first));
            list.m_inBlock = true;
        }
        Q_ASSERT(end == places + firstPlace[t + 1]);
    });
}

NodeList::NodeList(const NodeList &other)
    : m_text(other.m_text),
      m_entries(other.m_inBlock ? QList<Entry>(other.m_entries.cbegin(), other.m_entries.cend())
                                : other.m_entries)
{
}

NodeList &NodeList::operator=(const NodeList &other)
{
    if (this != &other)
        *this = NodeList(other);
    return *this;
}

qsizetype NodeList::textSize() const
{
    qsizetype characters = 0;
    for (const Entry &e : m_entries)
        characters += e.referenceSize + e.pinSize;
    return characters;
}

void NodeList::ownText()
{
    // A text held by other lists too would be copied whole as it grows.
    ownPlaces();
    if (m_text.isDetached())
        return;
    QString own;
    own.reserve(textSize());
    for (Entry &e : m_entries) {
        const QStringView piece = QStringView(m_text).sliced(e.start, e.referenceSize + e.pinSize);
        e.start = quint32(own.size());
        own += piece;
    }
    m_text = std::move(own);
}

void NodeList::ownPlaces()
{
    if (!m_inBlock)
        return;
    m_entries = QList<Entry>(m_entries.cbegin(), m_entries.cend());
    m_inBlock = false;
}

void NodeList::reserve(qsizetype elements, qsizetype characters)
{
    ownText();
    m_entries.reserve(elements);
    m_text.reserve(characters);
}

void NodeList::append(const ElementView &element)
{
    const QChar *const text = m_text.constData();
    const QChar *const data = element.reference.data();
    if (data && data >= text && data < text + m_text.size()) {
        // A view of this list's own text would not survive the text growing.
        append(element.toElement());
        return;
    }
    ownText();
    const quint32 start = place(element.textSize());
    m_text += element.reference;
    if (!element.malformed) {
        m_text += u'-';
        m_text += element.pin;
    }
    m_entries.append(Entry{start, quint32(element.reference.size()),
                           element.malformed ? 0u : quint32(element.pin.size() + 1)});
}

void NodeList::append(const NodeList &other)
{
    if (isEmpty() && m_text.isEmpty()) {
        *this = other;
        return;
    }
    ownText();
    // A list appended to itself is read from a copy, which growing leaves as it was.
    const NodeList self = &other == this ? other : NodeList();
    const NodeList &copy = &other == this ? self : other;
    const qsizetype characters = copy.textSize();
    const qsizetype n = copy.m_entries.size();
    // A record's elements stand in its text in order, one separator apart: merging the records
    // of one label takes that piece of text and the places shifted with it, not every element
    // on its own.
    const Entry *const places = copy.m_entries.constData();
    qsizetype from = 0;
    qsizetype to = 0;
    bool inOrder = n > 0;
    for (qsizetype k = 0; k < n && inOrder; ++k) {
        const qsizetype start = places[k].start;
        inOrder = start >= to;
        if (k == 0)
            from = start;
        to = start + places[k].referenceSize + places[k].pinSize;
    }
    if (inOrder && to - from <= characters + n) {
        const quint32 shift = place(to - from) - quint32(from);
        reserveMore(m_text, to - from);
        m_text += QStringView(copy.m_text).sliced(from, to - from);
        reserveMore(m_entries, n);
        for (qsizetype k = 0; k < n; ++k)
            m_entries.append(
                Entry{places[k].start + shift, places[k].referenceSize, places[k].pinSize});
        return;
    }
    place(characters);
    reserveMore(m_text, characters);
    reserveMore(m_entries, n);
    for (const Entry &e : copy.m_entries) {
        const quint32 start = quint32(m_text.size());
        m_text += QStringView(copy.m_text).sliced(e.start, e.referenceSize + e.pinSize);
        m_entries.append(Entry{start, e.referenceSize, e.pinSize});
    }
}

void NodeList::appendSourceText(QStringView text)
{
    if (text.isEmpty())
        return;
    const QChar *const own = m_text.constData();
    if (text.data() >= own && text.data() < own + m_text.size()) {
        // A view of this list's own text would not survive the text growing.
        appendSourceText(text.toString());
        return;
    }
    ownText();
    const quint32 base = place(text.size());
    m_text += text;
    appendEntries(text, base);
}

void NodeList::appendEntries(QStringView text, qsizetype base)
{
    // A short text, most nets', has few enough pieces to be split onto the stack and then taken
    // at the size they need; a longer one's pieces are counted first.
    constexpr qsizetype SHORT = 64;
    const qsizetype before = m_entries.size();
    if (text.size() >= SHORT) {
        const qsizetype pieces = text.count(u',') + 1;
        reserveMore(m_entries, pieces);
        m_entries.resize(before + pieces);
        splitPlaces(text, base, writablePlaces() + before);
        return;
    }
    Entry onStack[SHORT];
    const Entry *const end = splitPlaces(text, base, onStack);
    const qsizetype pieces = end - onStack;
    reserveMore(m_entries, pieces);
    m_entries.resize(before + pieces);
    std::copy(static_cast<const Entry *>(onStack), end, writablePlaces() + before);
}

NodeList::Entry *NodeList::splitPlaces(QStringView text, qsizetype base, Entry *out)
{
    const char16_t *const chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0; // of the piece being read
    qsizetype dash = -1; // its first "-" from its start, once seen
    const auto piece = [&](qsizetype end) {
        const quint32 at = quint32(base + start);
        const qsizetype size = end - start;
        *out++ = dash < 0 ? Entry{at, quint32(size), 0u}
                          : Entry{at, quint32(dash), quint32(size - dash)};
        start = end + 1;
        dash = -1;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen units at a time, as masks of their "," and "-": a piece costs a step, not a step
    // for each of its characters.
    const __m128i comma = _mm_set1_epi16(short(u','));
    const __m128i hyphen = _mm_set1_epi16(short(u'-'));
    const auto maskOf = [&](const __m128i &lo, const __m128i &hi, const __m128i &c) {
        return unsigned(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(lo, c), _mm_cmpeq_epi16(hi, c))));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i + 8));
        unsigned commas = maskOf(lo, hi, comma);
        unsigned dashes = maskOf(lo, hi, hyphen);
        for (;;) {
            if (dash < 0 && dashes != 0) {
                const int d = __builtin_ctz(dashes);
                if (commas == 0 || d < __builtin_ctz(commas))
                    dash = i + d - start;
            }
            if (commas == 0)
                break;
            const int c = __builtin_ctz(commas);
            piece(i + c);
            commas &= commas - 1;
            dashes &= ~0u << (c + 1);
        }
    }
#endif
    for (; i < n; ++i) {
        if (chars[i] == u',')
            piece(i);
        else if (dash < 0 && chars[i] == u'-')
            dash = i - start;
    }
    piece(n);
    return out;
}

void NodeList::reorder(qsizetype first, const std::vector<qsizetype> &order)
{
    const qsizetype n = qsizetype(order.size());
    // Most nets are short: their places move through the stack, not a new block each.
    constexpr qsizetype SHORT = 32;
    Entry onStack[SHORT];
    std::vector<Entry> onHeap(static_cast<size_t>(n > SHORT ? n : 0));
    Entry *const moved = n > SHORT ? onHeap.data() : onStack;
    for (qsizetype k = 0; k < n; ++k)
        moved[k] = m_entries.at(first + order[size_t(k)]);
    std::copy(moved, moved + n, writablePlaces() + first);
}

bool operator==(const NodeList &a, const NodeList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

NetElement sourceElement(QStringView text)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return NetElement{text.toString(), QString(), true};
    return NetElement{text.first(dash).toString(), text.sliced(dash + 1).toString(), false};
}

NodeList sourceElements(QStringView text)
{
    NodeList nodes;
    nodes.appendSourceText(text);
    return nodes;
}

QString sourceText(const NodeList &nodes)
{
    QString text;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (i > 0)
            text += u',';
        text += nodes.textAt(i);
    }
    return text;
}

namespace
{

// One pass in place: replacing the pattern moves the rest of the text at every match, which on a
// message of thousands of lines takes seconds.
template <typename Text, typename Pattern, typename Unit>
Text lfLineEnds(Text text, const Pattern &crlf, Unit cr, Unit lf)
{
    const qsizetype first = text.indexOf(crlf);
    if (first < 0)
        return text;
    const qsizetype size = text.size();
    auto *const data = text.data();
    qsizetype out = first;
    for (qsizetype i = first; i < size; ++i) {
        if (!(data[i] == cr && i + 1 < size && data[i + 1] == lf))
            data[out++] = data[i];
    }
    text.truncate(out);
    return text;
}

} // namespace

QString withLfLineEnds(QString text)
{
    return lfLineEnds(std::move(text), CRLF, QChar(u'\r'), QChar(u'\n'));
}

QByteArray withLfLineEnds(QByteArray bytes)
{
    return lfLineEnds(std::move(bytes), QByteArrayView("\r\n"), '\r', '\n');
}

QStringList splitText(const QString &text, QChar separator)
{
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts);
}

} // namespace netconv
