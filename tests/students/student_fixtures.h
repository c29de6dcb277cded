// Data files for the student tests, written byte for byte as the program
// stores them: quoted fields, one a line, CR LF, Windows-1252.
#pragma once

#include "students/user_files.h"
#include "tests/support/test_doubles.h"

#include <QByteArray>
#include <QPair>
#include <QStringList>

namespace talvo::test::students {

QByteArray lines(const QStringList &fields);
// The users file with the given (name, password) records, passwords hashed
// (see storedPassword()).
void writeUsers(const talvo::test::TempWorkDir &dir, const QList<QPair<QString, QString>> &users);
void writeResults(const talvo::test::TempWorkDir &dir, const QString &name, const QStringList &fields);
QStringList readResults(const talvo::test::TempWorkDir &dir, const QString &name);
// The files of the users folder (hidden ones too), by name.
QStringList usuariosEntries(const talvo::test::TempWorkDir &dir);
// Topic `tema` with `count` questions: "Pregunta t.k", "Correcta t.k",
// "Incorrecta A t.k", "Incorrecta B t.k" for k = 1 to count.
void writeQuestions(const talvo::test::TempWorkDir &dir, int tema, int count);
// The account of `name` as a log-in now takes it from the users file of the
// working folder; a name not listed gives a session that knows only the name.
talvo::students::Account loggedIn(const QString &name);
// Eight "vacio" fields, or the given marks for the general test and topics 1 to 7.
QStringList vacios();

} // namespace talvo::test::students
