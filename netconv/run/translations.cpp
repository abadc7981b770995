#include "netconv/run/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace netconv
{

bool userReadsJapanese()
{
    const QStringList languages = QLocale::system().uiLanguages();
    return !languages.isEmpty() && languages.constFirst().startsWith(u"ja"_s);
}

namespace
{

bool install(QCoreApplication &app, const QString &name, const QString &directory)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), name, u"_"_s, directory)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

bool installJapanese(QCoreApplication &app)
{
    // The catalogue is built into the program that has one (the command line), as a resource.
    if (QFile::exists(u":/translations/netconv_ja.qm"_s))
        install(app, u"netconv"_s, u":/translations"_s);
    return install(app, u"qtbase"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace netconv
