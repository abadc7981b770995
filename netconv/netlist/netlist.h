#pragma once

#include "netconv/parallel/memory.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace netconv
{

// How a netlist travels from the reader to the writer.
//
// A net (NET_REC) is its label and its elements (NodeList), each element a component reference
// and a pin held apart (ElementView as a list shows it, NetElement as a reader makes it). Nothing
// after the reader looks for a "-" in an element: the ordering stages compare references and pins,
// and a writer puts the reference, its format's pin mark and the pin side by side. So a reader may
// give references and pins that hold any character
// ("USB-OTG1" pin "1" is written "USB-OTG1.1" in PADS); only the text of an element, REF-PIN,
// as the repeated-pin check sorts and reports it, joins them with "-".
//
// The source shape writes an element as "REF-PIN" and splits it at its first "-", so "U1-A-3" is
// reference "U1", pin "A-3". A piece of its element text without any "-" (and the empty piece of
// a doubled or trailing comma) is kept as a malformed element holding that text, so that the
// element ordering can reject it with its message; other readers never make one.
//
// A reader fills RAW_NETS with one NET_REC per record, in source order, elements in source order;
// a record without elements has an empty NODE_LIST. Everything after it works on these tables.
class Parallel;
struct ElementView;
struct NET_REC;

// An element with texts of its own, as a reader makes one and a test writes one down.
struct NetElement {
    QString reference; // the whole text of a malformed element
    QString pin;
    bool malformed = false;

    operator ElementView() const;
    // REF-PIN; a malformed element's own text.
    QString text() const;
    qsizetype textSize() const;
};

// An element as a list holds it: views of the list's own text, valid until the list changes.
struct ElementView {
    QStringView reference;
    QStringView pin;
    bool malformed = false;

    // REF-PIN; a malformed element's own text.
    QString text() const;
    // Characters of text(), counted without building it.
    qsizetype textSize() const
    {
        return malformed ? reference.size() : reference.size() + 1 + pin.size();
    }
    NetElement toElement() const { return {reference.toString(), pin.toString(), malformed}; }

    friend bool operator==(const ElementView &a, const ElementView &b)
    {
        return a.malformed == b.malformed && a.reference == b.reference && a.pin == b.pin;
    }
    friend bool operator!=(const ElementView &a, const ElementView &b) { return !(a == b); }
};

inline NetElement::operator ElementView() const
{
    return {reference, pin, malformed};
}
inline QString NetElement::text() const
{
    return ElementView(*this).text();
}
inline qsizetype NetElement::textSize() const
{
    return ElementView(*this).textSize();
}
inline bool operator==(const NetElement &a, const NetElement &b)
{
    return ElementView(a) == ElementView(b);
}

// How far ahead of the element it reads a loop over a long list asks for an element's text: far
// enough for it to have come from memory by then, as a ground net's texts lie all over.
constexpr qsizetype ELEMENTS_AHEAD = 32;

// The elements of one net. A board has millions of them, so a list keeps its elements' texts
// side by side in one text, REF-PIN as the source shape writes them (a malformed element's own
// text), and each element as its place in that text. Ordering an element list moves only the
// places; the texts stay where they were written.
class NodeList
{
public:
    NodeList() = default;
    NodeList(std::initializer_list<NetElement> elements);

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    ElementView operator[](qsizetype i) const { return view(m_entries[i]); }
    ElementView at(qsizetype i) const { return view(m_entries.at(i)); }
    // The text REF-PIN of element i (a malformed element's own text), without building it.
    QStringView textAt(qsizetype i) const
    {
        const Entry &e = m_entries.at(i);
        return QStringView(m_text).sliced(e.start, e.referenceSize + e.pinSize);
    }

    // The elements of the source shape's element text `text` from `start` on, as
    // appendSourceText reads them, sharing `text` with every other list made from it.
    static NodeList sharing(const QString &text, qsizetype start, qsizetype size);

    NodeList(const NodeList &other);
    NodeList &operator=(const NodeList &other);
    NodeList(NodeList &&other) noexcept = default;
    NodeList &operator=(NodeList &&other) noexcept = default;
    ~NodeList() = default;

    void reserve(qsizetype elements, qsizetype characters);
    void append(const ElementView &element);
    void append(const NodeList &other);
    // The elements of the source shape's element text, split at every "," (empty pieces
    // included, "" has none), each at its first "-", malformed without one.
    void appendSourceText(QStringView text);
    // Puts the elements from `first` in the order `order` gives: order[k] is the index, counted
    // from `first`, of the element that ends at first + k. Orderings of parts of one list side by
    // side need ownEntries() first.
    void reorder(qsizetype first, const std::vector<qsizetype> &order);
    // Makes the places the list's own, no longer shared with a copy of it, so that reorder()
    // changes them where they are.
    void ownEntries()
    {
        if (!m_inBlock)
            m_entries.detach();
    }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ElementView;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = ElementView;
        ElementView operator*() const { return (*m_list)[m_i]; }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_i == b.m_i;
        }
        friend bool operator!=(const const_iterator &a, const const_iterator &b)
        {
            return a.m_i != b.m_i;
        }

    private:
        friend class NodeList;
        const_iterator(const NodeList *list, qsizetype i) : m_list(list), m_i(i) {}
        const NodeList *m_list;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const NodeList &a, const NodeList &b);
    friend bool operator!=(const NodeList &a, const NodeList &b) { return !(a == b); }

    // Hints for a loop that reads many lists in an order far from the one they were made in:
    // the places first, and some steps later, once they have arrived, the text they point into.
    void prefetchPlaces() const { prefetch(m_entries.constData()); }
    void prefetchText() const { prefetchElement(0); }
    // A long ordered list points all over its text: a loop over it asks for element i ahead,
    // ELEMENTS_AHEAD elements before it reads it.
    void prefetchElement(qsizetype i) const
    {
        if (i < m_entries.size())
            prefetch(m_text.utf16() + m_entries.constData()[i].start);
    }

