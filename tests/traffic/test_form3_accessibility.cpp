// The traffic window as a screen reader and a keyboard user meet it: each
// box and bar of the simulation page is named by its own captions, each bar
// is reached by Tab, moved by the arrows and heard as its box shows it;
// every page's tree names every control and picture and lists it in the
// order it stands on screen, which Tab follows; Ctrl+Tab switches the pages,
// the focus on a tab strip shows clear of its caption, and Escape leaves.
#include "app/windows/window_names.h"
#include "traffic/form3.h"
#include "traffic/traffic_windows.h"

#include "app/pictures/fonts.h"
#include "app/windows/windows.h"
#include "tests/support/accessibility_walk.h"
#include "tests/support/real_input.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace talvo::traffic;

namespace {

class MainStub : public QWidget {
public:
    MainStub() : QWidget(nullptr, Qt::Window) {}
};

// The window shown, active, on page `page` (0 to 4) chosen by a click on
// its tab; its Qt timers held, so that no car moves while a test looks.
Form3 *openOn(int page)
{
    auto *f = qobject_cast<Form3 *>(talvo::windows().show(talvo::window::Form3));
    if (!f || !QTest::qWaitForWindowActive(f))
        return nullptr;
    for (int i = 1; i <= 6; ++i)
        f->Timer(i)->blockSignals(true);
    if (page > 0 && talvo::test::clickTab(f->TabStrip(1), page) != f->TabStrip(1))
        return nullptr;
    return f;
}

// Tab pressed on whatever has the focus until `target` has it; false when
// a whole round of the window never reaches it.
bool tabTo(QWidget *target)
{
    for (int n = 0; n < 100 && QApplication::focusWidget() != target; ++n) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

QColor highlight(const QWidget *w)
{
    return w->palette().color(QPalette::Active, QPalette::Highlight);
}

// The page (0 to 4) the window shows.
int shownPage(Form3 *f)
{
    int shown = -1;
    for (int i = 1; i <= 5; ++i)
        if (!f->Frame1(i)->isHidden())
            shown = shown < 0 ? i - 1 : -2;
    return shown;
}

} // namespace

class TestForm3Accessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        talvo::installFontSubstitutions();
        QLocale::setDefault(QLocale::c());
        talvo::windows().add(talvo::window::Form1, [] { return new MainStub; });
        registerTrafficWindows();
    }
    void cleanup()
    {
        talvo::windows().unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The simulation page as a reader walks it: each box and bar named by
    // the captions it stands under and beside, never by its group's, in the
    // order they stand on screen; each box heard as it shows its value.
    void simulationFieldsNamedByTheirCaptions()
    {
        Form3 *f = openOn(4);
        QVERIFY(f);
        QStringList fields;
        for (const auto &n : talvo::test::walkTree(f)) {
            if (n.role == QAccessible::Slider || n.role == QAccessible::EditableText)
                fields.append(n.name);
            if (n.role == QAccessible::EditableText) {
                auto *box = qobject_cast<QLineEdit *>(n.iface->object());
                QVERIFY(box && n.iface->textInterface());
                QCOMPARE(n.iface->textInterface()->text(0, n.iface->textInterface()->characterCount()), box->text());
            }
        }
        const QStringList expected = {"RITMO DE LLEGADA: CALLE HORIZONTAL",
                                      "RITMO DE LLEGADA: CALLE HORIZONTAL",
                                      "RITMO DE LLEGADA: CALLE VERTICAL",
                                      "RITMO DE LLEGADA: CALLE VERTICAL",
                                      "COLA DEL CICLO ANTERIOR: CALLE HORIZONTAL",
                                      "COLA DEL CICLO ANTERIOR: CALLE VERTICAL",
                                      "P C S",
                                      "P C S",
                                      "TV: SC 1",
                                      "TV: SC 2",
                                      "TV: SNC 1",
                                      "TV: SNC 2",
                                      "TMC: SC 1",
                                      "MCC: SC 1",
                                      "CNP: SC 1",
                                      "TMC: SC 2",
                                      "MCC: SC 2",
                                      "CNP: SC 2",
                                      "TIEMPO DE SIMULACIÓN",
                                      "TMC: SNC 1",
                                      "MCC: SNC 1",
                                      "CNP: SNC 1",
                                      "TMC: SNC 2",
                                      "MCC: SNC 2",
                                      "CNP: SNC 2"};
        QCOMPARE(fields, expected);
        // The help of each column is told after its boxes' names.
        QCOMPARE(QAccessible::queryAccessibleInterface(f->textotv(2))->text(QAccessible::Description),
                 QStringLiteral("Estas casillas expresan el tiempo durante el que el semaforo permanece en verde en "
                                "el ciclo actual: Tiempo Verde"));
    }

    // Each bar is reached by Tab, and the arrows move it the way they point;
    // its box shows the new value, and the reader hears the bar at it.
    void barsByTheKeys_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("afterRight");
        QTest::addColumn<QString>("back");
        QTest::newRow("horizontal street's rate") << 1 << "0"
                                                  << "1"
                                                  << "0";
        QTest::newRow("vertical street's rate") << 2 << "0"
                                                << "1"
                                                << "0";
        // The priority's box opens on "Muy poca", the word the design gives
        // it, and shows the word of the bar's value once the bar moves.
        QTest::newRow("queue priority") << 3 << "Muy poca"
                                        << "Poca"
                                        << "Ninguna";
    }
    void barsByTheKeys()
    {
        QFETCH(int, bar);
        QFETCH(QString, start);
        QFETCH(QString, afterRight);
        QFETCH(QString, back);
        Form3 *f = openOn(4);
        QVERIFY(f);
        QScrollBar *b = bar == 1 ? f->HScroll1() : bar == 2 ? f->HScroll2() : f->HScroll3();
        QLineEdit *box = bar == 1 ? f->textritmoh() : bar == 2 ? f->textritmov() : f->textopcs();
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(b);
        QCOMPARE(heard->role(), QAccessible::Slider);
        QCOMPARE(box->text(), start);
        QCOMPARE(heard->text(QAccessible::Value), start);
        const QImage unfocused = b->grab().toImage();
        QVERIFY(tabTo(b));
        QVERIFY2(talvo::test::focusFramePixels(unfocused, b->grab().toImage(), highlight(b)) >= b->width(),
                 "a focused bar looks like an unfocused one");
        QTest::keyClick(b, Qt::Key_Right);
        QCOMPARE(b->value(), 1);
        QCOMPARE(box->text(), afterRight);
        QCOMPARE(heard->text(QAccessible::Value), afterRight);
        QCOMPARE(heard->valueInterface()->currentValue().toInt(), 1);
        QTest::keyClick(b, Qt::Key_Left);
        QCOMPARE(b->value(), 0);
        QCOMPARE(box->text(), back);
        QCOMPARE(heard->text(QAccessible::Value), back);
        const auto set = heard->relations(QAccessible::Controlled);
        QVERIFY(!set.isEmpty());
        QCOMPARE(set.first().first->object(), static_cast<QObject *>(box));
    }

    // Every page and sub-page as a reader walks it: every control and
    // picture named, every group by its caption, nothing outside the
    // window, every container's children in the order they stand on
    // screen; and Tab takes the focus through them in that order.
    void everyPageInScreenOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("strip"); // the page's own tab strip, 0 for none
        QTest::addColumn<int>("subPage");
        QTest::newRow("Introducción") << 0 << 0 << 0;
        QTest::newRow("Controlador Difuso de Tráfico") << 1 << 0 << 0;
        QTest::newRow("Variables de Entrada") << 2 << 2 << 0;
        QTest::newRow("Conjuntos de Reglas") << 2 << 2 << 1;
        QTest::newRow("Variables de salida") << 2 << 2 << 2;
        QTest::newRow("Especificaciones, Entradas") << 3 << 4 << 0;
        QTest::newRow("Especificaciones, FLC") << 3 << 4 << 2;
        QTest::newRow("Especificaciones, Resultados") << 3 << 4 << 4;
        QTest::newRow("Simulación") << 4 << 0 << 0;
    }
    void everyPageInScreenOrder()
    {
        QFETCH(int, page);
        QFETCH(int, strip);
        QFETCH(int, subPage);
        Form3 *f = openOn(page);
        QVERIFY(f);
        if (strip)
            QCOMPARE(talvo::test::clickTab(f->TabStrip(strip), subPage), static_cast<QWidget *>(f->TabStrip(strip)));
        QCOMPARE(talvo::test::unnamedControls(f), QStringList());
        QCOMPARE(talvo::test::outsideTheWindow(f), QStringList());
        QCOMPARE(talvo::test::outOfReadingOrder(f), QStringList());
        const QList<QWidget *> stops = talvo::test::tabStops(f);
        QVERIFY(stops.contains(f->Command4()));
        QCOMPARE(talvo::test::tabRound(stops), stops + QList<QWidget *>{stops.first()});
    }

    // Ctrl+Tab goes on to the next page and Ctrl+Shift+Tab back, round from
    // either end, from wherever the focus is.
    void controlTabSwitchesPages()
    {
        Form3 *f = openOn(0);
        QVERIFY(f);
        f->Command4()->setFocus(Qt::TabFocusReason);
        for (int expected : {1, 2, 3, 4, 0}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(f->TabStrip(1)->currentIndex(), expected);
            QCOMPARE(shownPage(f), expected);
        }
        for (int expected : {4, 3}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(shownPage(f), expected);
        }
        // From a bar of the simulation page too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(tabTo(f->HScroll2()));
        QTest::keyClick(f->HScroll2(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(shownPage(f), 0);
    }

    // The focus on a tab strip shows in a frame in the focus color, clear of
    // the tab's caption, on the window's strip and on a page's own.
    void tabFocusShowsClearOfItsCaption_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("strip");
        QTest::newRow("the window's pages") << 4 << 1;
        QTest::newRow("Variables") << 2 << 2;
        QTest::newRow("Especificaciones") << 3 << 4;
    }
    void tabFocusShowsClearOfItsCaption()
    {
        QFETCH(int, page);
        QFETCH(int, strip);
        Form3 *f = openOn(page);
        QVERIFY(f);
        QTabBar *tabs = f->TabStrip(strip);
        talvo::test::moveAt(f, QPoint(1, 1));
        f->Command4()->setFocus(Qt::TabFocusReason);
        const QImage unfocused = tabs->grab().toImage();
        QVERIFY(tabTo(tabs));
        const QImage focused = tabs->grab().toImage();
        const QRect tab = tabs->tabRect(tabs->currentIndex());
        QVERIFY2(talvo::test::focusFramePixels(unfocused, focused, highlight(tabs)) >= 2 * tab.width(),
                 "the focus on the tab strip is hardly seen");
        // The caption inside the tab's edge, the strokes between the tabs
        // left out.
        QCOMPARE(talvo::test::frameTouchingCaption(unfocused, focused, highlight(tabs), tab.adjusted(2, 2, -2, -2)), 0);
    }

    // Escape leaves the window as its Salir does, from whatever control has
    // the focus, while the simulation runs too: the main window shows again.
    void escapeLeaves_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("running");
        QTest::newRow("from the tab strip") << 0 << false;
        QTest::newRow("from a bar, running") << 4 << true;
    }
    void escapeLeaves()
    {
        QFETCH(int, page);
        QFETCH(bool, running);
        QWidget *main = talvo::windows().load(talvo::window::Form1);
        main->hide();
        Form3 *f = openOn(page);
        QVERIFY(f);
        QWidget *from = page == 4 ? static_cast<QWidget *>(f->HScroll1()) : static_cast<QWidget *>(f->TabStrip(1));
        if (running)
            QCOMPARE(talvo::test::clickOn(f->Command3()), static_cast<QWidget *>(f->Command3()));
        QVERIFY(tabTo(from));
        QPointer<Form3> window(f);
        QTest::keyClick(from, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QVERIFY(!talvo::windows().find(talvo::window::Form3));
        QVERIFY(main->isVisible());
    }
};

QTEST_MAIN(TestForm3Accessibility)
#include "test_form3_accessibility.moc"
