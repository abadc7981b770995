#include "netconv/files/local_path.h"
#include "netconv/run/converter.h"
#include "netconv/window/application.h"
#include "netconv/window/form1.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

using namespace netconv;

int main(int argc, char *argv[])
{
    returnLargeBlocks();
    // The command line is all that follows the program's name, read before Qt takes its own
    // options out of argv. The name is the one the program was started under: a link's, not
    // its target's. Every byte is kept, so that a name that is not UTF-8 still opens.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(pathFromLocalBytes(argv[i]));
    const QString programName = programNameOf(pathFromLocalBytes(argv[0]));

    qInstallMessageHandler(exitWithoutGraphicalSession);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    prepareApplication(app, programName);
    Form1 form(formatForProgram(programName));
    form.Form_Load();
    const std::optional<QString> SE = Converter::startupPath(arguments.join(u' '));

    // Unattended run for the documentation and the tests: every message box is closed with its
    // default button, and once the run and its notice are done the window is saved as an image.
    const QString screenshot = qEnvironmentVariable("NETCONV_WINDOW_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        form.host().setDialogHook(answerWithDefault);
        const auto save = [&] { app.exit(form.grab().save(screenshot) ? 0 : 1); };
        QObject::connect(&form, &Form1::settled, &app, save);
        if (!SE)
            QTimer::singleShot(0, &app, save);
    }

    form.show();
    if (SE)
        form.startRunOnceShown(*SE);
    return app.exec();
}
