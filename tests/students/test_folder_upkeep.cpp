// What a mark's save and a student's deletion cost the users folder and
// leave in it, and what they say when the system misreports or a file stands
// where the program keeps its own folders. The folder is listed through
// fdopendir() and files are moved and removed through renameat() and
// unlinkat(), relative to a folder's descriptor: this test program puts its
// own fdopendir(), renameat() and unlinkat() before the system's (the
// program's code is linked into it), to count the listings and to make a
// move or a removal fail. Each names the file by its whole path. Its own
// openat(), faccessat(), read() and syscall() count the opens, look-ups,
// reads and looks at facts a save makes.
#include "student_fixtures.h"

#include "students/user_files.h"

#include "app/storage/deletion.h"
#include "app/storage/lock_state.h"
#include "app/storage/data_lock.h"
#include "app/storage/lock_judgement.h"
#include "tests/support/disk_faults.h"
#include "tests/support/share_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <cstdarg>
#include <cerrno>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

// The folder whose listings are counted (a real path), and their count.
QByteArray g_counted;
std::atomic<int> g_listings{0};

// How unlink() misbehaves: not at all; the file removed but an error
// reported, as a network file system whose answer was lost does; or
// nothing removed and an error reported. Only for paths containing
// `g_failPart`.
enum class UnlinkFault { None, RemovedButFailed, Refused };
std::atomic<UnlinkFault> g_unlinkFault{UnlinkFault::None};
QByteArray g_failPart;

template <typename F> F realFunction(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool isTemporaryPath(const QByteArray &path)
{
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    return name.startsWith(".talvo-") && name.endsWith(".tmp");
}

} // namespace

// The whole path of `name` relative to the folder open as `dirfd`.
QByteArray wholePath(int dirfd, const char *name)
{
    if (dirfd == AT_FDCWD || name[0] == '/')
        return QByteArray(name);
    char folder[4096];
    const ssize_t n =
        ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(dirfd)).constData(), folder, sizeof folder - 1);
    return QByteArray(folder, n > 0 ? int(n) : 0) + '/' + name;
}

// A lock file: the listings of the counted folder made while it exists,
// and the opens of a folder's format mark then.
QByteArray g_lockFile;
std::atomic<int> g_listingsUnderLock{0};
std::atomic<int> g_markReadsUnderLock{0};

extern "C" DIR *fdopendir(int fd)
{
    static const auto real = realFunction<DIR *(*)(int)>("fdopendir");
    if (!g_counted.isEmpty()
        && QDir::cleanPath(QFile::decodeName(wholePath(fd, "."))) == QFile::decodeName(g_counted)) {
        ++g_listings;
        if (!g_lockFile.isEmpty() && ::access(g_lockFile.constData(), F_OK) == 0)
            ++g_listingsUnderLock;
    }
    return real(fd);
}

// The program asks a file's facts through syscall(SYS_statx, …): looks at a
// record's sweep mark made while the lock file exists are counted. The
// call's six words are passed on as the system's own syscall() takes them.
std::atomic<int> g_sweepLooksUnderLock{0};

