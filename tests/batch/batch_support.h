#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace netconv::test
{

struct BatchResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built netconv in `workingDir` with standard input closed (not a terminal).
BatchResult runNetconv(const QStringList &arguments, const QString &workingDir,
                       const QString &program = QStringLiteral(NETCONV_BATCH_EXE));

// One line of the JSON report as an object; fails the test when it does not parse.
QJsonObject jsonLine(const QString &line);

} // namespace netconv::test
