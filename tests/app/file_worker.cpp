// A child process for the file-layer tests: one rewrite, append, deletion or
// lock hold in its working directory, under the faults its options ask for.
//   file_worker [faults] replace NAME TEXT...
//   file_worker [faults] append NAME TEXT...
//   file_worker [faults] remove NAME
//   file_worker hold NAME      takes NAME's folder lock, prints "held", and keeps
//                              it until its standard input is closed
// Exit code 0 when the change was stored, 1 when it was refused (the
// reason on standard error), 2 on a usage error.
#include "app/storage/data_lock.h"
#include "app/storage/sequential_file.h"
#include "tests/support/disk_faults.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    talvo::test::installLockOptions(args);
    talvo::test::installWorkerFaults(args);
    if (args.size() < 2)
        return 2;
    const QString command = args.takeFirst();
    const QString name = args.takeFirst();
    QString error;
    bool ok = false;
    if (command == QLatin1String("replace")) {
        ok = talvo::copia_auxiliar(name, args, &error);
    } else if (command == QLatin1String("append")) {
        ok = talvo::appendTexts(name, args, &error);
    } else if (command == QLatin1String("remove")) {
        ok = talvo::removeDataFile(name, &error);
    } else if (command == QLatin1String("hold") && args.isEmpty()) {
        talvo::DataLock lock(name);
        ok = lock.acquire(&error);
        if (ok) {
            std::printf("held\n");
            std::fflush(stdout);
            while (std::fgetc(stdin) != EOF) {
            }
        }
    } else {
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return ok ? 0 : 1;
}
