#include "gui_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWindow>

// Fontconfig keeps its caches to the end of the process, where the leak checker of a sanitized
// build would report them; they are not the program's leaks.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace netconv::test
{

void ensureApplication()
{
    if (qApp)
        return;
    static int argc = 1;
    static char name[] = "window_gui_tests";
    static char *argv[] = {name, nullptr};
    // Left to the end of the process: widgets of static fixtures may outlive any scope.
    auto *app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
}

void Dialogs::install(Form1 &form)
{
    form.host().setDialogHook([this](QMessageBox &box) {
        shown.append({box.windowTitle(), box.text(), box.standardButtons()});
        if (during)
            during(box);
        QMessageBox::StandardButton button = QMessageBox::Ok;
        if (box.standardButtons() & QMessageBox::Yes) {
            const Answer answer = answers.isEmpty() ? Answer::Yes : answers.takeFirst();
            button = answer == Answer::No ? QMessageBox::No : QMessageBox::Yes;
        }
        QTimer::singleShot(0, &box, [&box, button] { box.button(button)->click(); });
    });
}

QStringList Dialogs::texts() const
{
    QStringList list;
    for (const Shown &box : shown)
        list.append(box.text);
    return list;
}

Window::Window(const QString &programName, int timerMs)
{
    ensureApplication();
    form = std::make_unique<Form1>(formatForProgram(programName));
    form->timer1().setInterval(timerMs);
    dialogs.install(*form);
    form->Form_Load();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

QString Window::source(const QString &name, const QStringList &lines) const
{
    writeBytes(path(name), cp932Lines(lines));
    return path(name);
}

QLabel *Window::label(const char *name) const
{
    return form->findChild<QLabel *>(QString::fromLatin1(name));
}

bool Window::waitIdle(int timeoutMs) const
{
    return QTest::qWaitFor([this] { return !form->busy(); }, timeoutMs);
}

bool Window::waitSettled(int timeoutMs) const
{
    QSignalSpy spy(form.get(), &Form1::settled);
    return spy.wait(timeoutMs);
}

DragResult dragAndDrop(Form1 &form, const QPoint &pos, const QMimeData &data, bool dropAnyway)
{
    // The same events, in the same order, that Qt makes from the platform's drag and drop.
    QWindow *window = form.windowHandle();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    if (enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction) {
        move.setDropAction(enter.dropAction());
        move.accept();
    }
    QCoreApplication::sendEvent(window, &move);

    DragResult result;
    result.accepted = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    EXPECT_NE(move.dropAction(), Qt::MoveAction) << "a move would delete the dropped file";
    if (result.accepted || dropAnyway) {
        QDropEvent drop(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        result.dropAccepted = drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
        EXPECT_NE(drop.dropAction(), Qt::MoveAction) << "a move would delete the dropped file";
    } else {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
    }
    return result;
}

std::unique_ptr<QMimeData> fileDrag(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

QPoint centreOf(const Form1 &form, const char *name)
{
    const QWidget *widget = form.findChild<QWidget *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget ? widget->geometry().center() : QPoint();
}

QString notice(const QString &outPath)
{
    return outPath + u"に書き込みました"_qs;
}

} // namespace netconv::test
