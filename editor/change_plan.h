// A change of several files of a named list, written in the order that keeps
// every listed name with its text, and undone as far as it must be when a
// write fails half way. The model's own files use this.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace talvo::editor {

// One file a change writes: `fields` become its content, or are appended
// after `old`, its bytes as the change read them under the lock. `created`
// when the file did not exist before the change; `nombre`, for a name's text
// file, the name it belongs to (empty for a list).
struct Escritura {
    QString file;
    QStringList fields;
    bool append = false;
    QByteArray old;
    bool created = false;
    QString nombre;
};

Escritura reescritura(const QString &file, const QStringList &fields, bool created = false);
Escritura adicion(const QString &file, const QStringList &fields, const QByteArray &old, bool created);
Escritura textoNuevo(const QString &file, const QString &name, const QString &text, bool created);

// Makes the writes of `plan` in order, then removes `removal` (when given).
// Every refusal that does not depend on the disk (a link out of the folder,
// a folder in a file's place, a badly ended file an append would spoil, a
// text a file cannot hold) is found before the first write, so that such a
// change leaves every file as it found it. A disk (or a lock) that refuses
// half way is said to have done so, with the files that keep the change.
bool ejecuta(const std::vector<Escritura> &plan, const QString &removal, QString *error);

// Sets `error` (when given) to `text` and returns false: a refusal.
bool fail(QString *error, const QString &text);

} // namespace talvo::editor
