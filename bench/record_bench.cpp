// What the change record costs a save on a lab's share: a student's mark
// stored through a folder exported by an SSH server on 127.0.0.1 and mounted
// with sshfs as the README tells a lab to (no cache), in two copies of the
// program's folder side by side. In one the record is kept; in the other a
// file that is no record stands where the record's folder belongs, so the
// record steps aside and the save goes on under the lock alone. Saves take
// turns between the two folders, so that both see the same load of the
// machine and of the server; each save's wall time is taken. Then the
// requests sshfs sends the server are counted, per save, on a second mount
// with the same options that logs each request.
// Every mark is read back from the server's own folder after its save; a
// mark not stored there, or a record found where it should not be (or
// missing where it should be), fails the run. Needs root, sshfs, sshd and
// /dev/fuse (as the network share test); prints why and skips otherwise.
// First, on the local disk: what the record holds beside the students'
// data when each of many students (10,000 by default) stores one mark,
// right after the last save and once the cache's horizon has passed.
//   talvo_bench_record [saves per folder] [students]   (150 and 10,000 by default)
// Before both, the CPU a mark's save takes in a users folder of 10,000
// students against one of ten (process clock, local disk; every password
// hashed, as registrations store them): what the folder's size adds to a
// save. `talvo_bench_record folder [saves]` runs that row alone.
#include "app/basics/password.h"
#include "app/storage/change_record.h"
#include "app/storage/data_lock.h"
#include "app/storage/sequential_file.h"
#include "students/user_files.h"
#include "tests/support/sshfs_share.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace talvo::bench {

