/*
 * Builds a main window for the student tests: the user, the topic, the page and three status panel
 * texts live in plain fields, and every menu action the student windows reach is kept in a hash
 * under its designed name, so that menuItem can hand it out. install empties the window registry,
 * registers this class as Form1 along with the student windows, then loads and shows it. The
 * constructor makes the new window the program's main window; the destructor clears that only
 * while it still holds the place.
 */
#include "fake_main_window.h"

#include "students/students_windows.h"

#include "app/windows/windows.h"

#include <QAction>
#include <QMenuBar>

namespace talvo::test::students {

FakeMainWindow::FakeMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("TALVO"));
    resize(792, 533);
    QMenu *archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    add(archivo, QStringLiteral("menualumnos"), QStringLiteral("&Control de Usuarios"));
    add(archivo, QStringLiteral("menuimprimir"), QStringLiteral("Im&primir"))->setEnabled(false);
    add(archivo, QStringLiteral("menusalir"), QStringLiteral("&Salir"));

    QMenu *herramientas = menuBar()->addMenu(QStringLiteral("&Herramientas"));
    // The submenu's own action is stored too, so a whole menu can be enabled or disabled by its
    // name.
    items_.insert(QStringLiteral("menuherramientas"), herramientas->menuAction());
    herramientas->menuAction()->setEnabled(false);
    QMenu *tests = herramientas->addMenu(QStringLiteral("&Tests"));
    items_.insert(QStringLiteral("menutests"), tests->menuAction());
    // Indexed items are keyed "menutest(1)" to "menutest(9)": menuItem("menutest", 3) gives "Tema
    // 3", and index 8 is the separator.
    for (int i = 1; i <= 7; ++i)
        add(tests, QStringLiteral("menutest"), QStringLiteral("Tema %1").arg(i), i);
    add(tests, QStringLiteral("menutest"), QStringLiteral("-"), 8)->setSeparator(true);
    add(tests, QStringLiteral("menutest"), QStringLiteral("Test General"), 9)->setEnabled(false);
    // Disabled by the main window's load.
    add(herramientas, QStringLiteral("menueditor"), QStringLiteral("Editor de Herramientas"))->setEnabled(false);

    QMenu *ejemplos = menuBar()->addMenu(QStringLiteral("&Ejemplos"));
    items_.insert(QStringLiteral("menuejemplos"), ejemplos->menuAction());
    ejemplos->menuAction()->setEnabled(false);
    QMenu *ayuda = menuBar()->addMenu(QStringLiteral("&Ayuda"));
    items_.insert(QStringLiteral("menuayuda"), ayuda->menuAction());

    talvo::setMainWindow(this);
}

FakeMainWindow::~FakeMainWindow()
{
    // Clears only when this window is still the registered one, so a main window set after it is
    // not dropped.
    if (talvo::mainWindow() == this)
        talvo::setMainWindow(nullptr);
}

QAction *FakeMainWindow::add(QMenu *menu, const QString &name, const QString &caption, int index)
{
    QAction *a = menu->addAction(caption);
    // An index below zero keys the bare name, any other "name(index)"; a repeated key replaces the
    // earlier action in the hash.
    items_.insert(index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index), a);
    return a;
}

QAction *FakeMainWindow::menuItem(const QString &name, int index)
{
    // A name never added gives null.
    return items_.value(index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index), nullptr);
}

void FakeMainWindow::setStatusPanelText(int panel, const QString &text)
{
    // Panels are numbered 1 to 3; any other number is ignored here and reads back as an empty
    // string.
    if (panel >= 1 && panel <= 3)
        panels_[panel - 1] = text;
}

QString FakeMainWindow::statusPanelText(int panel) const
{
    return (panel >= 1 && panel <= 3) ? panels_[panel - 1] : QString();
}

FakeMainWindow *FakeMainWindow::install()
{
    auto &w = talvo::windows();
    w.unloadAll();
    w.add(talvo::window::Form1, [] { return new FakeMainWindow; });
    talvo::students::registerStudentsWindows();
    auto *main = w.load<FakeMainWindow>(talvo::window::Form1);
    main->show();
    return main;
}

} // namespace talvo::test::students
