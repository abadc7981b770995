#include "netconv/batch/batch.h"
#include "netconv/files/local_path.h"
#include "netconv/run/converter.h"
#include "netconv/run/translations.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    netconv::returnLargeBlocks();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("netconv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NETCONV_VERSION));
    // Help, usage errors and the reasons Qt gives for a file in Japanese under a Japanese
    // locale; elsewhere in English. The conversion's own messages are Japanese in every locale.
    if (netconv::userReadsJapanese())
        netconv::installJapanese(app);
#ifdef Q_OS_WIN
    const QStringList arguments = QCoreApplication::arguments();
#else
    // The arguments keep every byte, so a source named in Shift_JIS can be opened and its
    // outputs named from the same bytes.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(netconv::pathFromLocalBytes(QByteArray(argv[i])));
#endif
    // Each run ends its own faults; one outside the runs (reading standard input, say) still ends
    // the program with a message, its unfinished files removed as the stack unwinds.
    try {
        return netconv::runBatch(arguments);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "netconv: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "netconv: an unexpected fault\n");
    }
    return netconv::BatchFailed;
}
