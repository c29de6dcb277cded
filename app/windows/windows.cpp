#include "windows.h"

#include "widgets.h"

#include <QDebug>

namespace talvo {

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::add(const QString &name, Factory factory)
{
    factories_.insert(name, std::move(factory));
}

bool WindowRegistry::knows(const QString &name) const
{
    return factories_.contains(name);
}

// A window that nobody added is a misspelt or forgotten name: say so, as the
// caller only sees a null window.
void WindowRegistry::checkKnown(const QString &name) const
{
    if (!knows(name))
        qWarning("WindowRegistry: no window named \"%s\" was added", qUtf8Printable(name));
}

QWidget *WindowRegistry::find(const QString &name) const
{
    checkKnown(name);
    const auto it = loaded_.constFind(name);
    return it == loaded_.constEnd() ? nullptr : it->data();
}

QWidget *WindowRegistry::load(const QString &name)
{
    if (QWidget *w = find(name))
        return w;
    const auto f = factories_.constFind(name);
    if (f == factories_.constEnd())
        return nullptr; // find() has reported the unknown name
    QWidget *w = (*f)();
    if (!w)
        return nullptr;
    // Every window but the main one is unloaded by its close box.
    if (name != QLatin1String(window::Form1))
        w->setAttribute(Qt::WA_DeleteOnClose);
    pressWithReturn(w);
    showButtonFocus();
    loaded_.insert(name, QPointer<QWidget>(w));
    return w;
}

QWidget *WindowRegistry::show(const QString &name)
{
    QWidget *w = load(name);
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

void WindowRegistry::hide(const QString &name)
{
    if (QWidget *w = find(name))
        w->hide();
}

void WindowRegistry::unload(const QString &name)
{
    checkKnown(name);
    QPointer<QWidget> w = loaded_.take(name);
    if (!w)
        return;
    w->hide();
    // Deferred: a window often unloads itself from one of its own handlers.
    w->deleteLater();
}

void WindowRegistry::unloadAll()
{
    const auto names = loaded_.keys();
    for (const QString &n : names) {
        QPointer<QWidget> w = loaded_.take(n);
        delete w.data();
    }
}

} // namespace talvo
