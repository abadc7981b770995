#pragma once

#include <QIcon>
#include <QString>

class QApplication;

namespace netconv
{

// Sets up the application for the program started as `programName`: its name, under which the
// desktop matches the window to the launcher of that name (StartupWMClass and the desktop file
// netconv-NAME), and Qt's own Japanese texts (whose standard buttons then read はい, いいえ, OK
// like the rest of the window) when they are installed.
void prepareApplication(QApplication &app, const QString &programName);

// The program's icon, drawn at the sizes the desktop asks for most.
QIcon programIcon();

} // namespace netconv
