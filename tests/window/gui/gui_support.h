#pragma once

#include "netconv/window/form1.h"
#include "support/test_host.h"
#include "support/typical_run.h"

#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QLabel;

namespace netconv::test
{

// The application object of the window tests, made on first use.
void ensureApplication();

// What each message box showed.
struct Shown {
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Answers every box of the window: OK boxes with OK, the question from `answers` (Yes once they
// run out). `during` runs for each box before it is shown, while the run waits for it.
struct Dialogs {
    QList<Shown> shown;
    QList<Answer> answers;
    std::function<void(QMessageBox &)> during;

    void install(Form1 &form);
    QStringList texts() const;
};

// A shown window of the given program name with its dialogs answered and a short Timer1.
struct Window {
    explicit Window(const QString &programName = QStringLiteral("PADS_Net"), int timerMs = 10);

    QTemporaryDir dir;
    std::unique_ptr<Form1> form;
    Dialogs dialogs;

    QString path(const QString &name) const { return dir.filePath(name); }
    // Writes a CP932 source with CR LF lines and gives its path.
    QString source(const QString &name, const QStringList &lines) const;
    QLabel *label(const char *name) const;
    // Waits until no run is queued or working.
    bool waitIdle(int timeoutMs = 20000) const;
    // Waits for the next settled().
    bool waitSettled(int timeoutMs = 20000) const;
};

// A drag that a desktop file manager makes: it enters the window at `pos`, moves there, and is
// dropped when the window accepts it (or, with `dropAnyway`, even when it refuses).
struct DragResult {
    bool accepted = false;     // the drag was accepted: a copy cursor, not the not-allowed one
    bool dropAccepted = false; // the drop was taken
};
DragResult dragAndDrop(Form1 &form, const QPoint &pos, const QMimeData &data,
                       bool dropAnyway = false);
// Mime data carrying local files, as a file manager sends them.
std::unique_ptr<QMimeData> fileDrag(const QStringList &paths);
// The centre of a child element in window coordinates.
QPoint centreOf(const Form1 &form, const char *name);

// The text of the completion notice for an output path.
QString notice(const QString &outPath);

} // namespace netconv::test
