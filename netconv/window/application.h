#pragma once

#include <QIcon>
#include <QString>
#include <QtGlobal>

class QApplication;

namespace netconv
{

struct TargetFormat;

// Sets up the application for the program started as `programName`: its name, under which the
// desktop matches the window to the launcher of that name (StartupWMClass and the desktop file
// netconv-NAME), and Qt's own Japanese texts (whose standard buttons then read はい, いいえ, OK
// like the rest of the window) when they are installed.
void prepareApplication(QApplication &app, const QString &programName);

// A message handler for the making of the QApplication. Qt ends a process that finds no
// graphical session to show windows on (no X display, no Wayland) with abort() and advice to
// reinstall; this one says plainly what is missing and ends with exit status 1 instead. Other
// messages are printed as Qt prints them.
void exitWithoutGraphicalSession(QtMsgType type, const QMessageLogContext &context,
                                 const QString &message);

// The launcher of a format, whose name the window takes and whose icon it shows: its program
// name; HalvoCAD's for a row without one.
QString launcherOf(const TargetFormat &format);

// The icon of a format's launcher (the program's picture with a badge that names the format),
// drawn at the sizes the desktop asks for most.
QIcon programIcon(const TargetFormat &format);

} // namespace netconv
