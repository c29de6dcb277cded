// Names of data files as the program writes them ("imagenes\fig 1.bmp ",
// "usuarios/JUAN.dat") resolved to real files below the program's folder.
#pragma once

#include "file_io.h"

#include <QString>

#include <optional>

namespace talvo {

class DataPath {
public:
    // The existing file or folder that `name` designates below `base`
    // (the working directory when empty): "\" and "/" both separate folders,
    // a trailing blank is ignored and letter case is ignored per component.
    // An exact match wins over a case-insensitive one. Empty when nothing matches.
    static QString resolve(const QString &name, const QString &base = QString());

    // The path `name` comes to below `base` as it is spelled, by the same
    // rules, without looking: what resolve() gives when every component
    // stands there in that very spelling. Empty for a name no file can
    // have (as resolve() refuses it).
    static QString spelled(const QString &name, const QString &base = QString());

    // Where a write of `name` goes: the existing file it resolves to, else the
    // name as spelled (separators normalised, trailing blank dropped), placed in
    // the existing folder its parent resolves to.
    static QString forWrite(const QString &name, const QString &base = QString());

    static bool exists(const QString &name, const QString &base = QString());

    // True when `name`, coming from a user or a data file, can stand as a
    // single file-name component inside its folder: not empty, no "/" or "\",
    // not "." or ".." (trailing blanks ignored, as in every path), no control
    // characters and none of <>:"|?*.
    static bool isSafeComponent(const QString &name);

    // The names in the folder `folder` (a real path), files and folders, as
    // the look-ups above list it: one listing serves the many look-ups of a
    // change (see lockTaken()). Empty when it cannot be read.
    static QStringList namesIn(const QString &folder);

    // While this thread holds the lock of `file` (a real path), that file
    // changes only by this thread's own writes, which keep the spelling of
    // the names they are given: a listing made for a name look-up in its
    // folder under the lock serves its other look-ups until the lock is let
    // go. The file lock tells when it takes and lets go of a file.
    static void lockTaken(const QString &file);
    static void lockLetGo(const QString &file);
    // For the same reason, a file read whole under the lock, at its own name
    // (`path`, a real path; no link), keeps the server's facts it was read
    // with until this process removes or renames any name, or the lock is
    // let go: a change that reads a file and then replaces it does not ask
    // for them again. Nothing is kept outside a folder where a lock is held.
    static void noteRead(const QString &path, const FileFacts &facts);
    static std::optional<FileFacts> factsRead(const QString &path);

    // `name` as a message shows it to the user: its folders separated as the
    // system writes paths ("usuarios/RUIZ ANA.dat" here), blanks at its ends dropped.
    static QString shown(const QString &name);
};

} // namespace talvo
