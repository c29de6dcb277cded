// What every window test of this folder sets up: a working folder with a
// users folder, the fake main window as "Form1", scripted dialogs, fonts.
#pragma once

#include "fake_main_window.h"
#include "student_fixtures.h"

#include "app/startup.h"
#include "app/windows.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QWidget>
#include <memory>

// The colour a control writes its caption in.
inline QColor foreOf(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

struct WindowFixture {
    talvo::test::TempWorkDir dir;
    std::shared_ptr<talvo::test::ScriptedDialogs> dialogs = talvo::test::ScriptedDialogs::install();
    FakeMainWindow *main = nullptr;

    WindowFixture()
    {
        talvo::installFontSubstitutions();
        QDir().mkpath(dir.file(QStringLiteral("usuarios")));
        QDir().mkpath(dir.file(QStringLiteral("Herramientas/test")));
        main = FakeMainWindow::install();
    }
    ~WindowFixture()
    {
        talvo::windows().unloadAll();
        flush();
    }
    // Lets windows closed by their own handlers go.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Saves a picture of `w` when TALVO_SHOTS names a folder, to look at by eye.
    static void shot(QWidget *w, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TALVO_SHOTS");
        if (!folder.isEmpty())
            w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};
