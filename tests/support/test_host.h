#pragma once

#include "netconv/display/trace.h"
#include "netconv/netlist/netlist.h"

#include <QList>
#include <gtest/gtest.h>
#include <ostream>

// Readable texts in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace netconv
{
inline void PrintTo(const NetElement &element, std::ostream *os)
{
    *os << (element.malformed ? "malformed " : "") << '"' << element.reference.toStdString()
        << "\" \"" << element.pin.toStdString() << '"';
}

inline void PrintTo(const NET_REC &net, std::ostream *os)
{
    *os << '(' << net.NET_LABEL.toStdString() << ", " << sourceText(net.NODE_LIST).toStdString()
        << ')';
}
} // namespace netconv

namespace netconv::test
{

// Records every display operation and answers the join question from a script (Unanswered once
// the script runs out).
class TestHost : public RecordingHost
{
public:
    QList<Answer> answers;
    int questions = 0;

protected:
    Answer answer(const QString &) override
    {
        ++questions;
        return answers.isEmpty() ? Answer::Unanswered : answers.takeFirst();
    }
};

// Nets from labels and their elements as the source shape writes them ("U1-1,U2-3").
NetTable sourceNets(const QList<std::pair<QString, QString>> &nets);

// A file's bytes, or an empty array when it cannot be read.
QByteArray readBytes(const QString &path);
// Writes bytes to path, creating its directory; fails the test when it cannot.
void writeBytes(const QString &path, const QByteArray &bytes);
// CP932 bytes of a text whose lines are joined with CR LF and end with CR LF.
QByteArray cp932Lines(const QStringList &lines);
QString fromCp932(const QByteArray &bytes);

// Only the trace lines that start with one of the prefixes, in order.
QStringList traceOnly(const QStringList &trace, const QStringList &prefixes);

// Compares a produced file with its golden copy; on a difference writes the produced bytes as
// `actual` beside `expected` so the failure is one diff away.
::testing::AssertionResult matchesGolden(const QString &expectedPath, const QByteArray &actual);

} // namespace netconv::test
