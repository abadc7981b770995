#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace netconv
{

// One net: its label and its elements ("REF-PIN") joined with ",", "" when it has none.
struct NET_REC {
    QString NET_LABEL;
    QString NODE_LIST;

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