extern "C" long syscall(long number, ...)
{
    static const auto real = realFunction<long (*)(long, ...)>("syscall");
    va_list args;
    va_start(args, number);
    long a[6];
    for (long &word : a)
        word = va_arg(args, long);
    va_end(args);
    if (number == SYS_statx && !g_lockFile.isEmpty() && a[1] != 0
        && QByteArray(reinterpret_cast<const char *>(a[1])).endsWith(".talvo.swept")
        && ::access(g_lockFile.constData(), F_OK) == 0)
        ++g_sweepLooksUnderLock;
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

// The same for rename(): the move made but an error reported, for moves to
// a path containing `g_renamePart`.
std::atomic<bool> g_renameMisreported{false};
QByteArray g_renamePart;

// Calls on names in the counted folder by whole path, and reads of its lock.
std::atomic<int> g_byPath{0};
std::atomic<int> g_lockReads{0};

// Calls that name the counted folder itself by its whole path.
std::atomic<int> g_folderByPath{0};

void countCall(int dirfd, const char *path)
{
    const QByteArray p(path);
    if (!g_counted.isEmpty() && dirfd == AT_FDCWD && p.startsWith(g_counted + '/'))
        ++g_byPath;
    if (!g_counted.isEmpty() && dirfd == AT_FDCWD
        && QDir::cleanPath(QFile::decodeName(p)) == QFile::decodeName(g_counted))
        ++g_folderByPath;
}

extern "C" int openat(int dirfd, const char *path, int flags, ...)
{
    static const auto real = realFunction<int (*)(int, const char *, int, ...)>("openat");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    countCall(dirfd, path);
    if (!g_lockFile.isEmpty() && QByteArray(path).endsWith(".talvo.format")
        && ::access(g_lockFile.constData(), F_OK) == 0)
        ++g_markReadsUnderLock;
    if (!g_counted.isEmpty() && (flags & O_ACCMODE) == O_RDONLY && QByteArray(path).contains("/.talvo.lock."))
        ++g_lockReads;
    else if (!g_counted.isEmpty() && (flags & O_ACCMODE) == O_RDONLY && QByteArray(path).startsWith(".talvo.lock."))
        ++g_lockReads;
    return real(dirfd, path, flags, mode);
}

// Look-ups of one file of the counted folder by name alone.
QByteArray g_lookedUp;
std::atomic<int> g_lookUps{0};

extern "C" int faccessat(int dirfd, const char *path, int how, int flags)
{
    static const auto real = realFunction<int (*)(int, const char *, int, int)>("faccessat");
    countCall(dirfd, path);
    if (!g_lookedUp.isEmpty() && wholePath(dirfd, path) == g_lookedUp)
        ++g_lookUps;
    return real(dirfd, path, how, flags);
}

// Reads of a file of the counted folder that found nothing more than its
// end: on a share each is a question to the server.
std::atomic<int> g_endsOnly{0};

extern "C" ssize_t read(int fd, void *to, size_t wanted)
{
    static const auto real = realFunction<ssize_t (*)(int, void *, size_t)>("read");
    const ssize_t n = real(fd, to, wanted);
    if (n == 0 && wanted > 0 && !g_counted.isEmpty()) {
        const int err = errno;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && wholePath(fd, ".").startsWith(g_counted + '/'))
            ++g_endsOnly;
        errno = err;
    }
    return n;
}

extern "C" int renameat(int fromFd, const char *from, int toFd, const char *to)
{
    static const auto real = realFunction<int (*)(int, const char *, int, const char *)>("renameat");
    countCall(fromFd, from);
    countCall(toFd, to);
    if (!g_renameMisreported || !wholePath(toFd, to).contains(g_renamePart))
        return real(fromFd, from, toFd, to);
    real(fromFd, from, toFd, to);
    errno = EIO;
    return -1;
}

extern "C" int unlinkat(int dirfd, const char *path, int flags)
{
    static const auto real = realFunction<int (*)(int, const char *, int)>("unlinkat");
    countCall(dirfd, path);
    const UnlinkFault fault = g_unlinkFault.load();
    const QByteArray p = wholePath(dirfd, path);
    const bool hit = flags == 0 && fault != UnlinkFault::None
                     && (g_failPart == "<temporary>" ? isTemporaryPath(p) : p.contains(g_failPart));
    if (!hit)
        return real(dirfd, path, flags);
    if (fault == UnlinkFault::RemovedButFailed)
        real(dirfd, path, flags);
    errno = EIO;
    return -1;
}

using namespace talvo;
using namespace talvo::students;
using talvo::test::TempWorkDir;
using namespace talvo::test::students;

class TestFolderUpkeep : public QObject {
    Q_OBJECT

