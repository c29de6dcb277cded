// Two versions of the program on one students' folder, as in a classroom
// where some computers were updated and others not yet. The old version is
// the last one that kept the folder under one lock for the whole folder and
// wrote format 2 in its mark; this tree keeps a lock per file, which the old
// lock does not exclude, and writes a newer format. The old version's own
// refusal of a newer format is what keeps such a classroom safe: once a seat
// of this version has changed the folder, an old seat changes nothing there
// and says that TALVO must be updated on its computer; and what an old seat
// stored before is all kept when this version takes the folder over. An old
// seat already in the middle of a change when this version raises the mark
// is not stopped by it (bothAtOnce).
//
// The old seat is that version's students' worker, built from its commit of
// this repository by the fixture old_students_worker_build
// (build_old_worker.cmake); this seat is this tree's worker.
#include "tests/students/worker_fixture.h"

#include "app/basics/password.h"
#include "app/storage/format_mark.h"
#include "app/storage/sequential_file.h"

#include "tests/support/disk_faults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace talvo;
using talvo::test::runWorker;
using talvo::test::WorkerRun;

namespace {

QString newWorker()
{
    return talvo::test::workerPath(QStringLiteral("students_worker"));
}

QString oldWorker()
{
    return QStringLiteral(TALVO_OLD_WORKER);
}

// What the old version says, in its own words at its commit, when the mark
// of the users folder names a format newer than its own.
const QString kOldRefusal =
    QStringLiteral("La carpeta usuarios la usa ya una versión de TALVO más nueva que la de este ordenador: para no "
                   "estropear lo que guarda, este ordenador no cambia nada en ella. No se ha guardado nada. Hay que "
                   "actualizar TALVO en este ordenador (pídalo al administrador del aula).");
// The format the old version writes in the mark.
constexpr int kOldFormat = 2;

// What the users folder must hold: the users in the file's order, their
// passwords, and each student's eight marks.
struct Expected {
    QStringList names;
    QMap<QString, QString> passwords;
    QMap<QString, QStringList> marks;
};

// A folder with the administrator alone, and the tools' folder the workers'
// --hold locks too.
Expected newFolder(const QString &root)
{
    talvo::test::students::writeTree(root, {{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")}}, {});
    QDir(root).mkpath(QStringLiteral("Herramientas/test"));
    Expected e;
    e.names = QStringList{QStringLiteral("ADMINISTRADOR")};
    e.passwords.insert(QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE"));
    return e;
}

// What a change the worker reported made does to the folder.
void apply(Expected &e, const QStringList &change)
{
    const QString &op = change.at(0);
    const QString &name = change.at(1);
    if (op == QLatin1String("register")) {
        e.names.append(name);
        e.passwords.insert(name, change.at(2));
        e.marks.insert(name, QStringList(8, QStringLiteral("vacio")));
    } else if (op == QLatin1String("delete")) {
        e.names.removeAll(name);
        e.passwords.remove(name);
        e.marks.remove(name);
    } else if (op == QLatin1String("chpass")) {
        e.passwords[name] = change.at(2);
    } else if (op == QLatin1String("store")) {
        // Topic 8, the general test, is the file's first mark.
        const int tema = change.at(2).toInt();
        e.marks[name][tema == 8 ? 0 : tema] = change.at(3);
    }
}

QString describe(const QString &who, const QStringList &change, const WorkerRun &run)
{
    return QStringLiteral("%1 %2: exit %3, said «%4»")
        .arg(who, change.join(QLatin1Char(' ')))
        .arg(run.exitCode)
        .arg(QString::fromUtf8(run.err).trimmed());
}

// Makes `change` with the worker `program` in `root`; it must be made, and
// `e` follows it.
bool made(const QString &program, const QStringList &change, const QString &root, Expected &e, QString *why)
{
    const WorkerRun run = runWorker(program, change, root);
    if (run.exitCode != 0) {
        *why = describe(program == oldWorker() ? QStringLiteral("old seat") : QStringLiteral("new seat"), change, run);
        return false;
    }
    apply(e, change);
    return true;
}

QStringList fieldsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? parseFields(Cp1252::decode(f.readAll())) : QStringList();
}

// Empty when the folder holds what `e` says, read as this version reads it;
// otherwise the first difference.
QString differences(const QString &root, const Expected &e)
{
    const QStringList users = fieldsOf(root + QStringLiteral("/usuarios/registro.dat"));
    QStringList names;
    for (int i = 0; i + 1 < users.size(); i += 2) {
        const QString &name = users[i];
        const QString &stored = users[i + 1];
        names.append(name);
        const QString typed = e.passwords.value(name);
        const bool opens =
            stored.startsWith(QLatin1String("$argon2")) ? verifyPassword(stored, typed) : stored == typed;
        if (!opens)
            return QStringLiteral("the password of %1 is not «%2»").arg(name, typed);
    }
    if (names != e.names)
        return QStringLiteral("the users file lists [%1], not [%2]").arg(names.join(", "), e.names.join(", "));
    for (auto it = e.marks.cbegin(); it != e.marks.cend(); ++it) {
        const QStringList marks = fieldsOf(root + QStringLiteral("/usuarios/") + it.key() + QStringLiteral(".dat"));
        if (marks != it.value())
            return QStringLiteral("%1 has the marks [%2], not [%3]")
                .arg(it.key(), marks.join(", "), it.value().join(", "));
    }
    if (const QStringList orphans = talvo::test::students::orphanResultFiles(root); !orphans.isEmpty())
        return QStringLiteral("result files without their user: %1").arg(orphans.join(", "));
    return talvo::test::students::checkStudentFiles(root);
}

// The format the users folder's mark names; 0 when it has none.
int formatOf(const QString &root)
{
    QFile f(root + QStringLiteral("/usuarios/") + QLatin1String(locking::kFormatMark));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.readAll().trimmed();
    return line.startsWith("TALVO formato ") ? line.mid(14).toInt() : -1;
}

// Everything below `root`: each file with its bytes, each folder as such,
// hidden ones and the locks' and records' too.
QMap<QString, QByteArray> everything(const QString &root)
{
    QMap<QString, QByteArray> found;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        found.insert(base.relativeFilePath(path),
                     it.fileInfo().isDir() ? QByteArray("<folder>")
                                           : (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>")));
    }
    return found;
}

// A name the old version gives its lock and its temporaries: its folder's
// lock, the mark of a clean-up it owes, the folder its lock goes aside to,
// and the files it writes before a rename.
bool oldLockOrTemporary(const QString &relative)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.talvo-.{6}\\.tmp$"));
    const QStringList parts = relative.split(QLatin1Char('/'));
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) {
        return part == QLatin1String(".talvo.lock") || part == QLatin1String(".talvo.cleanup")
               || part == QLatin1String(".talvo.aside") || temporary.match(part).hasMatch();
    });
}

// What differs between two looks at a folder, in `changed`, apart from the
// old version's lock and temporaries that are new, in `leftBehind`.
void compare(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after, QStringList *changed,
             QStringList *leftBehind)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()))
            (oldLockOrTemporary(it.key()) ? leftBehind : changed)->append(QStringLiteral("added ") + it.key());
        else if (before.value(it.key()) != it.value())
            changed->append(QStringLiteral("rewritten ") + it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed->append(QStringLiteral("removed ") + it.key());
}

