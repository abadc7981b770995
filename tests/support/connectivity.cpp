#include "support/connectivity.h"

#include "netconv/compare/comparison.h"
#include "netconv/display/display.h"
#include "netconv/netlist/parsing.h"
#include "netconv/sources/encoding.h"
#include "netconv/sources/readers.h"
#include "support/test_host.h"
#include "support/test_parallel.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cctype>
#include <gtest/gtest.h>

namespace netconv::test
{

namespace
{

// The nets with pins, those of one name joined into the first of them where names count.
NetTable comparable(const NetTable &nets, Names names)
{
    NetTable kept;
    QHash<QString, qsizetype> byName;
    for (const NET_REC &net : nets) {
        if (net.NODE_LIST.isEmpty())
            continue;
        const auto it = byName.constFind(net.NET_LABEL);
        if (names == Names::Compared && it != byName.cend()) {
            kept[*it].NODE_LIST.append(net.NODE_LIST);
            continue;
        }
        byName.insert(net.NET_LABEL, kept.size());
        kept.append(net);
    }
    return kept;
}

} // namespace

::testing::AssertionResult sameConnectivity(const NetTable &a, const NetTable &b, Names names)
{
    const NetlistComparison c =
        compareNetlists(testParallel(), comparable(a, names), comparable(b, names));
    if (c.same(names == Names::Ignored))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << comparisonReport(c, QStringLiteral("a"), QStringLiteral("b"), names == Names::Ignored)
                  .join(u'\n')
                  .toStdString();
}

NetTable readBack(const QByteArray &bytes)
{
    const DecodedSource decoded = decodeSource(testParallel(), bytes, EncodingChoice::Cp932);
    EXPECT_TRUE(decoded.text.has_value());
    if (!decoded.text)
        return {};
    const SourceKind kind = recogniseSource(decoded.text->lines);
    if (const SourceReader reader = readerFor(kind)) {
        const ReadNets read = reader(decoded.text->lines.toStringList());
        EXPECT_FALSE(read.fault.has_value()) << read.fault->reason.toStdString();
        return read.nets;
    }
    // Labels are read as they stand: an "&" label is its own net.
    TestHost host;
    host.answers = {Answer::No};
    Display display(host);
    LineTable wk = decoded.text->lines;
    wk.removeEmpty();
    NetTable nets;
    QString log;
    EXPECT_EQ(INPUT_N(display, testParallel(), wk, nets, log), StageResult::Ok);
    return nets;
}

NetTable tedaxConnections(const QByteArray &bytes)
{
    const DecodedSource decoded = decodeSource(testParallel(), bytes, EncodingChoice::Utf8);
    EXPECT_TRUE(decoded.text.has_value());
    if (!decoded.text)
        return {};
    const ReadNets read = readTedax(decoded.text->lines.toStringList());
    EXPECT_FALSE(read.fault.has_value()) << read.fault->reason.toStdString();
    NetTable nets;
    for (const NET_REC &net : read.nets)
        if (!net.NODE_LIST.isEmpty())
            nets.append(net);
    return nets;
}

QString RealFile::name() const
{
    return QFileInfo(path).fileName();
}

QList<RealFile> realFiles()
{
    QList<RealFile> files;
    const QDir root(QStringLiteral(NETCONV_TEST_DATA "/sources/realfiles"));
    for (const QString &kind : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(root.filePath(kind));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            if (!name.endsWith(u".expected")) {
                files.append(RealFile{folder.filePath(name), kind,
                                      folder.filePath(name) + QStringLiteral(".expected")});
                continue;
            }
            const QString file = name.chopped(int(qstrlen(".expected")));
            if (!folder.exists(file))
                files.append(RealFile{QStringLiteral(NETCONV_REALFILES "/") + kind + u'/' + file,
                                      kind, folder.filePath(name)});
        }
    }
    return files;
}

std::string realFileTestName(const RealFile &file)
{
    std::string name = (file.kind + u'_' + file.name()).toStdString();
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

LoggedRenames loggedRenames(const QString &logPath)
{
    LoggedRenames renames;
    const QByteArray bytes = readBytes(logPath);
    if (bytes.isEmpty())
        return renames;
    const QStringList lines = fromCp932(bytes).split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral("出力形式 ")) &&
            lines[i].endsWith(QStringLiteral("を含む部品番号を読み分けられません")))
            for (++i; i < lines.size() && !lines[i].isEmpty(); ++i)
                renames.markedReferences.append(lines[i]);
    }
    const qsizetype start = lines.indexOf(QStringLiteral("変更した名前"));
    if (start < 0)
        return renames;
    const QString part = QStringLiteral("部品 「");
    const QString pinsOf = QStringLiteral("ピン（");
    const QString net = QStringLiteral("ネット 「");
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QString &line = lines[i];
        const qsizetype arrow = line.lastIndexOf(QStringLiteral("」→「"));
        const qsizetype open = line.indexOf(u'「');
        EXPECT_TRUE(arrow > open && open >= 0 && line.endsWith(u'」')) << line.toStdString();
        if (!(arrow > open && open >= 0))
            continue;
        const QString oldText = line.mid(open + 1, arrow - open - 1);
        const QString newText = line.mid(arrow + 3).chopped(1);
        if (line.startsWith(part))
            renames.references.insert(oldText, newText);
        else if (line.startsWith(net))
            renames.nets.insert(oldText, newText);
        else if (line.startsWith(pinsOf))
            renames.pins.insert(line.mid(pinsOf.size(), line.indexOf(u'）') - pinsOf.size()) +
                                    u'|' + oldText,
                                newText);
    }
    return renames;
}

NetTable renamed(NetTable nets, const LoggedRenames &renames)
{
    for (NET_REC &net : nets) {
        NodeList pins;
        for (const ElementView e : net.NODE_LIST) {
            const QString reference =
                renames.references.value(e.reference.toString(), e.reference.toString());
            const QString pin = e.pin.toString();
            pins.append(NetElement{reference, renames.pins.value(reference + u'|' + pin, pin)});
        }
        net.NODE_LIST = std::move(pins);
    }
    return nets;
}

NetTable expectedReadBack(const NetTable &source, const LoggedRenames &renames, QChar pinMark)
{
    NetTable nets = renamed(source, renames);
    for (NET_REC &net : nets) {
        net.NET_LABEL = renames.nets.value(net.NET_LABEL, net.NET_LABEL);
        NodeList pins;
        for (const ElementView e : std::as_const(net.NODE_LIST)) {
            if (!renames.markedReferences.contains(e.reference.toString())) {
                pins.append(e);
                continue;
            }
            const QString text = e.reference.toString() + pinMark + e.pin.toString();
            const qsizetype at = text.indexOf(pinMark);
            pins.append(NetElement{text.left(at), text.mid(at + 1)});
        }
        net.NODE_LIST = std::move(pins);
    }
    return nets;
}

} // namespace netconv::test
