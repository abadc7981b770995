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

QString launcherOf(const TargetFormat &format)
{
    return format.programName.isEmpty() ? u"HalvoCAD_Net"_s : format.programName;
}

void prepareApplication(QApplication &app, const QString &programName)
{
    const TargetFormat &format = formatForProgram(programName);
    const QString launcher = launcherOf(format);
    QApplication::setApplicationName(launcher);
    QGuiApplication::setDesktopFileName(u"netconv-"_s + launcher);
    QApplication::setWindowIcon(programIcon(format));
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

QIcon programIcon(const TargetFormat &format)
{
    initIcons();
    const QString name = u":/netconv/netconv-"_s + launcherOf(format);
    QIcon icon;
    icon.addFile(name + u"-64.png"_s);
    icon.addFile(name + u"-256.png"_s);
    return icon;
}

} // namespace netconv
