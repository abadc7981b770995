#include "netconv/window/application.h"

#include "netconv/run/formats.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    installQtJapanese(app);
}

bool installQtJapanese(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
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
