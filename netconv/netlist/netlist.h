#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace netconv
{

// How a netlist travels from the reader to the writer.
//
// A net (NET_REC) is its label and its elements, each element a component reference and a pin
// held apart (NetElement). Nothing after the reader looks for a "-" in an element: the ordering
// stages compare references and pins, and a writer puts the reference, its format's pin mark and
// the pin side by side. So a reader may give references and pins that hold any character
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
struct NetElement {
    QString reference; // the whole text of a malformed element
    QString pin;
    bool malformed = false;

    // REF-PIN; a malformed element's own text.
    QString text() const;
    // Characters of text(), counted without building it.
    qsizetype textSize() const
    {
        return malformed ? reference.size() : reference.size() + 1 + pin.size();
    }

    friend bool operator==(const NetElement &a, const NetElement &b)
    {
        return a.malformed == b.malformed && a.reference == b.reference && a.pin == b.pin;
    }
    friend bool operator!=(const NetElement &a, const NetElement &b) { return !(a == b); }
};

using NodeList = QList<NetElement>;

// Hands out one shared QString for equal texts, so that the references and pins a board repeats
// thousands of times take their memory once. A reader keeps one for its run.
class TextPool
{
public:
    QString text(QStringView view);

private:
    // Each key views the characters of its own value, which stay put when the hash grows.
    QHash<QStringView, QString> m_texts;
};

// One element of the source shape's element text: split at its first "-", malformed without one.
NetElement sourceElement(QStringView text, TextPool *pool = nullptr);
// The source shape's element text split at every ",", empty pieces included; "" has no elements.
NodeList sourceElements(QStringView text, TextPool *pool = nullptr);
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

// Pieces between the separators, empty ones included; the empty text has no pieces at all.
QStringList splitText(const QString &text, QChar separator);

} // namespace netconv
