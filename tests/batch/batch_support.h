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

// Runs the built netconv in `workingDir` with standard input closed (not a terminal), in the
// English locale C.UTF-8 whatever the locale of the tests.
BatchResult runNetconv(const QStringList &arguments, const QString &workingDir,
                       const QString &program = QStringLiteral(NETCONV_BATCH_EXE));

// The same in the locale `locale` (LANG; LC_ALL, LC_MESSAGES and LANGUAGE unset).
BatchResult runNetconvIn(const QString &locale, const QStringList &arguments,
                         const QString &workingDir,
                         const QString &program = QStringLiteral(NETCONV_BATCH_EXE));

// Runs the built netconv through a wrapper command (prlimit, setpriv, env) that takes the program
// and its arguments after its own; status -1 when the program did not end by itself.
BatchResult runNetconvUnder(const QStringList &wrapper, const QStringList &arguments);

// One line of the JSON report as an object; fails the test when it does not parse.
QJsonObject jsonLine(const QString &line);

} // namespace netconv::test
