// A child process for the printer tests: prints PAGES pages, each holding a
// picture of noise that compresses badly, to the PDF file FILE through the
// program's printer, under the faults its options ask for.
//   print_worker [faults] FILE PAGES
// Exit code 0 when the file was stored, 1 when the end of the document
// reported a failure (its message on standard error), 2 on a usage error.
#include "app/printer_output.h"
#include "tests/support/disk_faults.h"

#include <QApplication>
#include <QImage>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    talvo::test::installWorkerFaults(args);
    if (args.size() != 2)
        return 2;
    const QString file = args.at(0);
    const int pages = args.at(1).toInt();
    QRandomGenerator random(7);
    // A picture of its own on each page: one picture drawn again is stored once.
    auto noise = [&random] {
        QImage image(300, 300, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, random.generate() & 0xffffff);
        return image;
    };

    talvo::PrinterOutput printer(file);
    if (!printer.begin(QStringLiteral("TALVO"), 1)) {
        std::fprintf(stderr, "begin failed\n");
        return 1;
    }
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        printer.drawText(750, 750, QStringLiteral("Página %1").arg(p), QFont());
        printer.drawPicture(750, 1500, 4500, 4500, noise());
    }
    QString error;
    if (!printer.end(&error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
