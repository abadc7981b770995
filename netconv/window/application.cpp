#include "netconv/window/application.h"

#include "netconv/run/formats.h"
#include "netconv/run/translations.h"

#include <QApplication>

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

QIcon programIcon()
{
    initIcons();
    QIcon icon;
    icon.addFile(u":/netconv/netconv-window-64.png"_s);
    icon.addFile(u":/netconv/netconv-window-256.png"_s);
    return icon;
}

} // namespace netconv
