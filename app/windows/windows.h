// How the windows find, show, hide and unload each other. A window is loaded
// (created, running its load procedure in its constructor) on first use,
// hidden with hide(), and unloaded by destroying it, so that the next opening
// creates it anew. Windows are known by their names, the constants of
// window_names.h; a name that was never added is reported as a fault.
#pragma once

#include "window_names.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace talvo {

class WindowRegistry {
public:
    using Factory = std::function<QWidget *()>;

    static WindowRegistry &instance();

    // Makes `name` known; a later registration of the same name replaces it
    // (tests put doubles in place of real windows this way).
    void add(const QString &name, Factory factory);
    bool knows(const QString &name) const;

    // The loaded window, or nullptr.
    QWidget *find(const QString &name) const;
    template <class T> T *find(const QString &name) const { return qobject_cast<T *>(find(name)); }

    // The loaded window, loading it first when needed (nullptr for an unknown name).
    QWidget *load(const QString &name);
    template <class T> T *load(const QString &name) { return qobject_cast<T *>(load(name)); }

    // Loads when needed, shows, raises and activates.
    QWidget *show(const QString &name);
    void hide(const QString &name);
    // Destroys the window if it is loaded; the next load creates it anew.
    void unload(const QString &name);
    // Unloads every window (the end of the program, or between tests).
    void unloadAll();

private:
    void checkKnown(const QString &name) const;

    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<QWidget>> loaded_;
};

inline WindowRegistry &windows()
{
    return WindowRegistry::instance();
}

} // namespace talvo