namespace {

using talvo::students::ResultFile::fieldIndex;

const QString kStudent = QStringLiteral("ANA");
const QByteArray kNotARecord = "no es un registro de TALVO\n";

// The mark the n-th save stores, and the test it stores it for: every save
// changes the file (8 and 11 share no factor), through all eight fields.
int temaOf(int n)
{
    return n % 8 + 1;
}
QString markOf(int n)
{
    return QString::number(n % 11);
}

// A copy of the program's folder on the share: `here` as the copy sees it
// (the mount), `server` as the server keeps it.
struct Copy {
    QString name;
    QString here;
    QString server;
    std::vector<double> ms; // wall time of each timed save
    int stored = 0;         // marks read back from the server as saved
    QStringList failures;
    // The student's account as his log-in took it, read before the first save.
    std::optional<talvo::students::Account> account;
};

QString resultsOnServer(const Copy &c)
{
    return c.server + QStringLiteral("/usuarios/") + kStudent + QStringLiteral(".dat");
}

// The copy's folder becomes the working directory, as the program runs
// there: its data names are relative to it.
bool enter(Copy &c)
{
    if (QDir::setCurrent(c.here))
        return true;
    c.failures << QStringLiteral("cannot enter %1").arg(c.here);
    return false;
}

// Stores the n-th mark from the copy's folder (the working directory) and
// reads it back from the server. The time taken is the save's alone.
double save(Copy &c, int n)
{
    QString why;
    if (!c.account)
        c.account = talvo::students::UsersFile::account(kStudent, &why);
    if (!c.account)
        c.account = talvo::students::Account{kStudent, QString()};
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = talvo::students::ResultFile::storeScore(*c.account, temaOf(n), markOf(n), nullptr, &why);
    const auto t1 = std::chrono::steady_clock::now();
    QFile f(resultsOnServer(c));
    const QStringList fields = f.open(QIODevice::ReadOnly) ? fieldsOfContent(f.readAll()) : QStringList();
    if (!ok)
        c.failures << QStringLiteral("save %1 refused: %2").arg(n).arg(why);
    else if (fields.value(fieldIndex(temaOf(n))) != markOf(n))
        c.failures << QStringLiteral("save %1: test %2 should hold %3, the server's file holds %4")
                          .arg(n)
                          .arg(temaOf(n))
                          .arg(markOf(n), fields.join(QLatin1Char(',')));
    else
        ++c.stored;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// The folder made as the program makes it, through the copy's mount: the
// users file and the student's results file, every mark "vacio".
bool makeCopy(Copy &c, bool withRecord)
{
    QString why;
    if (!QDir().mkpath(c.server + QStringLiteral("/usuarios")))
        why = QStringLiteral("its users folder cannot be made on the server");
    if (why.isEmpty() && !withRecord) {
        QFile blocker(c.server + QStringLiteral("/usuarios/") + QLatin1String(locking::kRecordFolder));
        if (!blocker.open(QIODevice::WriteOnly) || blocker.write(kNotARecord) != kNotARecord.size())
            why = QStringLiteral("the file in the record's place cannot be written");
    }
    if (why.isEmpty() && !QDir::setCurrent(c.here))
        why = QStringLiteral("it cannot be entered through the mount");
    const QStringList users{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE"), kStudent, QStringLiteral("P")};
    if (why.isEmpty()
        && !(copia_auxiliar(QStringLiteral("usuarios\\registro.dat"), users, &why)
             && talvo::students::ResultFile::create(kStudent, &why))
        && why.isEmpty())
        why = QStringLiteral("its files cannot be stored");
    if (!why.isEmpty())
        std::fprintf(stderr, "%s: the folder cannot be made: %s\n", qPrintable(c.name), qPrintable(why));
    return why.isEmpty();
}

// Where the record should be and where it should not: the folder that keeps
// it has an entry for the results file; the other still has the file that
// stood in its place, and no record anywhere.
QStringList recordProblems(const Copy &c, bool withRecord)
{
    const QString place = c.server + QStringLiteral("/usuarios/") + QLatin1String(locking::kRecordFolder);
    const QFileInfo info(place);
    QStringList problems;
    if (withRecord) {
        if (!info.isDir()
            || !QFileInfo::exists(
                locking::entryPathOf(c.server + QStringLiteral("/usuarios/") + kStudent + QStringLiteral(".dat"))))
            problems << QStringLiteral("%1: no record entry for the results file in %2").arg(c.name, place);
    } else {
        QFile f(place);
        if (!info.isFile() || !f.open(QIODevice::ReadOnly) || f.readAll() != kNotARecord)
            problems << QStringLiteral("%1: the file in the record's place was replaced").arg(c.name);
        if (QFileInfo(c.server + QLatin1Char('/') + QLatin1String(locking::kRecordFolder)).exists())
            problems << QStringLiteral("%1: a record was made in the program's folder").arg(c.name);
    }
    return problems;
}

double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const auto low = size_t(at);
    const size_t high = std::min(low + 1, v.size() - 1);
    return v[low] + (v[high] - v[low]) * (at - double(low));
}

QString perSave(const std::map<QString, int> &counts, int saves)
{
    QStringList parts;
    for (const auto &[type, k] : counts)
        parts << QStringLiteral("%1 %2").arg(type).arg(double(k) / saves, 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

// What the record adds to each save, request by request.
QString added(const std::map<QString, int> &with, const std::map<QString, int> &without, int saves)
{
    std::map<QString, int> all = with;
    for (const auto &[type, k] : without)
        all[type];
    QStringList parts;
    for (const auto &[type, k] : all) {
        const int more = k - (without.count(type) ? without.at(type) : 0);
        if (more != 0)
            parts << QStringLiteral("%1 %2").arg(type).arg(double(more) / saves, 0, 'f', 1);
    }
    return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", "));
}

// What the files under `dir` take: their number, their bytes and the room
// the disk gives them (its blocks); those under `skip` left out.
struct Usage {
    int files = 0;
    qint64 bytes = 0;
    qint64 allocated = 0;
};

Usage usageOf(const QString &dir, const QString &skip = QString())
{
    Usage u;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        struct stat st;
        if ((!skip.isEmpty() && file.startsWith(skip + QLatin1Char('/')))
            || ::lstat(QFile::encodeName(file).constData(), &st) != 0)
            continue;
        ++u.files;
        u.bytes += st.st_size;
        u.allocated += qint64(st.st_blocks) * 512;
    }
    return u;
}

QString sizeText(qint64 bytes)
{
    return bytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
                                : QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 0);
}

QString usageText(const Usage &u, const char *what)
{
    return QStringLiteral("%1 in %2 %3 (%4 of bytes)")
        .arg(sizeText(u.allocated))
        .arg(u.files)
        .arg(QLatin1String(what), sizeText(u.bytes));
}

constexpr char kSizeTitle[] = "record size beside the students' data (local disk)";