// The old seat tries `change` in `root`, whose mark names a newer format:
// empty when it failed, named the newer format and changed nothing (apart
// from its lock and temporaries, which are listed), else what went wrong.
QString oldSeatRefused(const QString &root, const QStringList &change)
{
    const QMap<QString, QByteArray> before = everything(root);
    const WorkerRun run = runWorker(oldWorker(), change, root);
    QStringList changed, leftBehind;
    compare(before, everything(root), &changed, &leftBehind);
    const QString said = QString::fromUtf8(run.err).trimmed();
    qInfo("old seat, %s: exit %d; left behind: %s", qPrintable(change.join(QLatin1Char(' '))), run.exitCode,
          leftBehind.isEmpty() ? "nothing" : qPrintable(leftBehind.join(", ")));
    if (run.exitCode != 1 || run.killed)
        return describe(QStringLiteral("old seat"), change, run) + QStringLiteral(": not refused");
    if (!said.contains(kOldRefusal))
        return describe(QStringLiteral("old seat"), change, run) + QStringLiteral(": not the newer format's words");
    if (!changed.isEmpty())
        return QStringLiteral("the old seat refused %1 but changed: %2")
            .arg(change.join(QLatin1Char(' ')), changed.join(", "));
    return QString();
}

// The changes every row's folder starts with: three students, two with
// marks stored, made by `program`.
const QList<QStringList> kStart = {
    {"register", "GARCÍA ANA", "P1"},  {"register", "MUÑOZ LUIS", "P2"},  {"register", "SOTO EVA", "P3"},
    {"store", "GARCÍA ANA", "1", "7"}, {"store", "GARCÍA ANA", "8", "5"}, {"store", "MUÑOZ LUIS", "2", "9"},
};

