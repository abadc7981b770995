#include "batch/batch_support.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace netconv::test
{

BatchResult runNetconv(const QStringList &arguments, const QString &workingDir,
                       const QString &program)
{
    return runNetconvIn(QStringLiteral("C.UTF-8"), arguments, workingDir, program);
}

BatchResult runNetconvIn(const QString &locale, const QStringList &arguments,
                         const QString &workingDir, const QString &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), locale);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    process.closeWriteChannel(); // standard input is not a terminal
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

BatchResult runNetconvUnder(const QStringList &wrapper, const QStringList &arguments)
{
    QProcess process;
    process.start(wrapper.first(),
                  wrapper.mid(1) + QStringList{QStringLiteral(NETCONV_BATCH_EXE)} + arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QJsonObject jsonLine(const QString &line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

} // namespace netconv::test