// Each student, registered before (his results file written straight),
// stores one mark through the program; the record is measured right after
// the last save, when every change made within the cache's horizon still
// has its entry, and after one more save once the horizon has passed.
int recordSize(int students)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/talvo-record-XXXXXX"));
    const QString users = dir.filePath(QStringLiteral("usuarios"));
    const QString record = users + QLatin1Char('/') + QLatin1String(locking::kRecordFolder);
    if (!dir.isValid() || !QDir().mkpath(users) || !QDir::setCurrent(dir.path())) {
        std::fprintf(stderr, "%s: FAILED: no folder to work in\n", kSizeTitle);
        return 1;
    }
    auto nameOf = [](int i) { return QStringLiteral("ALUMNO %1").arg(i, 5, 10, QLatin1Char('0')); };
    // Every student's stored password field is the plain "P" written below.
    auto accountOf = [&](int i) { return talvo::students::Account{nameOf(i), QStringLiteral("P")}; };
    QStringList listed{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")};
    QByteArray empty;
    for (int k = 0; k < talvo::students::kResultFields; ++k)
        empty += "\"vacio\"\r\n";
    for (int i = 0; i < students; ++i) {
        listed << nameOf(i) << QStringLiteral("P");
        QFile f(users + QLatin1Char('/') + nameOf(i) + QStringLiteral(".dat"));
        if (!f.open(QIODevice::WriteOnly) || f.write(empty) != empty.size()) {
            std::fprintf(stderr, "%s: FAILED: %s cannot be written\n", kSizeTitle, qPrintable(f.fileName()));
            return 1;
        }
    }
    QString why;
    if (!copia_auxiliar(QStringLiteral("usuarios\\registro.dat"), listed, &why)) {
        std::fprintf(stderr, "%s: FAILED: the users file: %s\n", kSizeTitle, qPrintable(why));
        return 1;
    }
    int mostFiles = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < students; ++i) {
        if (!talvo::students::ResultFile::storeScore(accountOf(i), temaOf(i), markOf(i), nullptr, &why)) {
            std::fprintf(stderr, "%s: FAILED: save %d refused: %s\n", kSizeTitle, i, qPrintable(why));
            return 1;
        }
        if (i % 500 == 499 || i == students - 1)
            mostFiles = std::max(mostFiles, usageOf(record).files);
    }
    const double msPerSave =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / students;
    const Usage data = usageOf(users, record);
    const Usage atOnce = usageOf(record);
    // The cache's horizon passes; one more student stores a mark.
    QThread::msleep(ulong(DataLock::staleLimit()) + 2000);
    if (!talvo::students::ResultFile::storeScore(accountOf(0), temaOf(1), markOf(1), nullptr, &why)) {
        std::fprintf(stderr, "%s: FAILED: the last save refused: %s\n", kSizeTitle, qPrintable(why));
        return 1;
    }
    const Usage later = usageOf(record);
    QDir::setCurrent(QDir::tempPath());
    std::printf("%s: %d students, one mark each (%.1f ms a save)\n", kSizeTitle, students, msPerSave);
    std::printf("  the data: %s\n", qPrintable(usageText(data, "files")));
    std::printf("  the record (its entries and its sweep mark) right after the last save: %s; at most %d files during "
                "the run\n",
                qPrintable(usageText(atOnce, "files")), mostFiles);
    std::printf("  the record %d s later, after one more save: %s: %.2f %% of the data\n",
                (DataLock::staleLimit() + 2000) / 1000, qPrintable(usageText(later, "files")),
                100.0 * double(later.allocated) / double(data.allocated));
    return 0;
}

constexpr char kFolderTitle[] = "a mark's save, CPU, users folder of 10,000 students against ten (local disk)";
constexpr double kFolderTarget = 1.5;

double processCpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The process's CPU in the kernel so far (the file system's share), ms.
double systemCpuMs()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_stime.tv_sec) * 1000.0 + double(u.ru_stime.tv_usec) / 1000.0;
}

// The same outside the kernel: the program's own work, which the disk's
// moods (a sync, a discard) that weigh on the kernel's part leave alone.
double userCpuMs()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) * 1000.0 + double(u.ru_utime.tv_usec) / 1000.0;
}

QString studentName(int i)
{
    return QStringLiteral("ALUMNO %1").arg(i, 5, 10, QLatin1Char('0'));
}

