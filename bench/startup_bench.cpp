// Start-up and page figures of the main window, measured in one process the
// way main() builds it: the time from the start of the process to the first
// paint of the main window's contents, then every page shown and painted in
// turn, and the resident memory after the pass. Then what users meet: the
// administrator logs in through the user window, pages change by the Right
// arrow key delivered as the platform delivers it, and every page is printed
// from the Archivo menu, the print dialog answered as a user would (by the
// scripted dialogs of the tests); with the peak memory of the process.
// Last, the peak memory of printing every page to a file, once and 30
// times, each in a child process of its own (the peak of a process only
// grows).
//   talvo_bench_startup [program folder]   (default: ../bin beside this program)
//   talvo_bench_startup --print-copies N FOLDER   (the child: prints, gives its peaks)
#include "app/pictures/fonts.h"
#include "app/basics/numeric.h"
#include "app/printing/page_output.h"
#include "app/printing/printer_output.h"
#include "program/program.h"
#include "app/dialogs/qt_dialogs.h"
#include "app/windows/windows.h"
#include "app/dialogs/launcher.h"
#include "app/windows/main_window_api.h"

#include "editor/editor_windows.h"
#include "greenhouse/controller/greenhouse_windows.h"
#include "greenhouse/outputs/outputs_stages.h"
#include "greenhouse/rule_views/rule_views_stages.h"
#include "main_window/form1.h"
#include "main_window/main_window_windows.h"
#include "students/form2.h"
#include "students/user_files.h"
#include "students/students_windows.h"
#include "tests/support/real_input.h"
#include "tests/support/test_doubles.h"
#include "traffic/form3.h"
#include "traffic/traffic_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

using talvo::main_window::Form1;
using talvo::students::Form2;
using talvo::traffic::Form3;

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

// A memory figure of /proc/self/status in kB: "VmRSS" the resident memory
// now, "VmHWM" its peak since the process started.
long statusKb(const QByteArray &field = "VmRSS")
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// User and system CPU time of this process so far, in seconds, read to the
// nanosecond: /proc's clock ticks (10 ms) would swallow spans such as a
// simulated minute of the traffic window, which costs about as much.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs the event loop for `ms` and gives the share of one core this process
// used meanwhile, in percent (the shares compared differ by tenths of a per
// cent).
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

// The print dialog's answer: every page, to the PDF file `file`.
talvo::PrintRequest everyPageTo(const QString &file)
{
    talvo::PrintRequest r(true, 0, talvo::main_window::impresion::kPaginas - 1, 1);
    r.outputFile = file;
    return r;
}

bool failed(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    return false;
}

int stop(const char *what)
{
    failed(what);
    return 1;
}

// Logs `user` in as the user does: the main window's button that opens the
// user window, his name in its list, his password typed into its box, and
// "Iniciar Sesión"; every click goes to the widget really under the pointer.
bool logInThroughUserWindow(Form1 *form, const QString &user, const QString &password)
{
    using namespace talvo::test;
    form->ir_a_pagina(0);
    if (clickOn(form->Command1(2)) != form->Command1(2))
        return failed("the main window's user button did not take the click");
    auto *f2 = talvo::windows().find<Form2>(talvo::window::Form2);
    if (!f2 || !QTest::qWaitForWindowExposed(f2))
        return failed("the user window did not open");
    const auto found = f2->List1->findItems(user, Qt::MatchExactly);
    if (found.size() != 1)
        return failed("the user is not in the user window's list");
    QWidget *viewport = f2->List1->viewport();
    clickAt(viewport, f2->List1->visualItemRect(found[0]).center());
    typeInto(f2->Text2, password);
    clickOn(f2->Command3[0]);
    if (!QTest::qWaitFor([&] { return !f2->Frame3->isHidden(); }, 20000))
        return failed("the password was refused (give the administrator's password as the second argument)");
    clickOn(f2->Command4[0]); // "Iniciar Sesión"
    if (!QTest::qWaitFor([&] { return !talvo::windows().find(talvo::window::Form2) && form->isVisible(); }, 5000)
        || !QTest::qWaitForWindowExposed(form))
        return failed("the main window did not come back after the log-in");
    return form->usuario() == user || failed("the log-in did not take");
}

