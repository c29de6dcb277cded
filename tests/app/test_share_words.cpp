// What a seat says when its data folder is not what it was: a share whose
// connection was lost (told from a failing disk by the file system the
// folder lies on), and a folder renamed, replaced or removed while a save
// or a deletion was made in it through the folder held open (as a restore
// made with the seats open does: `mv usuarios usuarios.old && cp -a copia
// usuarios`). The change is never reported done when it did not reach the
// folder at the data folder's path, and the words say where it went.
#include "app/storage/durable_file.h"
#include "app/storage/sequential_file.h"
#include "app/storage/share_words.h"
#include "tests/support/disk_faults.h"
#include "tests/support/test_doubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <functional>

using namespace talvo;
using talvo::test::TempWorkDir;

namespace {

const QString kUsers = QStringLiteral("usuarios\\registro.dat");
const QByteArray kDay = "\"ADMINISTRADOR\"\r\n\"CLAVE\"\r\n";
const QByteArray kBackup = "\"ADMINISTRADOR\"\r\n\"CLAVE DE LA COPIA\"\r\n";
const QByteArray kSaved = "\"ADMINISTRADOR\"\r\n\"NUEVA\"\r\n";

// What is done to the folder at the moment the change's last step is made.
enum class Away { Renamed, Replaced, Removed, RemovedAndReplaced };

bool copyBackup(const QString &folder)
{
    QFile f(folder + QStringLiteral("/registro.dat"));
    return QDir().mkpath(folder) && f.open(QIODevice::WriteOnly) && f.write(kBackup) == kBackup.size();
}

bool takeAway(Away away, const QString &root)
{
    QDir dir(root);
    const QString folder = dir.filePath(QStringLiteral("usuarios"));
    switch (away) {
    case Away::Renamed: return dir.rename(QStringLiteral("usuarios"), QStringLiteral("usuarios.old"));
    case Away::Replaced:
        return dir.rename(QStringLiteral("usuarios"), QStringLiteral("usuarios.old")) && copyBackup(folder);
    case Away::Removed: return QDir(folder).removeRecursively();
    case Away::RemovedAndReplaced: return QDir(folder).removeRecursively() && copyBackup(folder);
    }
    return false;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// The program's own files left in a folder: temporaries, a lock.
QStringList leftovers(const QString &folder)
{
    QStringList left;
    for (const QString &e : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (e.startsWith(QLatin1String(".talvo-")) || e == QLatin1String(".talvo.lock"))
            left << e;
    return left;
}

} // namespace

class TestShareWords : public QObject {
    Q_OBJECT

private slots:
    // The errors that mean the connection to the server was lost, on the
    // file systems where they mean it: EIO is a network's on a share (sshfs
    // whose server cannot be reached answers so), a disk's on a local disk.
    void lostConnectionByErrorAndFileSystem_data()
    {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QByteArray>("fsType");
        QTest::addColumn<bool>("lost");
        QTest::newRow("FUSE mount whose sshfs died") << int(ENOTCONN) << QByteArray("fuse.sshfs") << true;
        QTest::newRow("not connected, type unknown") << int(ENOTCONN) << QByteArray() << true;
        QTest::newRow("connection aborted") << int(ECONNABORTED) << QByteArray("cifs") << true;
        QTest::newRow("connection reset") << int(ECONNRESET) << QByteArray("smb3") << true;
        QTest::newRow("timed out") << int(ETIMEDOUT) << QByteArray("nfs4") << true;
        QTest::newRow("host unreachable") << int(EHOSTUNREACH) << QByteArray("nfs") << true;
        QTest::newRow("network unreachable") << int(ENETUNREACH) << QByteArray("fuse.sshfs") << true;
        QTest::newRow("stale handle on NFS") << int(ESTALE) << QByteArray("nfs4") << true;
        QTest::newRow("EIO on sshfs") << int(EIO) << QByteArray("fuse.sshfs") << true;
        QTest::newRow("EIO on NFS") << int(EIO) << QByteArray("nfs") << true;
        QTest::newRow("EIO on SMB") << int(EIO) << QByteArray("cifs") << true;
        QTest::newRow("EIO on a local disk") << int(EIO) << QByteArray("ext4") << false;
        QTest::newRow("EIO on a USB disk through FUSE") << int(EIO) << QByteArray("fuseblk") << false;
        QTest::newRow("EIO, type unknown") << int(EIO) << QByteArray() << false;
        QTest::newRow("missing on sshfs") << int(ENOENT) << QByteArray("fuse.sshfs") << false;
        QTest::newRow("no permission on NFS") << int(EACCES) << QByteArray("nfs") << false;
        QTest::newRow("full disk on SMB") << int(ENOSPC) << QByteArray("cifs") << false;
    }
    void lostConnectionByErrorAndFileSystem()
    {
        QFETCH(int, errnum);
        QFETCH(QByteArray, fsType);
        QFETCH(bool, lost);
        QCOMPARE(lostConnection(errnum, fsType), lost);
    }

    // The words of a failed call in a folder of this machine's disk: the
    // network's errors name the folder whose server was lost and say what
    // to do, never a code; the disk's own keep their words.
    void wordsOfAFailureInAFolder_data()
    {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<QString>("write"); // describeDiskError's words; %1 the folder
        QTest::addColumn<QString>("read");  // describeReadError's
        const QString lost = QStringLiteral(
            "se ha perdido la conexión con el servidor de la carpeta de datos «%1»; compruebe la red, vuelva a "
            "montar la carpeta o reinicie el ordenador, y repita la operación cuando vuelva la conexión");
        QTest::newRow("not connected") << int(ENOTCONN) << lost << lost;
        QTest::newRow("connection reset") << int(ECONNRESET) << lost << lost;
        QTest::newRow("host unreachable") << int(EHOSTUNREACH) << lost << lost;
        QTest::newRow("stale handle") << int(ESTALE) << lost << lost;
        QTest::newRow("EIO on this disk") << int(EIO) << QStringLiteral("error de escritura en el disco (código 5)")
                                          << QStringLiteral("error de lectura del disco");
        QTest::newRow("missing") << int(ENOENT) << QStringLiteral("no existe la carpeta")
                                 << QStringLiteral("no existe");
        QTest::newRow("full disk") << int(ENOSPC) << QStringLiteral("el disco está lleno")
                                   << QStringLiteral("error de lectura (código %1)").arg(ENOSPC);
    }
    void wordsOfAFailureInAFolder()
    {
        QFETCH(int, errnum);
        QFETCH(QString, write);
        QFETCH(QString, read);
        TempWorkDir dir;
        const QString folder = dir.file(QStringLiteral("usuarios"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(describeDiskError(errnum, folder), write.contains(QLatin1String("%1")) ? write.arg(folder) : write);
        QCOMPARE(describeReadError(errnum, folder), read.contains(QLatin1String("%1")) ? read.arg(folder) : read);
    }

    // The file system of a path is found without asking it anything: links
    // on the way are followed, and a path whose end is not there (a share
    // that does not answer) lies on the file system of what holds it.
    void fileSystemOfAPath()
    {
        TempWorkDir dir;
        const QString link = dir.file(QStringLiteral("enlace"));
        QVERIFY(QFile::link(QStringLiteral("/proc/self"), link));
        QCOMPARE(fileSystemTypeOf(link), QByteArray("proc"));
        QCOMPARE(fileSystemTypeOf(link + QStringLiteral("/no/existe")), QByteArray("proc"));
        QCOMPARE(fileSystemTypeOf(QStringLiteral("/proc/../proc/self")), QByteArray("proc"));
        QVERIFY(fileSystemTypeOf(dir.path()) != QByteArray("proc"));
    }

    // The data folder renamed, replaced or removed at the moment a save
    // renames its new file into it, or a deletion moves the file aside:
    // the change is not reported done, the words say where it went, and
    // the folders hold what the words say.
    void folderAwayMidChange_data()
    {
        QTest::addColumn<bool>("removal");
        QTest::addColumn<int>("away");
        QTest::addColumn<QString>("words");     // %1 the data folder, %2 the folder moved away
        QTest::addColumn<QByteArray>("atOld");  // what usuarios.old/registro.dat holds afterwards
        QTest::addColumn<QByteArray>("atPath"); // what usuarios/registro.dat holds afterwards
        const QByteArray none("(none)");
        const QString check =
            QStringLiteral("(si alguien está restaurando una copia de seguridad, espere a que termine)");
        const QString removed = QStringLiteral("la carpeta de datos «%1» se ha borrado mientras se hacía el cambio");
        const QString inPlace = QStringLiteral(", y en su lugar hay ahora otra carpeta, sin este cambio");
        const QString checkPlace = QStringLiteral("; compruebe que la carpeta de datos está en su sitio ") + check;
        QTest::newRow("save, folder renamed")
            << false << int(Away::Renamed)
            << QStringLiteral(
                   "No se ha guardado el archivo registro.dat en la carpeta de datos «%1»: la carpeta se ha "
                   "cambiado de sitio mientras se guardaba; el archivo ha quedado en la carpeta movida "
                   "(ahora en «%2»), y en «%1» ya no hay ninguna carpeta. Compruebe qué carpeta es la buena ")
                   + check
                   + QStringLiteral(" y repita la operación: se guardará en la carpeta que haya entonces en «%1».")
            << kSaved << none;
        QTest::newRow("save, folder replaced")
            << false << int(Away::Replaced)
            << QStringLiteral("No se ha guardado el archivo registro.dat en la carpeta de datos «%1»: la carpeta se ha "
                              "cambiado de sitio y se ha puesto otra en su lugar mientras se guardaba; el archivo ha "
                              "quedado en la carpeta movida (ahora en «%2»), y la que hay ahora en «%1» no tiene este "
                              "cambio. Compruebe qué carpeta es la buena ")
                   + check
                   + QStringLiteral(" y repita la operación: se guardará en la carpeta que haya entonces en «%1».")
            << kSaved << kBackup;
        QTest::newRow("save, folder removed")
            << false << int(Away::Removed)
            << QStringLiteral("No se ha guardado el archivo registro.dat: ") + removed + checkPlace
                   + QStringLiteral(". No se ha cambiado nada; repita la operación.")
            << none << none;
        QTest::newRow("save, folder removed and another put in its place")
            << false << int(Away::RemovedAndReplaced)
            << QStringLiteral("No se ha guardado el archivo registro.dat: ") + removed + inPlace + checkPlace
                   + QStringLiteral(". No se ha cambiado nada; repita la operación.")
            << none << kBackup;
        QTest::newRow("deletion, folder renamed")
            << true << int(Away::Renamed)
            << QStringLiteral(
                   "No se ha borrado el archivo registro.dat de la carpeta de datos «%1»: la carpeta se ha "
                   "cambiado de sitio mientras se borraba; el archivo se ha borrado de la carpeta movida "
                   "(ahora en «%2»), y en «%1» ya no hay ninguna carpeta. Compruebe qué carpeta es la buena ")
                   + check
                   + QStringLiteral(" y repita la operación: se borrará de la carpeta que haya entonces en «%1».")
            << none << none;
        QTest::newRow("deletion, folder replaced")
            << true << int(Away::Replaced)
            << QStringLiteral("No se ha borrado el archivo registro.dat de la carpeta de datos «%1»: la carpeta se ha "
                              "cambiado de sitio y se ha puesto otra en su lugar mientras se borraba; el archivo se ha "
                              "borrado de la carpeta movida (ahora en «%2»), y la que hay ahora en «%1» puede tenerlo "
                              "todavía. Compruebe qué carpeta es la buena ")
                   + check
                   + QStringLiteral(" y repita la operación: se borrará de la carpeta que haya entonces en «%1».")
            << none << kBackup;
        QTest::newRow("deletion, folder removed")
            << true << int(Away::Removed)
            << QStringLiteral("No se ha borrado el archivo registro.dat: ") + removed + checkPlace
                   + QStringLiteral(". El archivo se ha ido con la carpeta borrada.")
            << none << none;
        QTest::newRow("deletion, folder removed and another put in its place")
            << true << int(Away::RemovedAndReplaced)
            << QStringLiteral("No se ha borrado el archivo registro.dat: ") + removed + inPlace + checkPlace
                   + QStringLiteral(". El archivo se ha ido con la carpeta borrada.")
            << none << kBackup;
    }
    void folderAwayMidChange()
    {
        QFETCH(bool, removal);
        QFETCH(int, away);
        QFETCH(QString, words);
        QFETCH(QByteArray, atOld);
        QFETCH(QByteArray, atPath);
        TempWorkDir dir;
        dir.write(QStringLiteral("usuarios/registro.dat"), kDay);
        const QString folder = dir.file(QStringLiteral("usuarios"));
        const QString moved = dir.file(QStringLiteral("usuarios.old"));
        // The last step before the change lands: the rename of a save, the
        // move aside of a deletion.
        const DiskStep last = removal ? DiskStep::Remove : DiskStep::Rename;
        int acted = 0;
        DiskSteps::setHook([&](DiskStep s) {
            if (s == last && acted++ == 0 && !takeAway(Away(away), dir.path()))
                qWarning("the folder could not be taken away");
            return true;
        });
        const auto noHook = qScopeGuard([] { DiskSteps::setHook({}); });
        QString error;
        const bool done =
            removal ? removeDataFile(kUsers, &error)
                    : copia_auxiliar(kUsers, {QStringLiteral("ADMINISTRADOR"), QStringLiteral("NUEVA")}, &error);
        QCOMPARE(acted, 1);
        QVERIFY2(!done, "the change was reported done");
        QCOMPARE(error, QString(words)
                            .replace(QLatin1String("%1"), QDir::toNativeSeparators(folder))
                            .replace(QLatin1String("%2"), QDir::toNativeSeparators(moved)));
        QCOMPARE(bytesOf(moved + QStringLiteral("/registro.dat")), atOld);
        QCOMPARE(bytesOf(folder + QStringLiteral("/registro.dat")), atPath);
        // Nothing of the change is left behind, in either folder.
        QCOMPARE(leftovers(moved), QStringList());
        QCOMPARE(leftovers(folder), QStringList());
    }

    // A rename whose answer was lost with the connection may have been
    // made or not: the save says it does not know, and that the file is
    // whole either way (here the rename was refused, so it holds what it
    // held).
    void renameWhoseAnswerWasLost_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("either");
        QTest::newRow("a file replaced") << QStringLiteral("registro.dat")
                                         << QStringLiteral("el archivo tiene entero su contenido anterior o el nuevo");
        QTest::newRow("a new file") << QStringLiteral("nuevo.dat")
                                    << QStringLiteral("el archivo no existe o tiene entero su contenido nuevo");
    }
    void renameWhoseAnswerWasLost()
    {
        QFETCH(QString, name);
        QFETCH(QString, either);
        TempWorkDir dir;
        dir.write(QStringLiteral("usuarios/registro.dat"), kDay);
        const QString folder = dir.file(QStringLiteral("usuarios"));
        const talvo::test::WorkerRun r = talvo::test::runWorker(
            talvo::test::workerPath(QStringLiteral("file_worker")),
            {"--rename-fails", QString::number(ENOTCONN), "replace", QStringLiteral("usuarios\\") + name, "A", "B"},
            dir.path());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(QString::fromUtf8(r.err).trimmed(),
                 QStringLiteral("No se sabe si se ha guardado el archivo %1: se ha perdido la conexión con el servidor "
                                "de la carpeta de datos «%2»; compruebe la red, vuelva a montar la carpeta o reinicie "
                                "el ordenador, y repita la operación cuando vuelva la conexión. En el servidor, %3.")
                     .arg(name, QDir::toNativeSeparators(folder), either));
        QCOMPARE(dir.read(QStringLiteral("usuarios/registro.dat")), kDay);
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("usuarios/nuevo.dat"))));
    }

    // A lab's seat reaches the data folder through a link in its program's
    // folder (usuarios -> /mnt/talvo/usuarios): the folder at that path is
    // the link's end, and a save and a deletion there are done.
    void folderThroughALinkIsInPlace()
    {
        TempWorkDir dir;
        dir.write(QStringLiteral("servidor/usuarios/registro.dat"), kDay);
        QVERIFY(QFile::link(dir.file(QStringLiteral("servidor/usuarios")), dir.file(QStringLiteral("usuarios"))));
        QString error;
        QVERIFY2(copia_auxiliar(kUsers, {QStringLiteral("ADMINISTRADOR"), QStringLiteral("NUEVA")}, &error),
                 qPrintable(error));
        QCOMPARE(dir.read(QStringLiteral("servidor/usuarios/registro.dat")), kSaved);
        QVERIFY2(removeDataFile(kUsers, &error), qPrintable(error));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("servidor/usuarios/registro.dat"))));
    }
};

QTEST_GUILESS_MAIN(TestShareWords)
#include "test_share_words.moc"
