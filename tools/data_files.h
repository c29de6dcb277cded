// The data files of the installed tree, written in the working directory
// (the tree's root) with the program's own sequential-file layer.
#pragma once

#include "course_sources.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace talvo::tools {

// Each writer returns false and appends a message to `errors` when a file
// could not be written.
bool writeTitles(const QStringList &titles, QStringList *errors);
bool writeGlossary(const QList<GlossaryTerm> &terms, QStringList *errors);
bool writeReferences(const QList<Reference> &refs, QStringList *errors);
// tema1..tema7 from `topics` (index 0 = topic 1) and the general pool tema8.
bool writeQuestions(const QList<QList<Question>> &topics, QStringList *errors);
// usuarios/registro.dat with the administrator's record; `storedHash` is the
// hash to store (computed by the caller).
bool writeUsers(const QString &storedHash, QStringList *errors);
// Rutas.txt as installed: one empty line, so the first document command asks
// for the reader.
bool writeReaderPath(QStringList *errors);

} // namespace talvo::tools