// Each student's password field as a registration stores it: an Argon2id
// hash of his own password, salted, made by the program's own function, once
// for every folder of the run. At the smallest cost: ten thousand hashes of
// the interactive cost take a quarter of an hour, and the string differs
// only in the cost it names ("m=8,t=1" for "m=65536,t=2"), four bytes a
// record.
const QStringList &passwordHashes(int students)
{
    static QStringList hashes;
    while (hashes.size() < students) {
        const auto hash = hashPassword(QStringLiteral("CLAVE %1").arg(hashes.size()), PasswordHashCost::minimal());
        hashes << hash.value_or(QStringLiteral("P"));
    }
    return hashes;
}

// A users folder of `students` students, each with his results file, as
// the program leaves it (the users file lists the first `listed` of them,
// each with his password's hash); made in `root`, which becomes the working
// directory. False (and why on standard error) when it cannot be made.
bool makeUsersFolder(const QString &root, int students, int listed)
{
    const QString users = root + QStringLiteral("/usuarios");
    if (!QDir().mkpath(users) || !QDir::setCurrent(root)) {
        std::fprintf(stderr, "%s: FAILED: no folder to work in\n", kFolderTitle);
        return false;
    }
    QStringList records{QStringLiteral("ADMINISTRADOR"), QStringLiteral("CLAVE")};
    QByteArray empty;
    for (int k = 0; k < talvo::students::kResultFields; ++k)
        empty += "\"vacio\"\r\n";
    const QStringList &hashes = passwordHashes(listed);
    for (int i = 0; i < students; ++i) {
        const QString name = studentName(i);
        if (i < listed)
            records << name << hashes[i];
        QFile f(users + QLatin1Char('/') + name + QStringLiteral(".dat"));
        if (!f.open(QIODevice::WriteOnly) || f.write(empty) != empty.size()) {
            std::fprintf(stderr, "%s: FAILED: %s cannot be written\n", kFolderTitle, qPrintable(f.fileName()));
            return false;
        }
    }
    QString why;
    if (!copia_auxiliar(QStringLiteral("usuarios\\registro.dat"), records, &why)) {
        std::fprintf(stderr, "%s: FAILED: the users file: %s\n", kFolderTitle, qPrintable(why));
        return false;
    }
    return true;
}

// The CPU of each of `saves` marks stored by one student of a folder of
// `students`, the folder made afresh; the median, in ms; -1 on a failure.
struct SaveCpu {
    double median = -1;
    double system = -1; // the kernel's part of the mean save
    double user = -1;   // the rest of it
    qint64 usersBytes = 0;
};

SaveCpu saveCpu(int students, int listed, int saves)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/talvo-folder-XXXXXX"));
    if (!dir.isValid() || !makeUsersFolder(dir.path(), students, listed))
        return {};
    // Making thousands of files leaves their data and metadata for the disk
    // to take later; the first fsync of a save would pay for all of it
    // (the journal commits what came before it), which is the folder's
    // making, not the save.
    ::sync();
    const talvo::students::Account account{studentName(listed / 2), passwordHashes(listed)[listed / 2]};
    const qint64 usersBytes = QFileInfo(QStringLiteral("usuarios/registro.dat")).size();
    std::vector<double> ms;
    QString why;
    double system0 = 0, user0 = 0;
    // The first saves make the record's entry and warm the caches.
    for (int n = -5; n < saves; ++n) {
        if (n == 0) {
            system0 = systemCpuMs();
            user0 = userCpuMs();
        }
        const double t0 = processCpuMs();
        const bool ok = talvo::students::ResultFile::storeScore(account, temaOf(n + 5), markOf(n + 5), nullptr, &why);
        const double t1 = processCpuMs();
        if (!ok) {
            std::fprintf(stderr, "%s: FAILED: save %d refused: %s\n", kFolderTitle, n, qPrintable(why));
            QDir::setCurrent(QDir::tempPath());
            return {};
        }
        if (n >= 0)
            ms.push_back(t1 - t0);
    }
    const double system = (systemCpuMs() - system0) / saves;
    const double user = (userCpuMs() - user0) / saves;
    QDir::setCurrent(QDir::tempPath());
    return {quantile(ms, 0.5), system, user, usersBytes};
}

