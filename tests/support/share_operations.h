// A class's folder on a lab's share, and what each of a student's changes
// costs there in requests to the server.
#pragma once

#include <QList>
#include <QString>

#include <map>

namespace talvo::test {

// "ALUMNO 01", "ALUMNO 02", …: the students of a class folder.
QString classStudent(int i);
// The tema and mark seat `i` of a class stores (every seat a mark of its
// own, so that each one found on the server is that seat's).
int classTema(int i);
QString classMark(int i);

// Dates the format mark of the data folder `folder` (a real path) an hour
// back, as a folder made well before has it: settled, so that a seat trusts
// its facts. False when it cannot.
bool ageFormatMark(const QString &folder);

// A program's folder at `root` (on the server's own disk) as a class leaves
// it once registered: the users file lists the administrator and `students`
// students, each with a hashed password, and each student has his results
// file. False with `why` when it cannot be made.
bool makeClassFolder(const QString &root, int students, QString *why);

// Whether seat `i`'s mark is in `root`'s results file of its student; empty
// when it is, otherwise what the file holds.
QString markProblem(const QString &root, int i);

// The sftp requests of one kind of change, each done `done` times alone.
struct OperationRequests {
    QString what;
    int done = 0;
    std::map<QString, int> requests; // by kind, for all `done` together
    QString problem;                 // a change refused, and why
};

// A mark's save, a registration and a password change, each done `times`
// times, one after another, by this process in the class folder
// `folderOnMount` (made by makeClassFolder() with at least 2 × `times` + 2
// students) seen through an sshfs mount whose sshfs_debug log is `log`. Each
// change is done once first, uncounted, as a seat that has worked there
// before; what a log-in reads before a change is not counted.
QList<OperationRequests> requestsPerOperation(const QString &folderOnMount, const QString &log, int times);

} // namespace talvo::test
