// What the tests that run the students' worker in a child process share: a
// small data tree to copy, a snapshot that reads password hashes as the
// password they hold, and the checks every state of the data must pass.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace talvo::test::students {

// The users file and the result files of the students tests: `records` are
// (name, stored password field) pairs, written as they are (a plain password
// stays plain, as in an old file).
void writeTree(const QString &root, const QList<QPair<QString, QString>> &records,
               const QMap<QString, QStringList> &results);

// Every file below `root` (lock file left out) with each password hash
// replaced by "<hash of P>", P the first of `passwords` it verifies (or
// "<hash of ?>"): hashes are salted, so two stores of one password differ in
// bytes but not in what they hold.
QMap<QString, QByteArray> snapshot(const QString &root, const QStringList &passwords);

// Temporary files of interrupted rewrites below `root`.
QStringList temporaries(const QString &root);

// What must hold in every state the students' files can be found in: the
// users file reads whole (two fields a record, no name twice) and every
// student it lists has a result file of eight marks. Empty when it holds,
// otherwise what is wrong.
QString checkStudentFiles(const QString &root);

// Result files below `root`/usuarios whose user is not in the users file.
QStringList orphanResultFiles(const QString &root);

// The lines a worker loop prints: "ok NAME" and "fail NAME<tab>why".
struct Lines {
    QStringList ok;   // names (or passwords) reported stored
    QStringList fail; // "name<tab>why"
};
Lines linesOf(const QByteArray &out);

} // namespace talvo::test::students