// Saves alternate between the two folders in rounds, so that both see the
// same load of the machine; the ratio of the medians is the figure. With
// `listed` students in the users file (every one, or ten), which each save
// reads whole, or only the folder's size.
bool folderRow(const char *what, int listedBig, int saves)
{
    constexpr int kBig = 10000;
    constexpr int kSmall = 10;
    std::vector<double> big, small, bigSystem, smallSystem, bigUser, smallUser;
    qint64 usersBig = 0, usersSmall = 0;
    constexpr int kRounds = 3;
    for (int r = 0; r < kRounds; ++r) {
        const SaveCpu s = saveCpu(kSmall, kSmall, saves);
        const SaveCpu b = saveCpu(kBig, listedBig, saves);
        if (s.median <= 0 || b.median <= 0)
            return false;
        small.push_back(s.median);
        big.push_back(b.median);
        smallSystem.push_back(s.system);
        bigSystem.push_back(b.system);
        smallUser.push_back(s.user);
        bigUser.push_back(b.user);
        usersBig = b.usersBytes;
        usersSmall = s.usersBytes;
    }
    const double mBig = quantile(big, 0.5), mSmall = quantile(small, 0.5);
    const double ratio = mBig / mSmall;
    std::printf("  %s: %.2f (%.3f ms against %.3f ms, medians of %d rounds of %d saves); target <= %.1f: %s\n", what,
                ratio, mBig, mSmall, kRounds, saves, kFolderTarget, ratio <= kFolderTarget ? "met" : "NOT MET");
    QStringList rounds;
    for (int r = 0; r < kRounds; ++r)
        rounds << QStringLiteral("%1/%2 (kernel %3/%4, program %5/%6)")
                      .arg(big[size_t(r)], 0, 'f', 3)
                      .arg(small[size_t(r)], 0, 'f', 3)
                      .arg(bigSystem[size_t(r)], 0, 'f', 3)
                      .arg(smallSystem[size_t(r)], 0, 'f', 3)
                      .arg(bigUser[size_t(r)], 0, 'f', 3)
                      .arg(smallUser[size_t(r)], 0, 'f', 3);
    std::printf("    each round's medians, big/small, and the kernel's and the program's mean parts (ms): %s\n",
                qPrintable(rounds.join(QStringLiteral(", "))));
    std::printf("    users files (passwords hashed): %s against %s\n", qPrintable(sizeText(usersBig)),
                qPrintable(sizeText(usersSmall)));
    return true;
}

int folderSize(int saves)
{
    std::printf("%s:\n", kFolderTitle);
    const bool ok = folderRow("10,000 students listed, each with his results file", 10000, saves)
                    && folderRow("10,000 results files, ten students listed (the folder's size alone)", 10, saves);
    return ok ? 0 : 1;
}

constexpr char kTitle[] = "record cost per save (recommended sshfs mount)";
constexpr double kTarget = 1.2; // a save with the record at most a fifth dearer

