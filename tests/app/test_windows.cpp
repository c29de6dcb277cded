#include "app/windows/widgets.h"
#include "app/windows/windows.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

using namespace talvo;

namespace {

// A window whose constructor plays the load procedure: it counts how often it
// runs, and how many windows are alive.
class CountingWindow : public QWidget {
    Q_OBJECT
public:
    CountingWindow()
    {
        ++loads;
        ++alive;
    }
    ~CountingWindow() override { --alive; }
    static int loads;
    static int alive;
};
int CountingWindow::loads = 0;
int CountingWindow::alive = 0;

void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The kinds of button a focus frame is drawn on.
enum class ButtonKind { Plain, Wrapping, Arrow };

QIcon arrow()
{
    QPixmap pm(22, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(Qt::darkBlue);
    p.drawPolygon(QPolygon(
        {QPoint(21, 5), QPoint(10, 5), QPoint(10, 1), QPoint(1, 8), QPoint(10, 15), QPoint(10, 11), QPoint(21, 11)}));
    return QIcon(pm);
}

// Pixels of a button's picture where two pictures of it differ clearly.
QList<QPoint> differing(const QImage &a, const QImage &b, int least = 48)
{
    QList<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())})
                >= least)
                out.append({x, y});
        }
    return out;
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    // The wait cursor shows over every window while a wait lasts, waits may
    // nest, and the cursor from before comes back however the wait ends.
    void waitCursorShowsWhileAWaitLasts()
    {
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            talvo::WaitCursor outer;
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QCOMPARE(talvo::WaitCursor::active(), 1);
            {
                talvo::WaitCursor inner;
                QCOMPARE(talvo::WaitCursor::active(), 2);
                inner.restore();
                QCOMPARE(talvo::WaitCursor::active(), 1);
                QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            } // a restored wait restores nothing more when it ends
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(talvo::WaitCursor::active(), 0);
    }

    void init()
    {
        CountingWindow::loads = 0;
        CountingWindow::alive = 0;
        windows().add("Form1", [] { return new CountingWindow; });
        windows().add("Form5", [] { return new CountingWindow; });
    }
    void cleanup()
    {
        windows().unloadAll();
        flushDeferredDeletes();
        QCOMPARE(CountingWindow::alive, 0);
    }

    void loadCreatesOnce()
    {
        QCOMPARE(windows().find("Form5"), nullptr);
        QWidget *first = windows().load("Form5");
        QVERIFY(first);
        QCOMPARE(windows().load("Form5"), first);
        QCOMPARE(windows().show("Form5"), first);
        QCOMPARE(windows().find("Form5"), first);
        QCOMPARE(windows().find<CountingWindow>("Form5"), first);
        QCOMPARE(CountingWindow::loads, 1);
    }

    void unloadDestroysAndNextLoadCreatesAnew()
    {
        QPointer<QWidget> first = windows().show("Form5");
        QVERIFY(first && first->isVisible());
        windows().unload("Form5");
        QCOMPARE(windows().find("Form5"), nullptr);
        QVERIFY(first->isHidden());
        flushDeferredDeletes();
        QVERIFY(first.isNull());
        QCOMPARE(CountingWindow::alive, 0);

        QWidget *second = windows().load("Form5");
        QVERIFY(second);
        QCOMPARE(CountingWindow::loads, 2); // the load procedure ran again
        QCOMPARE(CountingWindow::alive, 1);
        QVERIFY(second->isHidden()); // loading does not show
    }

    void unloadOfAWindowNotLoadedDoesNothing()
    {
        windows().unload("Form5");
        QTest::ignoreMessage(QtWarningMsg, "WindowRegistry: no window named \"Nada\" was added");
        windows().unload("Nada");
        QCOMPARE(CountingWindow::loads, 0);
    }

    void hideKeepsTheWindowLoaded()
    {
        QWidget *w = windows().show("Form5");
        windows().hide("Form5");
        QVERIFY(w->isHidden());
        QCOMPARE(windows().find("Form5"), w);
        QCOMPARE(windows().show("Form5"), w);
        QVERIFY(w->isVisible());
        QCOMPARE(CountingWindow::loads, 1);
    }

    void closeBoxUnloadsEveryWindowButTheMainOne()
    {
        QPointer<QWidget> secondary = windows().show("Form5");
        QPointer<QWidget> main = windows().show("Form1");
        QVERIFY(secondary->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!main->testAttribute(Qt::WA_DeleteOnClose));
        secondary->close();
        flushDeferredDeletes();
        QVERIFY(secondary.isNull());
        QCOMPARE(windows().find("Form5"), nullptr);
        QVERIFY(windows().load("Form5"));
        QCOMPARE(CountingWindow::loads, 3);
    }

    // An unknown name is a fault in the caller: every use gives no window and
    // says so.
    void unknownNamesGiveNothing()
    {
        const QRegularExpression unknown(QStringLiteral("no window named \"(Form9|form5)\""));
        for (int i = 0; i < 6; ++i)
            QTest::ignoreMessage(QtWarningMsg, unknown);
        QVERIFY(!windows().knows("Form9"));
        QCOMPARE(windows().load("Form9"), nullptr);
        QCOMPARE(windows().show("Form9"), nullptr);
        QCOMPARE(windows().find("Form9"), nullptr);
        windows().hide("Form9");
        windows().unload("Form9");
        QCOMPARE(windows().load("form5"), nullptr); // names are exact
        QCOMPARE(CountingWindow::loads, 0);
    }

    // A known name that is not loaded is no fault and gives no warning.
    void knownNamesNotLoadedAreQuiet()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QCOMPARE(windows().find("Form5"), nullptr);
        windows().hide("Form5");
        windows().unload("Form5");
    }

    void laterRegistrationReplacesTheWindow()
    {
        int doubles = 0;
        windows().add("Form5", [&doubles] {
            ++doubles;
            return new QWidget;
        });
        QWidget *w = windows().load("Form5");
        QVERIFY(w);
        QCOMPARE(doubles, 1);
        QCOMPARE(CountingWindow::loads, 0);
        QCOMPARE(windows().find<CountingWindow>("Form5"), nullptr);
    }

    void unloadAllDestroysAtOnce()
    {
        QPointer<QWidget> a = windows().load("Form1");
        QPointer<QWidget> b = windows().load("Form5");
        windows().unloadAll();
        QVERIFY(a.isNull());
        QVERIFY(b.isNull());
        QCOMPARE(windows().find("Form1"), nullptr);
    }

    // A container's children put in the order they are read: rows from the
    // top, a row being what stands beside its first child (a button a little
    // higher than the caption beside it is on its row), each row from the
    // left; the accessibility tree walks them so.
    void readingOrder()
    {
        QWidget page;
        struct Place {
            const char *name;
            QRect at;
        };
        // Made in a shuffled order; "Aceptar", left of the caption "pie",
        // stands a few pixels higher and reaches lower (its middle is below
        // the caption's); "Ayuda" is on the next row though it overlaps this
        // one's lower edge.
        const Place places[] = {{"Salir", {300, 100, 80, 30}},   {"Nombre", {10, 10, 60, 20}},
                                {"caja", {80, 10, 200, 20}},     {"Aceptar", {10, 96, 80, 30}},
                                {"Apellidos", {10, 50, 60, 20}}, {"pie", {100, 100, 100, 20}},
                                {"Ayuda", {10, 125, 40, 30}}};
        for (const Place &p : places) {
            auto *w = new QWidget(&page);
            w->setObjectName(QLatin1String(p.name));
            w->setGeometry(p.at);
        }
        QStringList expected{"Nombre", "caja", "Apellidos", "Aceptar", "pie", "Salir", "Ayuda"};
        QStringList returned, children;
        for (QWidget *w : putInReadingOrder(&page))
            returned.append(w->objectName());
        for (QObject *o : page.children())
            children.append(o->objectName());
        QCOMPARE(returned, expected);
        QCOMPARE(children, expected);
    }

    // Every push button of a window the registry loads takes Return and the
    // keypad's Enter as Space, but not with Ctrl held, nor while disabled.
    void loadedWindowsButtonsTakeReturn()
    {
        windows().add(QStringLiteral("FormReturn"), [] {
            auto *w = new QWidget;
            new QPushButton(QStringLiteral("Salir"), w);
            return w;
        });
        QWidget *w = windows().load(QStringLiteral("FormReturn"));
        QVERIFY(w);
        auto *b = w->findChild<QPushButton *>();
        QSignalSpy clicked(b, &QPushButton::clicked);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 2);
        // Ctrl+Return is the window's to use, if at all.
        QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 2);
        b->setEnabled(false);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(clicked.count(), 2);
        windows().unload(QStringLiteral("FormReturn"));
        flushDeferredDeletes();
    }

    // The focus frame never touches a button's caption, on the program's
    // tightest buttons too: between each of its lines and the caption (its
    // letters, or its arrow) at least one pixel stays clear. It is still a
    // frame in the focus color, as long as the button at the least.
    void focusFrameClearOfTheCaption_data()
    {
        QTest::addColumn<ButtonKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QSize>("size");
        // The editor's buttons: a caption eased down until it leaves 4 pixels
        // either side, the frame's own former place.
        QTest::newRow("Eliminar Término")
            << ButtonKind::Plain << "Eliminar Término" << msSansSerif(8.25, true) << QSize(105, 25);
        QTest::newRow("Modificar Término")
            << ButtonKind::Plain << "Modificar Término" << msSansSerif(8.25, true) << QSize(121, 25);
        QTest::newRow("¿Como se calcula?")
            << ButtonKind::Wrapping << "¿Como se calcula?" << msSansSerif() << QSize(57, 33);
        QTest::newRow("Salir de la Aplicación")
            << ButtonKind::Wrapping << "Salir de la Aplicación" << designFont("Arial", 12, true) << QSize(97, 41);
        QTest::newRow("ÍNDICE") << ButtonKind::Plain << "ÍNDICE " << designFont("Arial", 12, true) << QSize(81, 25);
        QTest::newRow("Términos") << ButtonKind::Plain << "Términos" << designFont("Arial", 12, true) << QSize(105, 25);
        QTest::newRow("Página Anterior") << ButtonKind::Arrow << "" << designFont("Arial", 12) << QSize(49, 25);
        QTest::newRow("Aceptar, roomy") << ButtonKind::Plain << "Aceptar" << msSansSerif() << QSize(100, 30);
    }
    void focusFrameClearOfTheCaption()
    {
        QFETCH(ButtonKind, kind);
        QFETCH(QString, caption);
        QFETCH(QFont, font);
        QFETCH(QSize, size);
        installFontSubstitutions();
        showButtonFocus();
        QWidget window;
        window.resize(size.width() + 40, size.height() + 20);
        QPushButton *b =
            kind == ButtonKind::Wrapping ? new WrapButton(caption, &window) : new QPushButton(caption, &window);
        b->setGeometry(QRect(QPoint(10, 10), size));
        b->setAutoDefault(true);
        if (kind == ButtonKind::Arrow)
            b->setIcon(arrow());
        auto fits = [&](const QFont &f) { return QFontMetrics(f).horizontalAdvance(caption) <= size.width() - 8; };
        b->setFont(kind == ButtonKind::Plain ? shrinkToFit(font, 6.0, 0.5, fits) : font);
        auto *other = new QPushButton(QStringLiteral("Otro"), &window);
        other->setGeometry(10 + size.width() + 5, 10, 20, 20);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        other->setFocus();
        const QImage plain = b->grab().toImage();
        b->setFocus();
        const QImage focused = b->grab().toImage();
        other->setFocus();
        QCOMPARE(b->grab().toImage(), plain);
        // The caption: where the button differs from itself without it.
        b->setText(QString());
        b->setIcon(QIcon());
        const QList<QPoint> ink = differing(plain, b->grab().toImage());
        QVERIFY2(!ink.isEmpty(), "no caption seen");
        if (const QString shots = qEnvironmentVariable("TALVO_SHOT_DIR"); !shots.isEmpty())
            QVERIFY(focused
                        .scaled(focused.size() * 6) // large enough to see each pixel
                        .save(shots + QStringLiteral("/focus_%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));

        // The frame: what the focus adds inside the button's edge, in the
        // focus color.
        QList<QPoint> frame;
        for (const QPoint &p : differing(focused, plain, 24)) {
            const QColor c = focused.pixelColor(p);
            if (p.x() >= 2 && p.y() >= 2 && p.x() < size.width() - 2 && p.y() < size.height() - 2
                && c.blue() - c.red() > 40)
                frame.append(p);
        }
        QVERIFY2(frame.size() >= size.width(), qPrintable(QStringLiteral("a frame of %1 pixels").arg(frame.size())));
        for (const QPoint &f : frame)
            for (const QPoint &c : ink)
                QVERIFY2(std::max(std::abs(f.x() - c.x()), std::abs(f.y() - c.y())) > 1,
                         qPrintable(QStringLiteral("the frame at (%1, %2) touches the caption at (%3, %4)")
                                        .arg(f.x())
                                        .arg(f.y())
                                        .arg(c.x())
                                        .arg(c.y())));
    }

    // A plain push button of a loaded window shows a frame in the focus
    // color while it has the focus, whether the window gave it or a key
    // did: not the slight tint of its edge alone.
    void loadedWindowsButtonsShowTheirFocus()
    {
        windows().add(QStringLiteral("FormFocus"), [] {
            auto *w = new QWidget;
            w->resize(240, 80);
            auto *a = new QPushButton(QStringLiteral("Aceptar"), w);
            a->setGeometry(10, 10, 100, 30);
            auto *b = new QPushButton(QStringLiteral("Salir"), w);
            b->setGeometry(120, 10, 100, 30);
            return w;
        });
        QWidget *w = windows().show(QStringLiteral("FormFocus"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QList<QPushButton *> buttons = w->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 2);
        // Pixels of the focus color (the highlight's blue) inside the edge.
        const auto framePixels = [](QWidget *button) {
            const QImage picture = button->grab().toImage();
            int n = 0;
            for (int y = 3; y < picture.height() - 3; ++y)
                for (int x = 3; x < picture.width() - 3; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    n += c.blue() - c.red() > 40;
                }
            return n;
        };
        buttons[1]->setFocus();
        QCOMPARE(framePixels(buttons[0]), 0);
        buttons[0]->setFocus(); // given by the window
        QVERIFY2(framePixels(buttons[0]) >= buttons[0]->width(), "no frame on a button given the focus");
        QTest::keyClick(w, Qt::Key_Tab); // moved by a key
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(buttons[1]));
        QVERIFY2(framePixels(buttons[1]) >= buttons[1]->width(), "no frame on a button reached by Tab");
        QCOMPARE(framePixels(buttons[0]), 0);
        windows().unload(QStringLiteral("FormFocus"));
        flushDeferredDeletes();
    }
};

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