// Presses and releases `key` on the window that has the keyboard focus, through
// the platform's queue of window events, as a key of the keyboard arrives; the
// event loop then does what follows, painting included.
void pressKey(Form1 *form, Qt::Key key)
{
    QWindow *focus = QGuiApplication::focusWindow();
    QTest::keyClick(focus ? focus : form->windowHandle(), key);
    QCoreApplication::processEvents();
}

// Chooses `item` of the main window's menu `menu` with two clicks, as the
// user does; false when a click went elsewhere.
bool chooseFromMenu(Form1 *form, const QString &menu, const QString &item)
{
    using namespace talvo::test;
    QMenuBar *bar = form->menuBar();
    if (clickAt(bar, bar->actionGeometry(form->menuItem(menu)).center()) != bar)
        return failed("the menu bar did not take the click");
    auto *opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!opened)
        return failed("the menu did not open");
    if (!opened->actionGeometry(form->menuItem(item)).isValid() || !form->menuItem(item)->isEnabled())
        return failed("the menu item is not there to choose");
    return clickAt(opened, opened->actionGeometry(form->menuItem(item)).center()) == opened
           || failed("the menu item did not take the click");
}

// The traffic window against the floor under any animation of widgets on this
// machine: a bare window of the same size moving one car-sized picture every
// 35 ms. The two take turns in one process, each measured while the other is
// stopped, several rounds, so that both see the same load of the machine;
// the traffic window runs with cars on every road, once on its first page and
// once on its simulation page, the one users watch.
bool trafficFigures(QEventLoop &loop)
{
    double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    QPointer<Form3> trafico = qobject_cast<Form3 *>(talvo::windows().show(talvo::window::Form3));
    if (!trafico)
        return false;
    trafico->repaint();
    std::printf("traffic window opened and painted: %.1f ms (%.1f ms of CPU)\n", double(t.nsecsElapsed()) * 1e-6,
                (cpuSeconds() - cpu0) * 1e3);
    const auto settle = [&](int ms) {
        QTimer::singleShot(ms, &loop, &QEventLoop::quit); // whatever a show or a switch leaves queued
        loop.exec();
    };
    settle(500);
    if (!trafico)
        return false;
    trafico->HScroll1()->setValue(8);
    trafico->HScroll2()->setValue(6);

    QWidget bare;
    bare.resize(trafico->size());
    QLabel picture(&bare);
    QPixmap car(38, 47);
    car.fill(Qt::blue);
    picture.setPixmap(car);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] { picture.move((++ticks * 3) % 600, 100); });

    // The first minute fills the roads; the figures start after it.
    trafico->Command3_Click();
    settle(10000);
    trafico->Command3_Click();

    // How often each of the window's timers fires on the simulation page:
    // what wakes the program besides the painting.
    const QList<QTimer *> timers = trafico->findChildren<QTimer *>();
    std::vector<long> firings(size_t(timers.size()), 0);
    bool counting = false;
    double countedSeconds = 0;
    for (qsizetype i = 0; i < timers.size(); ++i)
        QObject::connect(timers[i], &QTimer::timeout, [&firings, &counting, i] {
            if (counting)
                ++firings[size_t(i)];
        });

    const int rounds = 5, ms = 6000;
    // bare, first page, simulation page, simulation page with painting off
    std::vector<double> shares[4];
    const char *names[4] = {"bare window moving one picture", "traffic window on its first page",
                            "traffic window on its simulation page",
                            "traffic window on its simulation page, painting off"};
    for (int r = 0; r < rounds; ++r) {
        for (int which = 0; which < 4; ++which) {
            if (!trafico)
                return false;
            if (which == 0) {
                trafico->hide();
                bare.show();
                tick.start(35);
            } else {
                bare.hide();
                trafico->TabStrip(1)->setCurrentIndex(which == 1 ? 0 : 4);
                trafico->show();
                // The same work with nothing painted: the window keeps every
                // timer and model step, its widgets draw nothing.
                trafico->setUpdatesEnabled(which != 3);
                trafico->Command3_Click();
            }
            settle(500);
            counting = which == 2;
            QElapsedTimer span;
            span.start();
            shares[which].push_back(coreShareWhileRunning(loop, ms));
            if (counting)
                countedSeconds += double(span.nsecsElapsed()) * 1e-9;
            counting = false;
            if (which == 0) {
                tick.stop();
            } else {
                trafico->Command3_Click();
                trafico->setUpdatesEnabled(true);
            }
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (int which = 0; which < 4; ++which) {
        std::printf("%s: %.2f %% of a core (median of %d runs of %d s:", names[which], median(shares[which]), rounds,
                    ms / 1000);
        for (double v : shares[which])
            std::printf(" %.2f", v);
        std::printf(")\n");
    }
    for (int which = 1; which < 4; ++which)
        std::printf("%s costs %.2f times the bare window\n", names[which], median(shares[which]) / median(shares[0]));
    long allFirings = 0;
    std::printf("timers of the traffic window on its simulation page, firings a second:");
    for (qsizetype i = 0; i < timers.size(); ++i) {
        allFirings += firings[size_t(i)];
        std::printf(" %.2f (every %d ms)", double(firings[size_t(i)]) / countedSeconds, timers[i]->interval());
    }
    std::printf("; all together %.1f\n", double(allFirings) / countedSeconds);

    // The same, free of the machine's noise: the simulation goes on on the
    // window's own clock, a simulated minute in animation steps of 35 ms, and
    // the window paints what changed after each step, as the event loop would.
    if (!trafico)
        return false;
    trafico->Command3_Click(); // running again, on the simulation page
    const int steps = 60000 / 35;
    cpu0 = cpuSeconds();
    t.restart();
    for (int i = 0; i < steps; ++i) {
        trafico->avanza_reloj_virtual(35);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    std::printf("traffic window on its simulation page, a simulated minute in %d steps: %.1f ms (%.1f ms of CPU), "
                "%.1f us per step\n",
                steps, double(t.nsecsElapsed()) * 1e-6, (cpuSeconds() - cpu0) * 1e3,
                double(t.nsecsElapsed()) * 1e-3 / steps);
    return true;
}

// The child of printFigures(): starts as the program does, shows the main
// window, prints every page `copies` times to a PDF file, and prints
// "before <kB> after <kB> bytes <n> seconds <s>": its peak memory before and after.
int printCopiesChild(const QString &folder, int copies)
{
    auto dialogs = std::make_shared<talvo::test::ScriptedDialogs>();
    talvo::prepareProgram(QDir(folder).absolutePath(), dialogs);
    auto *form = qobject_cast<Form1 *>(talvo::windows().show(talvo::window::Form1));
    if (!form)
        return 1;
    form->ir_a_pagina(1);
    QCoreApplication::processEvents();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("copias.pdf"));
    talvo::PrintRequest r = everyPageTo(pdf);
    r.copies = copies;
    dialogs->answerPrint(r);
    const long before = statusKb("VmHWM");
    const double cpu0 = cpuSeconds();
    form->menuimprimir_Click();
    const long after = statusKb("VmHWM");
    if (dialogs->pending() != 0 || dialogs->boxes().size() != 1)
        return stop("printing did not run as a user's would");
    std::printf("before %ld after %ld bytes %lld seconds %.2f\n", before, after, QFileInfo(pdf).size(),
                cpuSeconds() - cpu0);
    return 0;
}

// Peak memory of printing every page to a file, 1 and 30 copies.
bool printFigures(const QString &folder)
{
    long peak[2] = {0, 0};
    const int copies[2] = {1, 30};
    for (int i = 0; i < 2; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--print-copies"), QString::number(copies[i]), folder});
        if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0)
            return failed("the printing child failed");
        const QList<QByteArray> w = child.readAllStandardOutput().trimmed().split(' ');
        if (w.size() != 8)
            return failed("the printing child gave no figures");
        peak[i] = w[3].toLong();
        std::printf("all 151 pages x %d to a PDF file: peak memory %.1f MB (%.1f MB before printing), %.1f MB "
                    "of PDF, %s s of CPU\n",
                    copies[i], peak[i] / 1024.0, w[1].toLong() / 1024.0, w[5].toDouble() / 1048576.0, w[7].constData());
    }
    std::printf("30 copies against 1: %+.1f MB of peak memory\n", (peak[1] - peak[0]) / 1024.0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--print-copies")
        return printCopiesChild(QString::fromLocal8Bit(argv[3]), QByteArray(argv[2]).toInt());
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString password = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("ZADEH1965");
    FirstPaint first;
    app.installEventFilter(&first);
    auto dialogs = std::make_shared<talvo::test::ScriptedDialogs>();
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
    const double passesCpu0 = cpuSeconds();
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
                "%d passes over 151 pages, %.1f widgets painted per page; %.2f ms of CPU per page)\n",
                double(elapsed) * 1e-6 / pages, double(building) * 1e-6 / pages,
                double(elapsed - building) * 1e-6 / pages, passes, painted.paints / pages,
                (cpuSeconds() - passesCpu0) * 1e3 / pages);
    std::printf("resident memory after the passes: %.1f MB (peak %.1f MB)\n", statusKb() / 1024.0,
                statusKb("VmHWM") / 1024.0);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("paginas.pdf"));
    dialogs->answerPrint(everyPageTo(pdf));
    t.restart();
    form->menuimprimir_Click();
    std::printf("all 151 pages printed to a PDF file: %.2f s (%lld bytes)\n", double(t.nsecsElapsed()) * 1e-9,
                QFileInfo(pdf).size());
    if (dialogs->pending() != 0)
        return stop("printing did not ask the print dialog");

    // What users meet. The administrator logs in; checking his password is
    // what makes the peak of the program's memory.
    if (!logInThroughUserWindow(form, talvo::students::kAdministrador, password))
        return 1;
    std::printf("memory after an administrator's log-in: %.1f MB resident, peak %.1f MB\n", statusKb() / 1024.0,
                statusKb("VmHWM") / 1024.0);

    // Every page in turn by the Right arrow key, from the cover reached by
    // the 0 key.
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form, 2000))
        std::fprintf(stderr, "the main window did not become active; keys go to it all the same\n");
    const auto boxesBefore = dialogs->boxes().size();
    double keyCpu = 0;
    qint64 keyWall = 0;
    painted.paints = 0;
    app.installEventFilter(&painted);
    for (int p = 0; p < passes; ++p) {
        pressKey(form, Qt::Key_0);
        if (form->pagina() != 0)
            return stop("the 0 key did not lead to the cover");
        const double keysCpu0 = cpuSeconds();
        t.restart();
        for (int n = 1; n < 151; ++n) {
            pressKey(form, Qt::Key_Right);
            if (form->pagina() != n)
                return stop("a Right arrow key did not turn the page");
        }
        keyWall += t.nsecsElapsed();
        keyCpu += cpuSeconds() - keysCpu0;
    }
    app.removeEventFilter(&painted);
    if (dialogs->boxes().size() != boxesBefore)
        return stop("a message box came up while the pages were turned");
    const double keyPages = passes * 150;
    std::printf("page change by the Right arrow key: %.2f ms per page, %.2f ms of CPU (%d passes over 150 "
                "changes, %.1f widgets painted per page)\n",
                double(keyWall) * 1e-6 / keyPages, keyCpu * 1e3 / keyPages, passes, painted.paints / keyPages);

    // Every page printed from Archivo > Imprimir.
    const QString pdfMenu = dir.filePath(QStringLiteral("paginas_menu.pdf"));
    dialogs->answerPrint(everyPageTo(pdfMenu));
    const double printCpu0 = cpuSeconds();
    t.restart();
    if (!chooseFromMenu(form, QStringLiteral("menuarchivo"), QStringLiteral("menuimprimir")))
        return 1;
    const double printCpu = cpuSeconds() - printCpu0;
    const qint64 printWall = t.nsecsElapsed();
    if (dialogs->pending() != 0 || dialogs->last().kind != talvo::test::ScriptedDialogs::Kind::Print)
        return stop("Archivo > Imprimir did not open the print dialog");
    std::printf("all 151 pages printed from Archivo > Imprimir through the print dialog: %.2f s, %.2f s of CPU "
                "(%lld bytes); peak memory %.1f MB\n",
                double(printWall) * 1e-9, printCpu, QFileInfo(pdfMenu).size(), statusKb("VmHWM") / 1024.0);

    if (!trafficFigures(loop))
        return 1;
    if (!printFigures(QDir(folder).absolutePath()))
        return 1;
    return 0;
}