int run(int saves)
{
    if (const QString why = talvo::test::SshfsShare::unavailable(); !why.isEmpty()) {
        std::printf("%s: skipped: %s\n", kTitle, qPrintable(why));
        return 0;
    }
    // Mount 1 is timed; mount 2, with the same options, logs every request.
    talvo::test::SshfsShare share;
    const QString lab = talvo::test::SshfsShare::labOptions();
    if (!share.start({lab, lab + QStringLiteral(",sshfs_debug")})) {
        std::printf("%s: skipped: the share cannot be set up: %s\n", kTitle, qPrintable(share.problem.trimmed()));
        return 0;
    }
    Copy copies[2];
    for (int k = 0; k < 2; ++k) {
        copies[k].name = QLatin1String(k == 0 ? "con" : "sin");
        copies[k].here = share.mounts[0] + QLatin1Char('/') + copies[k].name;
        copies[k].server = share.exported + QLatin1Char('/') + copies[k].name;
        if (!makeCopy(copies[k], k == 0))
            return 1;
    }
    Copy &with = copies[0];
    Copy &without = copies[1];

    // A few saves first, untimed: the entries are made and the server's
    // caches are warm for both.
    constexpr int kWarmUp = 5;
    int n = 0;
    for (; n < kWarmUp; ++n)
        for (Copy &c : copies)
            if (enter(c))
                save(c, n);
    for (Copy &c : copies)
        c.stored = 0;
    for (int i = 0; i < saves; ++i, ++n)
        for (Copy &c : copies)
            if (enter(c))
                c.ms.push_back(save(c, n));

    // The requests of each folder's saves, counted in a run of their own
    // (a file's last requests may reach the server after its close returns,
    // so one run of saves is not split between the folders), the folder
    // entered once, as a seat stays in its own.
    const int counted = std::max(1, saves / 5);
    std::map<QString, int> requests[2];
    qint64 logEnd = QFileInfo(share.logs[1]).size();
    for (int k = 0; k < 2; ++k) {
        Copy c{copies[k].name, share.mounts[1] + QLatin1Char('/') + copies[k].name, copies[k].server, {}, 0, {}};
        if (enter(c)) {
            QThread::msleep(200);
            talvo::test::SshfsShare::requestsSince(share.logs[1], &logEnd);
            for (int i = 0; i < counted; ++i, ++n)
                save(c, n);
            QThread::msleep(200);
            requests[k] = talvo::test::SshfsShare::requestsSince(share.logs[1], &logEnd);
        }
        copies[k].failures << c.failures;
        if (c.stored != counted)
            copies[k].failures << QStringLiteral("%1 of %2 counted saves stored").arg(c.stored).arg(counted);
    }
    QDir::setCurrent(QDir::tempPath());

    QStringList problems = recordProblems(with, true) + recordProblems(without, false);
    for (const Copy &c : copies) {
        for (const QString &f : c.failures)
            problems << c.name + QStringLiteral(": ") + f;
        if (c.stored != saves)
            problems << QStringLiteral("%1: %2 of %3 timed saves stored").arg(c.name).arg(c.stored).arg(saves);
    }
    if (!problems.isEmpty()) {
        std::fprintf(stderr, "%s: FAILED\n  %s\n", kTitle, qPrintable(problems.join(QStringLiteral("\n  "))));
        return 1;
    }

    const double mWith = quantile(with.ms, 0.5), mWithout = quantile(without.ms, 0.5);
    const double ratio = mWith / mWithout;
    std::printf("%s: %.2f (with %.2f ms, without %.2f ms, %d saves each); target <= %.1f: %s\n", kTitle, ratio, mWith,
                mWithout, saves, kTarget, ratio <= kTarget ? "met" : "NOT MET");
    for (const Copy &c : copies)
        std::printf("  %s the record: median %.2f ms, quartiles %.2f-%.2f ms, every mark stored on the server\n",
                    &c == &with ? "with   " : "without", quantile(c.ms, 0.5), quantile(c.ms, 0.25),
                    quantile(c.ms, 0.75));
    const int rWith = talvo::test::SshfsShare::total(requests[0]),
              rWithout = talvo::test::SshfsShare::total(requests[1]);
    if (rWith == 0 || rWithout == 0) {
        std::printf("  sftp requests per save: not counted (sshfs logged none)\n");
        return 0;
    }
    std::printf("  sftp requests per save (%d saves each, from sshfs's log): with %.1f, without %.1f, ratio %.2f\n",
                counted, double(rWith) / counted, double(rWithout) / counted, double(rWith) / rWithout);
    std::printf("    with:    %s\n", qPrintable(perSave(requests[0], counted)));
    std::printf("    without: %s\n", qPrintable(perSave(requests[1], counted)));
    std::printf("    the record adds: %s\n", qPrintable(added(requests[0], requests[1], counted)));
    return 0;
}

} // namespace

} // namespace talvo::bench

// Saves a round of the big-folder row: a virtual disk's fsyncs cost two or
// three times as much from one moment to the next, and a shorter round
// measures that rather than the folder's size.
constexpr int kFolderSaves = 1000;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "folder") {
        const int saves = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : kFolderSaves;
        return talvo::bench::folderSize(std::max(saves, 1));
    }
    const int saves = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 150;
    const int students = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    if (saves < 1 || students < 1) {
        std::fprintf(stderr, "usage: talvo_bench_record [saves per folder] [students]\n");
        return 2;
    }
    const int folder = talvo::bench::folderSize(kFolderSaves);
    const int sized = talvo::bench::recordSize(students);
    return talvo::bench::run(saves) != 0 || sized != 0 || folder != 0 ? 1 : 0;
}