private:
    // Where an element stands in the text: the reference from `start`, then for a well-formed
    // element the "-" and the pin, so that REF-PIN is one piece of the text. pinSize counts the
    // "-" too, and is 0 for a malformed element.
    struct Entry {
        quint32 start;
        quint32 referenceSize;
        quint32 pinSize;
    };
    ElementView view(const Entry &e) const
    {
        const QStringView text(m_text);
        if (e.pinSize == 0)
            return {text.sliced(e.start, e.referenceSize), QStringView(), true};
        return {text.sliced(e.start, e.referenceSize),
                text.sliced(e.start + e.referenceSize + 1, e.pinSize - 1), false};
    }
    quint32 place(qsizetype characters);
    // Characters of the elements' texts, REF-PIN each, however the list's text holds them.
    qsizetype textSize() const;
    // The places of the source shape's element text `text`, which starts at `base` of the text
    // they point into: appended, or written from `out` on, returning their end.
    void appendEntries(QStringView text, qsizetype base);
    static Entry *splitPlaces(QStringView text, qsizetype base, Entry *out);
    // The places to write in place: a part of a block is the list's own to write however many
    // lists share the block.
    Entry *writablePlaces()
    {
        return m_inBlock ? const_cast<Entry *>(m_entries.constData()) : m_entries.data();
    }
    // Gives a list that shares its text with others a text of its own elements, before it grows.
    void ownText();
    // Gives a list whose places are a part of a block places of their own, before they grow:
    // growing a part where it stands would keep room for all of the block before it.
    void ownPlaces();

    QString m_text;
    QList<Entry> m_entries;
    // Whether m_entries is this list's part of a block that other lists share.
    bool m_inBlock = false;

    friend void readElementsTogether(const Parallel &parallel, const std::vector<qsizetype> &starts,
                                     QString text, NET_REC *records,
                                     const std::pair<qsizetype, qsizetype> *spans);
};

// One element of the source shape's element text: split at its first "-", malformed without one.
NetElement sourceElement(QStringView text);
// The source shape's element text split at every ",", empty pieces included; "" has no elements.
NodeList sourceElements(QStringView text);
// The elements' texts joined with ",", as the source shape writes them.
QString sourceText(const NodeList &nodes);

// One net: its label and its elements, empty when it has none.
struct NET_REC {
    QString NET_LABEL;
    NodeList NODE_LIST;

    friend bool operator==(const NET_REC &a, const NET_REC &b)
    {
        return a.NET_LABEL == b.NET_LABEL && a.NODE_LIST == b.NODE_LIST;
    }
};

using NetTable = QList<NET_REC>;

// Gives every record records[k] of the shares `starts`, each share on a thread of its own, the
// elements of the source shape's element text at text's span spans[k] (start, size), as
// NodeList::sharing does; the lists hold nothing yet. Their places are split into one block for
// all of them, not a block for each list: each list has its own part of it, which only that
// list writes, and a copy of one of them copies its places.
void readElementsTogether(const Parallel &parallel, const std::vector<qsizetype> &starts,
                          QString text, NET_REC *records,
                          const std::pair<qsizetype, qsizetype> *spans);

// What a net without elements stands for. In the source shape it is a record with nothing after
// its ";": one empty element to the check of repeated pins, and never written. From the reader of
// another kind it is a net without pins: no element, and written where the target format can
// hold such a net.
enum class EmptyNets { SourceRecords, Pinless };

// Asks ahead for what net i + 8 of nets[0, n) will need, so that a loop over a large board's
// nets, which lie scattered in memory once sorted by label, waits less for each one.
inline void prefetchAhead(const NET_REC *nets, qsizetype i, qsizetype n)
{
    if (i + 16 < n)
        nets[i + 16].NODE_LIST.prefetchPlaces();
    if (i + 8 < n) {
        nets[i + 8].NODE_LIST.prefetchText();
        prefetch(nets[i + 8].NET_LABEL.constData());
    }
}

// A stage either goes on or has shown its own message and stops the run.
enum class StageResult { Ok, Err };

// The state that lives across runs, owned by the converter. Each run empties the tables and the
// log at its start; OUT_PATH and the blink state outlive a run because the completion notice
// keeps blinking after it.
struct RunState {
    NetTable RAW_NETS;
    NetTable JOINED_NETS;
    QString ERR_LOG;
    QString OUT_PATH;
    qint64 BLINK_COUNT = 0;
    int BLINK_ON = 0;
};

inline const QString CRLF = QStringLiteral("\r\n");

// A message text with its CR LF line breaks as LF alone, as terminals and message boxes show them.
QString withLfLineEnds(QString text);
// The same for UTF-8 bytes.
QByteArray withLfLineEnds(QByteArray bytes);

// Pieces between the separators, empty ones included; the empty text has no pieces at all.
QStringList splitText(const QString &text, QChar separator);

} // namespace netconv
