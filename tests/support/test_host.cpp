#include "test_host.h"

#include "netconv/netlist/cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace netconv::test
{

using namespace Qt::StringLiterals;

NetTable sourceNets(const QList<std::pair<QString, QString>> &nets)
{
    NetTable table;
    for (const auto &[label, elements] : nets)
        table.append(NET_REC{label, sourceElements(elements)});
    return table;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray cp932Lines(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    bool ok = false;
    const QByteArray bytes = encodeCp932(lines.join(u"\r\n"_s) + u"\r\n"_s, &ok);
    EXPECT_TRUE(ok) << "not CP932: " << lines.join(u'|').toStdString();
    return bytes;
}

QString fromCp932(const QByteArray &bytes)
{
    bool ok = false;
    const QString text = decodeCp932(bytes, &ok);
    EXPECT_TRUE(ok) << "not CP932";
    return text;
}

QStringList traceOnly(const QStringList &trace, const QStringList &prefixes)
{
    QStringList kept;
    for (const QString &line : trace) {
        for (const QString &prefix : prefixes) {
            if (line.startsWith(prefix)) {
                kept.append(line);
                break;
            }
        }
    }
    return kept;
}

::testing::AssertionResult matchesGolden(const QString &expectedPath, const QByteArray &actual)
{
    const QByteArray expected = readBytes(expectedPath);
    const QString actualPath = QFileInfo(expectedPath).absolutePath() + QStringLiteral("/actual");
    if (expected == actual) {
        QFile::remove(actualPath);
        return ::testing::AssertionSuccess();
    }
    QFile file(actualPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(actual);
    return ::testing::AssertionFailure()
           << "output differs from " << expectedPath.toStdString() << "; see diff "
           << expectedPath.toStdString() << " " << actualPath.toStdString();
}

} // namespace netconv::test
