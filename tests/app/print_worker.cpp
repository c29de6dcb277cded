// A child process for the printer tests: starts as the program does, then
// prints PAGES pages, each holding a picture of noise that compresses badly,
// to the PDF file FILE through the printer the program installs, under the
// faults its options ask for.
//   print_worker [--fsize BYTES] [--no-files] [--peak-after N] [faults] FILE PAGES
// --fsize limits the size of the files the process may write (ulimit -f),
// and only that: what the limit does to the process is the program's own
// start-up's business. --no-files lets the process open no further file
// once printing starts. --peak-after N prints "peak N <kB>" after page N and
// "peak end <kB>" at the end, the process's peak resident memory (VmHWM).
// Exit code 0 when the file was stored, 1 when the output refused to begin
// or its end reported a failure (the message on standard error), 2 on a
// usage error.
#include "app/printing/page_output.h"
#include "program/program.h"
#include "tests/support/disk_faults.h"
#include "tests/support/test_doubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>

namespace {

long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Lets the process open no further file: the limit on open files brought
// down to the highest one open, and every free number below it taken.
void openNoMoreFiles()
{
    rlim_t n = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System))
        n = std::max<rlim_t>(n, entry.toULong() + 1);
    struct rlimit lim;
    lim.rlim_cur = lim.rlim_max = n;
    setrlimit(RLIMIT_NOFILE, &lim);
    while (::open("/dev/null", O_RDONLY) >= 0) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const long fsize = talvo::test::takeNumber(args, QStringLiteral("--fsize"));
    if (fsize >= 0) {
        struct rlimit lim;
        lim.rlim_cur = rlim_t(fsize);
        lim.rlim_max = rlim_t(fsize);
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    const bool noFiles = args.removeAll(QStringLiteral("--no-files")) > 0;
    const long peakAfter = talvo::test::takeNumber(args, QStringLiteral("--peak-after"));
    talvo::test::installWorkerFaults(args);
    if (args.size() != 2)
        return 2;
    const QString file = QDir::current().absoluteFilePath(args.at(0));
    const int pages = args.at(1).toInt();
    talvo::prepareProgram(QDir::currentPath(), std::make_shared<talvo::test::ScriptedDialogs>());

    QRandomGenerator random(7);
    // A picture of its own on each page: one picture drawn again is stored once.
    auto noise = [&random] {
        QImage image(300, 300, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, random.generate() & 0xffffff);
        return image;
    };

    talvo::PageOutput &printer = talvo::pageOutput();
    printer.setOutputFile(file);
    if (noFiles)
        openNoMoreFiles();
    if (!printer.begin(QStringLiteral("TALVO"), 1)) {
        std::fprintf(stderr, "begin failed\n");
        return 1;
    }
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        printer.drawText(750, 750, QStringLiteral("Página %1").arg(p), QFont());
        printer.drawPicture(750, 1500, 4500, 4500, noise());
        if (p + 1 == peakAfter)
            std::printf("peak %d %ld\n", p + 1, peakKb());
    }
    QString error;
    const bool stored = printer.end(&error);
    if (peakAfter >= 0)
        std::printf("peak end %ld\n", peakKb());
    if (!stored) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
