#pragma once

#include "netconv/netlist/netlist.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace netconv::test
{

// Whether the nets with pins of a and b join the same pins (compareNetlists), by their names too
// where names are compared, the nets of one name then taken as one net. The failure's message is
// the comparison's report.
enum class Names { Ignored, Compared };
::testing::AssertionResult sameConnectivity(const NetTable &a, const NetTable &b,
                                            Names names = Names::Ignored);

// The nets that a file of any kind holds, read the way a run reads it when told that it is
// CP932 (as netconv writes its outputs); fails the test when the file does not read.
NetTable readBack(const QByteArray &bytes);

// The nets with pins of a tEDAx netlist (UTF-8), as the tEDAx reader reads them.
NetTable tedaxConnections(const QByteArray &bytes);

// The netlists other programs wrote, kept under tests/sources/realfiles/KIND/ where KIND is the
// command-line name of the kind that they are; beside each FILE stands FILE.expected, its nets
// as tEDAx "conn" lines. A FILE.expected alone stands for a file whose licence keeps it out of
// the project: its path is then in the directory NETCONV_REALFILES, where it may be missing.
struct RealFile {
    QString path;
    QString kind;
    QString expected;
    QString name() const;
    QString expectedPath() const { return expected; }
};
QList<RealFile> realFiles();
inline void PrintTo(const RealFile &file, std::ostream *os)
{
    *os << (file.kind + u'/' + file.name()).toStdString();
}
// A test's name for the file: KIND_FILE with every character besides letters and digits "_".
std::string realFileTestName(const RealFile &file);

// The renames the problem log of a run lists: "部品 「OLD」→「NEW」" gives OLD -> NEW, the pins
// of one part "ピン（REF） 「OLD」→「NEW」" REF|OLD -> REF|NEW, a net "ネット 「OLD」→「NEW」"
// OLD -> NEW (a label of the source netlist has one new name; of two nets of one name that a
// reader kept apart, the later change is kept), and the references named as holding the target's
// pin mark. An absent log is no rename.
struct LoggedRenames {
    QHash<QString, QString> references;
    QHash<QString, QString> pins; // "NEWREF|OLD" -> "NEW"
    QHash<QString, QString> nets;
    QStringList markedReferences; // as written
};
LoggedRenames loggedRenames(const QString &logPath);
// The nets with the renames applied to their references and pins.
NetTable renamed(NetTable nets, const LoggedRenames &renames);

// What the nets of a source become once written in a format whose pin mark is `pinMark` and read
// back, by the run's log: the logged renames of nets, references and pins applied, and the pins
// of a reference named as holding the mark split again at the mark's first place, as the
// format's reader splits them.
NetTable expectedReadBack(const NetTable &source, const LoggedRenames &renames, QChar pinMark);

} // namespace netconv::test
