// The calls of the file layer on names inside a folder held open go
// relative to its descriptor: seen here by moving the folder away (its
// parent renamed) while it is held, which a call by path would no longer
// reach. The folder itself is changed only by its path; its descriptor is
// opened once however many holds, closed with the last, and never closed
// under a call that is using it.
#include "app/storage/file_io.h"
#include "app/storage/open_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvo;

namespace {

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

bool writeFile(const QByteArray &path, const QByteArray &bytes)
{
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A call made on a path of the folder `dir` (the folder's own path, ending
// in "/f"): true when it did what it should.
using Call = std::function<bool(const QByteArray &dir)>;

} // namespace

Q_DECLARE_METATYPE(Call)

class TestOpenFolder : public QObject {
    Q_OBJECT

private slots:
    void callsGoThroughTheFolderHeldOpen_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("open") << Call([](const QByteArray &d) {
            const int fd = sys::open((d + "/a").constData(), O_RDONLY | O_CLOEXEC);
            return fd >= 0 && ::close(fd) == 0;
        });
        QTest::newRow("create") << Call([](const QByteArray &d) {
            const int fd = sys::open((d + "/new").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            return fd >= 0 && ::close(fd) == 0;
        });
        QTest::newRow("stat") << Call([](const QByteArray &d) {
            struct stat st;
            return sys::stat((d + "/a").constData(), &st) == 0 && st.st_size == 3;
        });
        QTest::newRow("lstat of a link") << Call([](const QByteArray &d) {
            struct stat st;
            return sys::lstat((d + "/link").constData(), &st) == 0 && S_ISLNK(st.st_mode);
        });
        QTest::newRow("access") << Call(
            [](const QByteArray &d) { return sys::access((d + "/a").constData(), F_OK) == 0; });
        QTest::newRow("rename") << Call(
            [](const QByteArray &d) { return sys::rename((d + "/a").constData(), (d + "/sub/b").constData()) == 0; });
        QTest::newRow("unlink") << Call([](const QByteArray &d) { return sys::unlink((d + "/a").constData()) == 0; });
        QTest::newRow("mkdir") << Call(
            [](const QByteArray &d) { return sys::mkdir((d + "/m").constData(), 0755) == 0; });
        QTest::newRow("rmdir") << Call([](const QByteArray &d) { return sys::rmdir((d + "/sub").constData()) == 0; });
        QTest::newRow("link") << Call(
            [](const QByteArray &d) { return sys::link((d + "/a").constData(), (d + "/hard").constData()) == 0; });
        QTest::newRow("chmod") << Call(
            [](const QByteArray &d) { return sys::chmod((d + "/a").constData(), 0600) == 0; });
        QTest::newRow("readlink") << Call([](const QByteArray &d) {
            char to[16] = {};
            return sys::readlink((d + "/link").constData(), to, sizeof to - 1) == 1 && to[0] == 'a';
        });
        QTest::newRow("opendir") << Call([](const QByteArray &d) {
            DIR *dir = sys::opendir((d + "/sub").constData());
            return dir && ::closedir(dir) == 0;
        });
        QTest::newRow("listing of the folder itself") << Call([](const QByteArray &d) {
            for (const FolderEntry &e : folderEntries(d))
                if (e.name == "a")
                    return true;
            return false;
        });
        QTest::newRow("mkstemps") << Call([](const QByteArray &d) {
            QByteArray pattern = d + "/t-XXXXXX.tmp";
            const int fd = sys::mkstemps(pattern.data(), 4);
            return fd >= 0 && ::close(fd) == 0 && pattern.endsWith(".tmp") && !pattern.contains("XXXXXX");
        });
        QTest::newRow("statvfs of the folder") << Call([](const QByteArray &d) {
            struct statvfs v;
            return sys::statvfs(d.constData(), &v) == 0 && v.f_bsize > 0;
        });
        QTest::newRow("the server's facts") << Call([](const QByteArray &d) { return freshFacts(d + "/a").size == 3; });
        QTest::newRow("the shared open") << Call([](const QByteArray &d) {
            FileFacts f;
            const int fd = openShared(d + "/a", O_RDONLY, 0, &f);
            return fd >= 0 && ::close(fd) == 0 && f.size == 3;
        });
    }

    void callsGoThroughTheFolderHeldOpen()
    {
        QFETCH(Call, call);
        QTemporaryDir tmp;
        const QByteArray top = QFile::encodeName(tmp.path());
        const QByteArray dir = top + "/p/f";
        QVERIFY(QDir().mkpath(QFile::decodeName(dir + "/sub")));
        QVERIFY(writeFile(dir + "/a", "abc"));
        QVERIFY(::symlink("a", (dir + "/link").constData()) == 0);
        {
            OpenFolder held(dir);
            QVERIFY(held.isOpen());
            // The path given no longer leads anywhere: only the descriptor does.
            QVERIFY(::rename((top + "/p").constData(), (top + "/q").constData()) == 0);
            QVERIFY(call(dir));
        }
        // Let go, the same call by the same path finds nothing.
        QVERIFY(!call(dir));
        QCOMPARE(errno, ENOENT);
    }

    // A rename or removal of the folder itself goes by its path: through
    // its own descriptor it would fail, or change something else.
    void theFolderItselfIsChangedByItsPath()
    {
        QTemporaryDir tmp;
        const QByteArray top = QFile::encodeName(tmp.path());
        QVERIFY(QDir().mkpath(QFile::decodeName(top + "/f")));
        OpenFolder held(top + "/f");
        QVERIFY(sys::rename((top + "/f").constData(), (top + "/g").constData()) == 0);
        QVERIFY(QFileInfo(QFile::decodeName(top + "/g")).isDir());
        QVERIFY(QDir().mkpath(QFile::decodeName(top + "/f")));
        QVERIFY(sys::rmdir((top + "/f").constData()) == 0);
        QVERIFY(!QFileInfo::exists(QFile::decodeName(top + "/f")));
    }

    void oneDescriptorClosedWithTheLastHold()
    {
        QTemporaryDir tmp;
        const QByteArray dir = QFile::encodeName(tmp.path());
        const int before = openDescriptors();
        {
            OpenFolder first(dir);
            QCOMPARE(openDescriptors(), before + 1);
            {
                OpenFolder second(dir);
                QCOMPARE(openDescriptors(), before + 1);
            }
            // The first hold still reaches the folder through it.
            QCOMPARE(openDescriptors(), before + 1);
        }
        QCOMPARE(openDescriptors(), before);
        // A folder that cannot be opened is not held: calls go by path.
        OpenFolder none(dir + "/missing");
        QVERIFY(!none.isOpen());
        QCOMPARE(openDescriptors(), before);
    }

    // One thread takes and lets go of the folder over and over while others
    // call on names inside it: a call never meets a descriptor closed under
    // it (EBADF) or one the system gave to another file since.
    void holdsComeAndGoUnderCalls()
    {
        QTemporaryDir tmp;
        const QByteArray dir = QFile::encodeName(tmp.path());
        QVERIFY(writeFile(dir + "/a", "abc"));
        std::atomic<bool> stop{false};
        std::atomic<int> wrong{0};
        std::atomic<int> calls{0};
        std::vector<std::thread> callers;
        for (int t = 0; t < 3; ++t)
            callers.emplace_back([&] {
                while (!stop) {
                    struct stat st;
                    if (sys::stat((dir + "/a").constData(), &st) != 0 || st.st_size != 3)
                        ++wrong;
                    ++calls;
                }
            });
        for (int i = 0; i < 2000; ++i) {
            OpenFolder held(dir);
            // Descriptors opened and closed meanwhile take the freed numbers.
            const int other = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            ::close(other);
        }
        while (calls < 2000)
            std::this_thread::yield();
        stop = true;
        for (std::thread &t : callers)
            t.join();
        QCOMPARE(int(wrong), 0);
    }
};

QTEST_GUILESS_MAIN(TestOpenFolder)
#include "test_open_folder.moc"