    static void writeClass(const TempWorkDir &dir, int others)
    {
        QList<QPair<QString, QString>> users{{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")},
                                             {QStringLiteral("UNO X"), QStringLiteral("A")}};
        writeUsers(dir, users);
        writeResults(dir, QStringLiteral("UNO X"), vacios());
        // Files of students no longer listed: they only make the folder big.
        for (int i = 0; i < others; ++i)
            dir.write(QStringLiteral("usuarios/OTRO %1.dat").arg(i), QByteArray("\"vacio\"\r\n"));
    }

    static bool listed(const QString &name)
    {
        const auto records = UsersFile::read();
        return records && UsersFile::isTaken(*records, name);
    }

private slots:
    void cleanup()
    {
        g_unlinkFault = UnlinkFault::None;
        g_renameMisreported = false;
        g_counted.clear();
    }

    // A mark's save lists the users folder at most once, whatever its size:
    // the lock's clean-up and the file's name lookup look at names, not at
    // the whole folder. A folder that is owed a whole clean-up (a seat took
    // a lock over and stopped before its own) gets it at the next save: the
    // temporaries of the seat that lost its lock go.
    void aMarksSaveListsTheFolderAtMostOnce()
    {
        TempWorkDir dir;
        writeClass(dir, 300);
        const Account uno = loggedIn(QStringLiteral("UNO X"));
        QVERIFY(ResultFile::storeScore(uno, 1, QStringLiteral("5")));
        g_counted = QFile::encodeName(QFileInfo(dir.file(QStringLiteral("usuarios"))).canonicalFilePath());
        g_listings = 0;
        constexpr int kSaves = 8;
        for (int n = 0; n < kSaves; ++n)
            QVERIFY(ResultFile::storeScore(uno, 1 + n % 7, QString::number(n)));
        QCOMPARE(readResults(dir, QStringLiteral("UNO X")).value(7), QStringLiteral("6"));
        QVERIFY2(g_listings <= kSaves, qPrintable(QString::number(g_listings)));
    }

    // A mark's save on a share makes each call relative to the users folder
    // it holds open (a path would be looked up anew, folder by folder),
    // never looks the student's file up by name alone (its open answers
    // whether it is there), and reads the lock by name once, just before
    // its rename: the lock it has just made, and the answer of that read
    // at the change's end, are known (a seat that stalled between asks
    // again).
    void aMarksSaveGoesThroughTheFolderItHolds()
    {
        TempWorkDir dir;
        writeClass(dir, 30);
        const Account uno = loggedIn(QStringLiteral("UNO X"));
        QVERIFY(ResultFile::storeScore(uno, 1, QStringLiteral("5")));
        const int stale = DataLock::staleLimit();
        DataLock::setStaleLimit(600000);
        talvo::locking::setJustNowMs(60000);
        g_counted = QFile::encodeName(QFileInfo(dir.file(QStringLiteral("usuarios"))).canonicalFilePath());
        g_byPath = 0;
        g_lockReads = 0;
        g_lookedUp = g_counted + "/UNO X.dat";
        g_lookUps = 0;
        g_endsOnly = 0;
        g_folderByPath = 0;
        const bool stored = ResultFile::storeScore(uno, 2, QStringLiteral("7"));
        const int byPath = g_byPath;
        const int lockReads = g_lockReads;
        const int lookUps = g_lookUps;
        const int endsOnly = g_endsOnly;
        const int folderByPath = g_folderByPath;
        g_counted.clear();
        g_lookedUp.clear();
        DataLock::setStaleLimit(stale);
        talvo::locking::setJustNowMs(100);
        QVERIFY(stored);
        QCOMPARE(readResults(dir, QStringLiteral("UNO X")).value(2), QStringLiteral("7"));
        QCOMPARE(byPath, 0);
        QCOMPARE(lockReads, 1);
        // Read, then rewritten: opened by its name, never looked up first.
        QCOMPARE(lookUps, 0);
        // The users file and the student's are each read in one go: the
        // read that takes their last bytes finds their end as well.
        QCOMPARE(endsOnly, 0);
        // The folder is opened by its whole path without being looked for
        // first, and no other call names it so.
        QCOMPARE(folderByPath, 1);
    }

    // A seat's first save in a folder it has not worked in yet (the moment
    // a class stores its marks, each seat's first): the users folder is
    // never listed (a hold clears only what the holders it took its lock
    // over from left, found by name), the record is listed only when no
    // seat swept it within the horizon, and a settled format mark is read
    // before the lock.
    void aFirstSaveListsNoFolder_data()
    {
        QTest::addColumn<QByteArray>("listed");
        QTest::addColumn<bool>("settled"); // the format mark, long since written
        QTest::newRow("the record") << QByteArray("/.talvo.state") << true;
        QTest::newRow("the users folder") << QByteArray() << true;
        QTest::newRow("a format mark just raised") << QByteArray() << false;
    }

    void aFirstSaveListsNoFolder()
    {
        QFETCH(QByteArray, listed);
        QFETCH(bool, settled);
        TempWorkDir before;
        writeClass(before, 3);
        QVERIFY(ResultFile::storeScore(loggedIn(QStringLiteral("UNO X")), 1, QStringLiteral("5")));
        const QString users = before.file(QStringLiteral("usuarios"));
        TempWorkDir now;
        // The same folder, where this process has never been.
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), users, now.path()}), 0);
        // Swept just now by another seat: no sweep lists the record.
        now.write(QStringLiteral("usuarios/.talvo.state/.talvo.swept"), QByteArray("swept\n"));
        const QByteArray here = QFile::encodeName(QFileInfo(now.file(QStringLiteral("usuarios"))).canonicalFilePath());
        if (settled)
            QVERIFY(talvo::test::ageFormatMark(QFile::decodeName(here)));
        g_counted = here + listed;
        g_lockFile = here + "/.talvo.lock.uno x.dat";
        g_listings = 0;
        g_listingsUnderLock = 0;
        g_markReadsUnderLock = 0;
        g_sweepLooksUnderLock = 0;
        const bool stored = ResultFile::storeScore(loggedIn(QStringLiteral("UNO X")), 2, QStringLiteral("6"));
        const int listings = g_listings;
        const int underLock = g_listingsUnderLock;
        const int markReads = g_markReadsUnderLock;
        const int sweepLooks = g_sweepLooksUnderLock;
        g_counted.clear();
        g_lockFile.clear();
        QVERIFY(stored);
        QCOMPARE(readResults(now, QStringLiteral("UNO X")).value(2), QStringLiteral("6"));
        QCOMPARE(readResults(now, QStringLiteral("UNO X")).value(1), QStringLiteral("5"));
        QCOMPARE(listings, 0);
        QCOMPARE(underLock, 0);
        // Its format mark, long settled, was read before the lock too; one
        // just raised may have been raised again meanwhile with the same
        // facts (a share keeps whole seconds), and is read under it.
        QCOMPARE(markReads, settled ? 0 : 1);
        // Swept just now: one look at the sweep mark tells it.
        QVERIFY2(sweepLooks <= 1, qPrintable(QString::number(sweepLooks)));
    }

    // A format mark read before the lock and changed while the seat waited
    // for it (a newer version of the program raised it) is read again under
    // the lock: the seat changes nothing, and says why.
    void aFormatMarkChangedWhileASeatWaits()
    {
        TempWorkDir before;
        writeClass(before, 3);
        QVERIFY(ResultFile::storeScore(loggedIn(QStringLiteral("UNO X")), 1, QStringLiteral("5")));
        TempWorkDir now;
        QCOMPARE(QProcess::execute(QStringLiteral("cp"),
                                   {QStringLiteral("-a"), before.file(QStringLiteral("usuarios")), now.path()}),
                 0);
        now.write(QStringLiteral("Herramientas/test/tema8.txt"), QByteArray());
        const QByteArray here = QFile::encodeName(QFileInfo(now.file(QStringLiteral("usuarios"))).canonicalFilePath());
        QVERIFY(talvo::test::ageFormatMark(QFile::decodeName(here)));
        const QStringList marks = readResults(now, QStringLiteral("UNO X"));
        // Another seat holds the folder until told to let it go.
        QProcess other;
        other.setWorkingDirectory(now.path());
        other.start(talvo::test::workerPath(QStringLiteral("students_worker")),
                    {QStringLiteral("pool"), QStringLiteral("--hold-until-released")});
        QVERIFY(other.waitForReadyRead(20000));
        QCOMPARE(other.readLine(), QByteArray("locked\n"));
        std::atomic<bool> waiting{false};
        talvo::locking::WaitLooks::setHook([&waiting] { waiting = true; });
        bool stored = true;
        QString why;
        std::thread seat([&] {
            stored = ResultFile::storeScore(loggedIn(QStringLiteral("UNO X")), 2, QStringLiteral("6"), nullptr, &why);
        });
        QTRY_VERIFY_WITH_TIMEOUT(waiting.load(), 20000);
        QFile mark(QFile::decodeName(here) + QStringLiteral("/.talvo.format"));
        QVERIFY(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mark.write("TALVO formato 4\n");
        mark.close();
        other.closeWriteChannel();
        seat.join();
        talvo::locking::WaitLooks::setHook({});
        QVERIFY(other.waitForFinished(20000));
        QVERIFY(!stored);
        QVERIFY2(why.contains(QStringLiteral("más nueva")), qPrintable(why));
        QCOMPARE(readResults(now, QStringLiteral("UNO X")), marks);
    }

    // Something that is no folder where the program moves what it deletes:
    // the student stays listed with his marks file at its name, and the
    // message names what stands there.
    void aFileWhereTheAsideFolderGoes()
    {
        TempWorkDir dir;
        writeClass(dir, 0);
        dir.write(QStringLiteral("usuarios/.talvo.aside"), QByteArray("de alguien\n"));
        const QByteArray before = dir.read(QStringLiteral("usuarios/UNO X.dat"));
        QString error;
        QVERIFY(!UsersFile::deleteUser(QStringLiteral("UNO X"), &error));
        QVERIFY(listed(QStringLiteral("UNO X")));
        QCOMPARE(dir.read(QStringLiteral("usuarios/UNO X.dat")), before);
        QCOMPARE(dir.read(QStringLiteral("usuarios/.talvo.aside")), QByteArray("de alguien\n"));
        const QString aside = QDir::toNativeSeparators(dir.file(QStringLiteral("usuarios/.talvo.aside")));
        QVERIFY2(error.contains(QStringLiteral("«%1» no es una carpeta sino un archivo").arg(aside))
                     && error.contains(QStringLiteral("Quítelo de ahí"))
                     && error.contains(QStringLiteral("No se ha cambiado nada")) && !error.contains("no existe"),
                 qPrintable(error));
    }

    // A move aside or a removal that the system reports as failed though it
    // was made: the folder says what happened, and the deletion is done.
    void aRemovalReportedFailedThatHappened_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("the removal") << false;
        QTest::newRow("the move aside") << true;
    }
    void aRemovalReportedFailedThatHappened()
    {
        QFETCH(bool, move);
        TempWorkDir dir;
        writeClass(dir, 0);
        g_failPart = "/.talvo.aside/";
        g_renamePart = "/.talvo.aside/";
        g_renameMisreported = move;
        g_unlinkFault = move ? UnlinkFault::None : UnlinkFault::RemovedButFailed;
        QString error;
        const bool deleted = UsersFile::deleteUser(QStringLiteral("UNO X"), &error);
        g_unlinkFault = UnlinkFault::None;
        g_renameMisreported = false;
        QVERIFY(!listed(QStringLiteral("UNO X")));
        QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("usuarios/UNO X.dat"))));
        QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("usuarios/.talvo.aside"))));
        QVERIFY2(deleted, qPrintable(error));

        // Refused for real, the file goes back to its name and is said to.
        writeResults(dir, QStringLiteral("UNO X"), vacios());
        QVERIFY(UsersFile::registerUser(QStringLiteral("DOS Y"), QStringLiteral("B")));
        g_unlinkFault = UnlinkFault::Refused;
        error.clear();
        QVERIFY(!UsersFile::deleteUser(QStringLiteral("DOS Y"), &error));
        g_unlinkFault = UnlinkFault::None;
        QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("usuarios/DOS Y.dat"))));
        QVERIFY2(error.contains(QStringLiteral("no se ha podido borrar"))
                     && error.contains(QStringLiteral("El archivo sigue en la carpeta"))
                     && !error.contains("ya no está"),
                 qPrintable(error));
    }

    // The lock's own copy, moved aside when the lock is let go, that cannot
    // be removed: the save is done, and the next seat to take the lock
    // removes the copy.
    void aLockCopyThatCannotBeRemoved()
    {
        TempWorkDir dir;
        writeClass(dir, 0);
        const Account uno = loggedIn(QStringLiteral("UNO X"));
        QVERIFY(ResultFile::storeScore(uno, 1, QStringLiteral("5")));
        g_failPart = "<temporary>";
        g_unlinkFault = UnlinkFault::Refused;
        QVERIFY(ResultFile::storeScore(uno, 2, QStringLiteral("6")));
        g_unlinkFault = UnlinkFault::None;
        QCOMPARE(readResults(dir, QStringLiteral("UNO X")).value(2), QStringLiteral("6"));
        const auto temporaries = [&] {
            return QDir(dir.file(QStringLiteral("usuarios"))).entryList({".talvo-*.tmp"}, QDir::Files | QDir::Hidden);
        };
        QCOMPARE(temporaries().size(), 1);
        QVERIFY(ResultFile::storeScore(uno, 3, QStringLiteral("7")));
        QCOMPARE(temporaries(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestFolderUpkeep)
#include "test_folder_upkeep.moc"