// The four changes an old seat is refused, on the students of kStart.
const QList<QStringList> kOldChanges = {
    {"store", "MUÑOZ LUIS", "4", "3"},
    {"register", "NUEVO ALUMNO", "P9"},
    {"delete", "GARCÍA ANA"},
    {"chpass", "GARCÍA ANA", "OTRA"},
};

// The files the process `pid` holds open, by their paths.
QStringList openFiles(qint64 pid)
{
    QStringList paths;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        paths.append(fd.symLinkTarget());
    return paths;
}

// Reads the lines `p` prints until one is `line`: false when it ends first.
bool waitForLine(QProcess &p, const QByteArray &line)
{
    while (true) {
        while (p.canReadLine())
            if (p.readLine() == line + '\n')
                return true;
        if (!p.waitForReadyRead(-1))
            return false;
    }
}

} // namespace

// A folder the class's first changes were made in by `program`: empty
// when they all were, else what went wrong.
QString classFolder(const QString &program, const QString &root, Expected &e)
{
    QString why;
    for (const QStringList &c : kStart)
        if (!made(program, c, root, e, &why))
            return why;
    return QString();
}

class TestTwoVersions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QFile note(QStringLiteral(TALVO_OLD_WORKER_NOTE));
        if (note.open(QIODevice::ReadOnly))
            QSKIP(qPrintable(QStringLiteral("the old version (%1) cannot be built here: %2")
                                 .arg(QStringLiteral(TALVO_OLD_COMMIT), QString::fromUtf8(note.readAll()).trimmed())));
        QVERIFY2(QFile::exists(oldWorker()),
                 qPrintable(QStringLiteral("the old version's worker %1 is not built: run this test through ctest "
                                           "(its fixture builds it) or build the target old_students_worker")
                                .arg(oldWorker())));
        QVERIFY(QFile::exists(newWorker()));
        setPasswordHashCost(PasswordHashCost::minimal());
    }

    // This version makes the folder; then an old seat tries one change,
    // which must change nothing, and say why; then this version goes on
    // with a mark, a registration and a deletion, and nothing is lost.
    void oldSeatRefusedOnNewFolder_data()
    {
        QTest::addColumn<QStringList>("change");
        for (const QStringList &c : kOldChanges)
            QTest::newRow(qPrintable(c.at(0))) << c;
    }
    void oldSeatRefusedOnNewFolder()
    {
        QFETCH(QStringList, change);
        QTemporaryDir dir;
        const QString root = dir.path();
        Expected e = newFolder(root);
        const QString madeFirst = classFolder(newWorker(), root, e);
        QVERIFY2(madeFirst.isEmpty(), qPrintable(madeFirst));
        QString why;
        QVERIFY2(formatOf(root) > kOldFormat, qPrintable(QStringLiteral("mark %1").arg(formatOf(root))));
        QCOMPARE(differences(root, e), QString());

        const QString refused = oldSeatRefused(root, change);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QCOMPARE(differences(root, e), QString());

        for (const QStringList &c : QList<QStringList>{{"store", "GARCÍA ANA", "5", "8"},
                                                       {"register", "NUEVO ALUMNO", "P4"},
                                                       {"store", "NUEVO ALUMNO", "6", "10"},
                                                       {"delete", "SOTO EVA"}})
            QVERIFY2(made(newWorker(), c, root, e, &why), qPrintable(why));
        QCOMPARE(differences(root, e), QString());
        QCOMPARE(formatOf(root), locking::kFolderFormat);
    }

    // An old seat makes the folder (its mark and its record) and stores
    // marks; this version's first change takes it over: the mark names this
    // version's format and every old mark reads as it was, the files the
    // change did not touch byte for byte. From then on every change an old
    // seat tries is refused.
    void newSeatTakesOverOldFolder_data()
    {
        QTest::addColumn<QStringList>("change");
        QTest::newRow("store") << QStringList{"store", "MUÑOZ LUIS", "3", "6"};
        QTest::newRow("register") << QStringList{"register", "NUEVO ALUMNO", "P4"};
        QTest::newRow("delete") << QStringList{"delete", "SOTO EVA"};
        QTest::newRow("chpass") << QStringList{"chpass", "GARCÍA ANA", "NUEVA"};
    }
    void newSeatTakesOverOldFolder()
    {
        QFETCH(QStringList, change);
        QTemporaryDir dir;
        const QString root = dir.path();
        Expected e = newFolder(root);
        const QString madeFirst = classFolder(oldWorker(), root, e);
        QVERIFY2(madeFirst.isEmpty(), qPrintable(madeFirst));
        QString why;
        QCOMPARE(formatOf(root), kOldFormat);
        QCOMPARE(differences(root, e), QString());
        const QMap<QString, QByteArray> before = everything(root);

        QVERIFY2(made(newWorker(), change, root, e, &why), qPrintable(why));
        QCOMPARE(formatOf(root), locking::kFolderFormat);
        QCOMPARE(differences(root, e), QString());
        // The students the change is not about: their files as the old seat
        // wrote them.
        for (const QString &name : e.marks.keys()) {
            const QString file = QStringLiteral("usuarios/") + name + QStringLiteral(".dat");
            if (name != change.at(1))
                QVERIFY2(everything(root).value(file) == before.value(file), qPrintable(file));
        }

        for (const QStringList &c : kOldChanges) {
            const QString refused = oldSeatRefused(root, c);
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
        }
        QCOMPARE(differences(root, e), QString());
    }

    // Both at once, on a folder an old seat made: an old seat holds its
    // lock of the whole folder while this version stores marks (one for the
    // student the old seat is storing a mark for) and registers a student;
    // then the old seat makes its own change. Whatever each is told, nothing
    // either reported made may be lost. The old seat waits either before its
    // change, as one busy with the folder (--hold-until-released), or
    // stopped in the middle of it with the student's file open, not yet read
    // (--pause-read 2: the users file is its first read). This version
    // raises the mark only holding the old seats' lock of the folder: while
    // a live old seat holds it, this version says another seat is saving
    // and changes nothing; one stopped past the stale limit loses it, and
    // its late change is refused by its own check of its lock.
    void bothAtOnce_data()
    {
        QTest::addColumn<bool>("stoppedInChange");
        QTest::newRow("old seat holding its lock") << false;
        QTest::newRow("old seat stopped with the file open") << true;
    }
    void bothAtOnce()
    {
        QFETCH(bool, stoppedInChange);
        QTemporaryDir dir;
        const QString root = dir.path();
        Expected e = newFolder(root);
        const QString madeFirst = classFolder(oldWorker(), root, e);
        QVERIFY2(madeFirst.isEmpty(), qPrintable(madeFirst));
        QCOMPARE(formatOf(root), kOldFormat);

        const QStringList oldChange{"store", "GARCÍA ANA", "2", "4"};
        QProcess old;
        old.setWorkingDirectory(root);
        if (stoppedInChange) {
            old.start(oldWorker(), QStringList{"--pause-read", "2"} + oldChange);
            QVERIFY(old.waitForStarted());
            QVERIFY(talvo::test::waitStopped(old.processId()));
            QVERIFY2(openFiles(old.processId()).contains(root + QStringLiteral("/usuarios/GARCÍA ANA.dat")),
                     qPrintable(openFiles(old.processId()).join(", ")));
        } else {
            old.start(oldWorker(), QStringList{"--hold-until-released"} + oldChange);
            QVERIFY2(waitForLine(old, "locked"), old.readAllStandardError().constData());
        }
        QVERIFY(QFile::exists(root + QStringLiteral("/usuarios/.talvo.lock")));

        QStringList told;
        QList<QStringList> refusedMeanwhile;
        for (const QStringList &c : QList<QStringList>{{"store", "GARCÍA ANA", "3", "6"},
                                                       {"store", "MUÑOZ LUIS", "3", "8"},
                                                       {"register", "NUEVO ALUMNO", "P4"}}) {
            const WorkerRun run = runWorker(newWorker(), QStringList{"--wait-ms", "1000"} + c, root);
            if (run.exitCode == 0) {
                apply(e, c);
            } else {
                refusedMeanwhile.append(c);
                QVERIFY2(run.err.contains("Otro puesto de TALVO está guardando datos"), run.err.constData());
            }
            told.append(describe(QStringLiteral("new seat"), c, run));
        }
        const int formatMeanwhile = formatOf(root);
        QCOMPARE(differences(root, e), QString());
        // A live old seat keeps this version waiting, then refused; one
        // stopped is taken over.
        QCOMPARE(refusedMeanwhile.size(), stoppedInChange ? 0 : 3);
        QCOMPARE(formatMeanwhile, stoppedInChange ? locking::kFolderFormat : kOldFormat);

        if (stoppedInChange)
            ::kill(pid_t(old.processId()), SIGCONT);
        else
            old.closeWriteChannel();
        QVERIFY(old.waitForFinished(-1));
        QCOMPARE(old.exitStatus(), QProcess::NormalExit);
        if (old.exitCode() == 0)
            apply(e, oldChange);
        WorkerRun oldRun;
        oldRun.exitCode = old.exitCode();
        oldRun.err = old.readAllStandardError();
        told.append(describe(QStringLiteral("old seat, let go"), oldChange, oldRun));
        qInfo("while the old seat held its folder lock (the mark at %d then): %s", formatMeanwhile,
              qPrintable(told.join(QStringLiteral("; "))));

        // An old seat that passed its look at the mark before the raise
        // never goes on with what it read then: the raise waited for its
        // lock, or took it from a seat stopped past the stale limit.
        QCOMPARE(old.exitCode(), stoppedInChange ? 1 : 0);
        QCOMPARE(differences(root, e), QString());
        // What was refused while the old seat held the folder is made once
        // it has let go, and raises the mark.
        for (const QStringList &c : refusedMeanwhile) {
            const WorkerRun run = runWorker(newWorker(), c, root);
            QVERIFY2(run.exitCode == 0, run.err.constData());
            apply(e, c);
        }
        QCOMPARE(differences(root, e), QString());
        QCOMPARE(formatOf(root), locking::kFolderFormat);
        // Once the old seat has let go, it is refused as on any folder of
        // this version.
        const QString refused = oldSeatRefused(root, kOldChanges.at(0));
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
    }
};

QTEST_GUILESS_MAIN(TestTwoVersions)
#include "test_two_versions.moc"
