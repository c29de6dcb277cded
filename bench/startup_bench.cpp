// Start-up and page figures of the main window, measured in one process the
// way main() builds it: the time from the start of the process to the first
// paint of the main window's contents, then every page shown and painted in
// turn, and the resident memory after the pass.
//   talvo_bench_startup [program folder]   (default: ../bin beside this program)
#include "app/fonts.h"
#include "app/numeric.h"
#include "app/page_output.h"
#include "app/printer_output.h"
#include "program/program.h"
#include "app/qt_dialogs.h"
#include "app/startup.h"
#include "app/windows.h"
#include "app/launcher.h"
#include "app/main_window_api.h"

#include "editor/editor_windows.h"
#include "greenhouse/controller/greenhouse_windows.h"
#include "greenhouse/outputs/outputs_stages.h"
#include "greenhouse/rule_views/rule_views_stages.h"
#include "main_window/form1.h"
#include "main_window/main_window_windows.h"
#include "students/students_windows.h"
#include "traffic/form3.h"
#include "traffic/traffic_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// The fields of /proc/self/stat after the program's name, the first being
// the state (field 3 of the kernel's list); empty when it cannot be read.
QList<QByteArray> statFields()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray s = f.readAll();
    return s.mid(s.lastIndexOf(')') + 2).split(' ');
}

// Seconds since the process was started, from the kernel's own record.
double processAgeSeconds()
{
    const QList<QByteArray> fields = statFields();
    if (fields.isEmpty())
        return -1;
    const double start = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + now.tv_nsec * 1e-9 - start;
}

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// User and system CPU time of this process so far, in seconds.
double cpuSeconds()
{
    const QList<QByteArray> fields = statFields();
    if (fields.isEmpty())
        return -1;
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Runs the event loop for `ms` and gives the share of one core this process
// used meanwhile, in percent.
double coreShareWhileRunning(QEventLoop &loop, int ms)
{
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuSeconds() - cpu0) / (double(t.nsecsElapsed()) * 1e-9);
}

// Notes the first paint of any widget inside the main window.
class FirstPaint : public QObject {
public:
    QEventLoop *loop = nullptr;
    bool painted = false;
    double atSeconds = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!painted && e->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && w != w->window() && qobject_cast<Form1 *>(w->window())) {
                painted = true;
                atSeconds = processAgeSeconds();
                QTimer::singleShot(0, loop, &QEventLoop::quit);
            }
        }
        return false;
    }
};

// Counts paint events, to show that what is timed was painted.
class PaintCounter : public QObject {
public:
    long paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// The print dialog answered with every page to a PDF file.
class PrintToFile : public talvo::QtDialogs {
public:
    QString file;
    std::optional<talvo::PrintRequest> print(int, int, const talvo::PrintRequest &initial) override
    {
        talvo::PrintRequest r = initial;
        r.allPages = true;
        r.outputFile = file;
        return r;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    FirstPaint first;
    app.installEventFilter(&first);
    auto dialogs = std::make_shared<PrintToFile>();
    talvo::prepareProgram(QDir(folder).absolutePath(), dialogs);
    talvo::windows().show(talvo::window::Form1);
    // A local loop: quitting the application would close every window first.
    QEventLoop loop;
    first.loop = &loop;
    loop.exec();
    app.removeEventFilter(&first);
    std::printf("first paint of the cover: %.1f ms after the process started\n", first.atSeconds * 1e3);

    auto *form = qobject_cast<Form1 *>(talvo::mainWindow() ? dynamic_cast<QWidget *>(talvo::mainWindow()) : nullptr);
    if (!form)
        return 1;
    if (!form->isVisible())
        return 1; // a hidden window would not paint
    const int passes = 3;
    QElapsedTimer t, part;
    qint64 building = 0;
    PaintCounter painted;
    app.installEventFilter(&painted);
    t.start();
    for (int p = 0; p < passes; ++p)
        for (int n = 0; n < 151; ++n) {
            part.start();
            form->ir_a_pagina(n);
            building += part.nsecsElapsed();
            // What the change made dirty is painted, as the event loop would.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }
    const qint64 elapsed = t.nsecsElapsed();
    app.removeEventFilter(&painted);
    const double pages = passes * 151;
    std::printf("page change with painting: %.2f ms per page (%.2f ms building, %.2f ms painting; "
                "%d passes over 151 pages, %.1f widgets painted per page)\n",
                double(elapsed) * 1e-6 / pages, double(building) * 1e-6 / pages,
                double(elapsed - building) * 1e-6 / pages, passes, painted.paints / pages);
    std::printf("resident memory after the passes: %.1f MB\n", residentKb() / 1024.0);

    QTemporaryDir dir;
    dialogs->file = dir.filePath(QStringLiteral("paginas.pdf"));
    t.restart();
    form->menuimprimir_Click();
    std::printf("all 151 pages printed to a PDF file: %.2f s (%lld bytes)\n", double(t.nsecsElapsed()) * 1e-9,
                QFileInfo(dialogs->file).size());

    // The traffic window: opened and painted first, then running its
    // simulation with cars arriving on both roads, left alone for ten seconds.
    double cpu0 = cpuSeconds();
    t.restart();
    QPointer<Form3> trafico = qobject_cast<Form3 *>(talvo::windows().show(talvo::window::Form3));
    if (!trafico)
        return 1;
    trafico->repaint();
    std::printf("traffic window opened and painted: %.1f ms (%.1f ms of CPU)\n", double(t.nsecsElapsed()) * 1e-6,
                (cpuSeconds() - cpu0) * 1e3);
    QTimer::singleShot(500, &loop, &QEventLoop::quit); // whatever the first show leaves queued
    loop.exec();
    if (!trafico)
        return 1;
    trafico->HScroll1()->setValue(8);
    trafico->HScroll2()->setValue(6);
    trafico->Command3_Click();
    std::printf("traffic window running: %.2f %% of a core over 10 s\n", coreShareWhileRunning(loop, 10000));

    // The same, free of the machine's noise: the simulation goes on on the
    // window's own clock, a simulated minute in animation steps of 35 ms, and
    // the window paints what changed after each step, as the event loop would.
    const int steps = 60000 / 35;
    cpu0 = cpuSeconds();
    t.restart();
    for (int i = 0; i < steps; ++i) {
        trafico->avanza_reloj_virtual(35);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    std::printf("traffic window, a simulated minute in %d steps: %.1f ms (%.1f ms of CPU), %.1f us per step\n", steps,
                double(t.nsecsElapsed()) * 1e-6, (cpuSeconds() - cpu0) * 1e3, double(t.nsecsElapsed()) * 1e-3 / steps);

    // The floor under any animation of widgets on this machine: a bare window
    // of the same size moving one car-sized picture every 35 ms, measured the
    // same way. The traffic window cannot cost less than this.
    trafico->hide();
    QWidget bare;
    bare.resize(trafico->size());
    QLabel picture(&bare);
    QPixmap car(38, 47);
    car.fill(Qt::blue);
    picture.setPixmap(car);
    bare.show();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] { picture.move((++ticks * 3) % 600, 100); });
    tick.start(35);
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("a bare window moving one picture every 35 ms: %.2f %% of a core over 10 s\n",
                coreShareWhileRunning(loop, 10000));
    return 0;
}
