#include "gui_support.h"
#include "netconv/run/translations.h"
#include "netconv/window/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace netconv;
using namespace netconv::test;
using namespace Qt::StringLiterals;

// With Qt's Japanese translations installed, the buttons of the message boxes read in Japanese
// like the rest of the window.
TEST(Application, QtsOwnTextsAreJapanese)
{
    ensureApplication();
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_ja.qm"_s;
    if (!QFileInfo::exists(qm))
        GTEST_SKIP() << qm.toStdString() << " is not installed (qt6-translations-l10n)";
    ASSERT_TRUE(installJapanese(*qApp));
    QMessageBox question(QMessageBox::NoIcon, u"t"_s, u"q"_s, QMessageBox::Yes | QMessageBox::No);
    // With their keys as a Japanese desktop shows them: はい(Y), いいえ(N).
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), u"はい(&Y)"_s);
    EXPECT_EQ(question.button(QMessageBox::No)->text(), u"いいえ(&N)"_s);
    QMessageBox message(QMessageBox::NoIcon, u"t"_s, u"m"_s, QMessageBox::Ok);
    EXPECT_EQ(message.button(QMessageBox::Ok)->text(), u"OK"_s);
}

// The window shows its launcher's icon, which names the format: the seven differ.
TEST(Application, TheWindowHasItsLaunchersIcon)
{
    ensureApplication();
    QSet<QByteArray> pictures;
    for (const QString &name : {u"Telesis_Net"_s, u"Allegro_Net"_s, u"CR5000_Net"_s, u"PADS_Net"_s,
                                u"DKMAGIC_Net"_s, u"Protel_Net"_s, u"HalvoCAD_Net"_s}) {
        SCOPED_TRACE(name.toStdString());
        Form1 form(formatForProgram(name));
        const QIcon icon = form.windowIcon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(64, 64), QSize(256, 256)}));
        const QImage image = icon.pixmap(QSize(64, 64)).toImage();
        pictures.insert(
            QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 7);
    // A name without a format of its own shows HalvoCAD's.
    EXPECT_EQ(Form1(formatForProgram(u"netconv-window"_s)).windowIcon().pixmap(64).toImage(),
              Form1(formatForProgram(u"HalvoCAD_Net"_s)).windowIcon().pixmap(64).toImage());
}

// The window's class and desktop file are its launcher's, so that the desktop matches the two
// (StartupWMClass=PADS_Net in netconv-PADS_Net.desktop); a name without a launcher of its own
// picks HalvoCAD and so belongs to HalvoCAD's launcher.
TEST(Application, TakesTheNameOfItsLauncher)
{
    ensureApplication();
    const struct {
        QString programName;
        QString launcher;
    } cases[] = {
        {u"PADS_Net"_s, u"PADS_Net"_s},         {u"CR5000_Net"_s, u"CR5000_Net"_s},
        {u"HalvoCAD_Net"_s, u"HalvoCAD_Net"_s}, {u"netconv-window"_s, u"HalvoCAD_Net"_s},
        {u"pads_net"_s, u"HalvoCAD_Net"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.programName.toStdString());
        prepareApplication(*qApp, c.programName);
        EXPECT_EQ(QCoreApplication::applicationName(), c.launcher);
        EXPECT_EQ(QGuiApplication::desktopFileName(), u"netconv-"_s + c.launcher);
        EXPECT_FALSE(QApplication::windowIcon().isNull());
    }
}
