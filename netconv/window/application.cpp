#include "netconv/window/application.h"

#include "netconv/run/formats.h"
#include "netconv/run/translations.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

// The icons are linked from a static library, whose resources are registered only on demand.
static void initIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace netconv
{

using namespace Qt::StringLiterals;

void prepareApplication(QApplication &app, const QString &programName)
{
    // Every name that picks no format of its own picks HalvoCAD, whose launcher it shares.
    QString launcher = formatForProgram(programName).programName;
    if (launcher.isEmpty())
        launcher = u"HalvoCAD_Net"_s;
    QApplication::setApplicationName(launcher);
    QGuiApplication::setDesktopFileName(u"netconv-"_s + launcher);
    QApplication::setWindowIcon(programIcon());
    installJapanese(app);
}

void exitWithoutGraphicalSession(QtMsgType type, const QMessageLogContext &context,
                                 const QString &message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    std::fputs(
        "このウィンドウはグラフィカルなデスクトップ（X11 または Wayland）の中でしか開けません。"
        "端末での変換には netconv を使ってください。\n"
        "This window needs a graphical session (X11 or Wayland); "
        "to convert in a terminal, use netconv.\n",
        stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

QIcon programIcon()
{
    initIcons();
    QIcon icon;
    icon.addFile(u":/netconv/netconv-window-64.png"_s);
    icon.addFile(u":/netconv/netconv-window-256.png"_s);
    return icon;
}

} // namespace netconv
