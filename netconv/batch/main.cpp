#include "netconv/batch/batch.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("netconv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NETCONV_VERSION));
    return netconv::runBatch(QCoreApplication::arguments());
}
