// The traffic window offscreen: what it shows at opening, start and stop with
// its Qt timers, a stretch of simulated time painted on the scene, the tab
// strips, and "Salir", which gives the main window back and unloads it.
#include "app/pictures/color.h"
#include "app/basics/numeric.h"
#include "app/pictures/fonts.h"
#include "app/windows/widgets.h"
#include "app/windows/windows.h"
#include "traffic/dibujos_semaforo.h"
#include "traffic/form3.h"
#include "traffic/marco_grupo.h"
#include "traffic/traffic_windows.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include "tests/support/real_input.h"

#include <QTest>
#include <QTimer>

#include <array>
#include <functional>

using namespace talvo::traffic;

namespace {

class MainStub : public QWidget {
public:
    MainStub() : QWidget(nullptr, Qt::Window) {}
};

bool shown(QWidget *w)
{
    return w && !w->isHidden();
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString nombreDe(const QWidget *w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("nothing");
}

// The widget that a pointer at `punto` (a point of `control`) really lies
// over in the shown window, or null, with a warning saying what lies there,
// when that is not `control`: the user's click would go elsewhere.
QWidget *realmenteEn(QWidget *control, QPoint punto)
{
    const QPoint global = control->mapToGlobal(punto);
    QWidget *w = talvo::test::widgetAt(control, punto);
    if (w != control) {
        qWarning("%s at %d,%d of the screen: the pointer lies over %s", qPrintable(nombreDe(control)), global.x(),
                 global.y(), qPrintable(nombreDe(w)));
        return nullptr;
    }
    return w;
}

// A left click at a point of `control` (its middle by default), sent to the
// widget really at that point of the shown window; false, and nothing
// clicked, when that widget is not `control`.
bool clic(QWidget *control, QPoint punto = {})
{
    if (punto.isNull())
        punto = control->rect().center();
    return realmenteEn(control, punto) && talvo::test::clickOn(control, punto) == control;
}

bool clicPestana(QTabBar *t, int indice)
{
    return realmenteEn(t, t->tabRect(indice).center()) && talvo::test::clickTab(t, indice) == t;
}

// A step click on the right (mas) or left arrow of a scroll bar.
bool clicFlecha(QScrollBar *sb, bool mas)
{
    return clic(
        sb, talvo::test::scrollBarPart(sb, mas ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine).center());
}

// Plays `ms` of time over the window's own Qt timers without waiting for
// them: each active timer fires (its timeout signal, as the event loop would
// send it) when its interval has run since it was last started or fired,
// earliest first, lower number first on a tie. A timer the window restarts
// or stops takes effect at once, as with the real ones.
struct RelojDeTimers {
    Form3 *f;
    qint64 ahora = 0;
    std::array<qint64, 7> vence{};
    std::array<int, 7> intervalo{};

    explicit RelojDeTimers(Form3 *w) : f(w)
    {
        for (int i = 1; i <= 6; ++i)
            rearma(i);
    }
    void rearma(int i)
    {
        intervalo[size_t(i)] = f->Timer(i)->isActive() ? f->Timer(i)->interval() : 0;
        vence[size_t(i)] = ahora + intervalo[size_t(i)];
    }
    void avanza(qint64 ms)
    {
        const qint64 fin = ahora + ms;
        for (;;) {
            int siguiente = 0;
            for (int i = 1; i <= 6; ++i)
                if (intervalo[size_t(i)] > 0 && (siguiente == 0 || vence[size_t(i)] < vence[size_t(siguiente)]))
                    siguiente = i;
            if (siguiente == 0 || vence[size_t(siguiente)] > fin)
                break;
            ahora = vence[size_t(siguiente)];
            std::array<int, 7> antes{};
            for (int i = 1; i <= 6; ++i)
                antes[size_t(i)] = f->Timer(i)->isActive() ? f->Timer(i)->timerId() : 0;
            QVERIFY(QMetaObject::invokeMethod(f->Timer(siguiente), "timeout"));
            for (int i = 1; i <= 6; ++i) {
                const int id = f->Timer(i)->isActive() ? f->Timer(i)->timerId() : 0;
                if (i == siguiente || id != antes[size_t(i)])
                    rearma(i);
            }
        }
        ahora = fin;
    }
};

} // namespace

class TestForm3 : public QObject {
    Q_OBJECT

    Form3 *abre()
    {
        auto *f = qobject_cast<Form3 *>(talvo::windows().show(talvo::window::Form3));
        Q_ASSERT(f);
        return f;
    }

    // Opens the window, shown and exposed, on its "Simulación" page chosen
    // with a click on its tab. The window's Qt timers keep starting and
    // stopping as the run goes, but their ticks reach nothing: the test plays
    // time on the simulation's virtual clock, so that no real tick can slip
    // in between two of its steps.
    Form3 *abreEnSimulacion()
    {
        Form3 *f = abre();
        if (!QTest::qWaitForWindowExposed(f))
            return nullptr;
        if (!clicPestana(f->TabStrip(1), 4) || !shown(f->Frame1(5)))
            return nullptr;
        for (int i = 1; i <= 6; ++i)
            f->Timer(i)->blockSignals(true);
        return f;
    }

    // Drags the handle of `sb` as a hand does: a press on the handle where the
    // shown window has it, moves of one pixel with `pausa` ms of simulated run
    // after each (a slow hand), until the handle stands at `hasta`, then the
    // release. `enCadaValor` runs, before the release, for each value that the
    // handle passes. Returns the values passed, in order.
    QList<int> arrastra(Form3 *f, QScrollBar *sb, int hasta, int pausa,
                        const std::function<void(int)> &enCadaValor = {})
    {
        QList<int> pasados;
        QPoint donde = talvo::test::scrollBarPart(sb, QStyle::SC_ScrollBarSlider).center();
        if (!realmenteEn(sb, donde) || talvo::test::pressAt(sb, donde) != sb)
            return pasados;
        const int paso = hasta > sb->sliderPosition() ? 1 : -1;
        int ultimo = sb->sliderPosition();
        for (int i = 0; i < 400 && sb->sliderPosition() != hasta; ++i) {
            donde.rx() += paso;
            talvo::test::moveAt(sb, donde);
            f->avanza_reloj_virtual(pausa);
            if (sb->sliderPosition() != ultimo) {
                ultimo = sb->sliderPosition();
                pasados << ultimo;
                if (enCadaValor)
                    enCadaValor(ultimo);
            }
        }
        talvo::test::releaseAt(sb, donde);
        return pasados;
    }

    // Saves a picture of the window when TALVO_SHOT_DIR names a folder.
    void foto(QWidget *w, const QString &nombre)
    {
        const QString dir = qEnvironmentVariable("TALVO_SHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            w->grab().save(dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
        }
    }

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
        flushDeletes();
    }

    void apertura()
    {
        Form3 *f = abre();
        QCOMPARE(f->windowTitle(), QStringLiteral("Simulación del Control Difuso de un Cruce de Semáforos"));
        QCOMPARE(f->size(), QSize(681, 521));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f->textotv(i)->text(), QStringLiteral("27"));
        QCOMPARE(f->textritmoh()->text(), QStringLiteral("0"));
        QCOMPARE(f->textritmov()->text(), QStringLiteral("0"));
        QCOMPARE(f->textopcs()->text(), QStringLiteral("Muy poca"));
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:00"));
        QCOMPARE(f->Command3()->text(), QStringLiteral("Iniciar Simulación"));
        QVERIFY(f->textocolah()->text().isEmpty());
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(f->tiempomedio(i)->text().isEmpty());
            for (int k = 0; k <= kSlots; ++k)
                QVERIFY(f->escena()->coche(i, k).isNull());
        }
        for (int i = 0; i < 12; ++i)
            QVERIFY(f->escena()->luz(i));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!f->Timer(i)->isActive());
        // Only the first page of every strip shows.
        QVERIFY(shown(f->Frame1(1)));
        for (int i = 2; i <= 5; ++i)
            QVERIFY(!shown(f->Frame1(i)));
        QVERIFY(shown(f->Frame3(1)) && !shown(f->Frame3(2)) && !shown(f->Frame3(3)));
        QVERIFY(shown(f->Picture7(1)) && !shown(f->Picture7(4)));
        QVERIFY(shown(f->Frame4(1)) && !shown(f->Frame4(2)));
        foto(f, QStringLiteral("01_apertura"));
    }

    void arrancarYPararConSusTimers()
    {
        Form3 *f = abre();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QVERIFY(clicPestana(f->TabStrip(1), 4));
        for (int i = 0; i < 6; ++i)
            QVERIFY(clicFlecha(f->HScroll1(), true));
        QCOMPARE(f->textritmoh()->text(), QStringLiteral("6"));
        QVERIFY(clic(f->Command3()));
        QCOMPARE(f->Command3()->text(), QStringLiteral("Parar Simulación"));
        const int intervalos[] = {0, 35, 10, 10, 0, 10, 167};
        for (int i = 1; i <= 6; ++i) {
            QCOMPARE(f->Timer(i)->isActive(), intervalos[i] > 0);
            if (intervalos[i] > 0)
                QCOMPARE(f->Timer(i)->interval(), intervalos[i]);
        }
        // The window's Qt timers drive the run: played without real waiting,
        // the lights turn within 10 ms, the first cars come, the clock runs.
        RelojDeTimers reloj(f);
        reloj.avanza(10);
        QVERIFY(f->escena()->luz(0) && !f->escena()->luz(2));
        QVERIFY(f->escena()->luz(3) && !f->escena()->luz(5));
        QVERIFY(f->escena()->luz(11) && f->escena()->luz(6));
        // The first cars came at 10 ms, at Left -90 (top) and 9615 (bottom),
        // and SC 1 and SNC 1 stay green until 4510 ms: by 2010 ms the 57
        // animation ticks have moved them 5700 twips. The second top car came
        // at 1677 ms, at the entry, and has moved in the 10 ticks since.
        reloj.avanza(2000);
        const auto en = [](double left, double top) {
            return QPoint(talvo::twipsToPixels(left), talvo::twipsToPixels(top));
        };
        QCOMPARE(f->escena()->coche(kArriba, 1).topLeft(), en(-90 + 5700, 600));
        QCOMPARE(f->escena()->coche(kAbajo, 1).topLeft(), en(9615 - 5700, 6600));
        QCOMPARE(f->escena()->coche(kArriba, 2).topLeft(), en(-90 + 1000, 600));
        QVERIFY(f->escena()->coche(kArriba, 3).isNull());
        QCOMPARE(f->modelo().segundos, 12); // 12 × 167 = 2004
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:12"));
        QCOMPARE(f->Timer(3)->interval(), 1667);
        reloj.avanza(1000);
        QCOMPARE(f->escena()->coche(kArriba, 1).topLeft(), en(-90 + 8600, 600));
        QCOMPARE(f->escena()->coche(kArriba, 2).topLeft(), en(-90 + 3900, 600));
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:18"));

        QVERIFY(clic(f->Command3()));
        QCOMPARE(f->Command3()->text(), QStringLiteral("Iniciar Simulación"));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!f->Timer(i)->isActive());
        // Stopped, nothing is left to move the scene.
        const QString relojTexto = f->tiempo()->text();
        const QPoint donde = f->escena()->coche(kArriba, 1).topLeft();
        reloj = RelojDeTimers(f);
        reloj.avanza(400);
        QCoreApplication::processEvents();
        QCOMPARE(f->tiempo()->text(), relojTexto);
        QCOMPARE(f->escena()->coche(kArriba, 1).topLeft(), donde);
        // A rate dragged to 0 stops its timer.
        QCOMPARE(arrastra(f, f->HScroll1(), 0, 0), (QList<int>{5, 4, 3, 2, 1, 0}));
        QVERIFY(clic(f->Command3()));
        QVERIFY(!f->Timer(3)->isActive());
        QVERIFY(f->Timer(1)->isActive());
    }

    void escenaSobreElRelojVirtual()
    {
        Form3 *f = abreEnSimulacion();
        QVERIFY(f);
        QVERIFY(shown(f->Frame1(5)) && !shown(f->Frame1(1)));
        QCOMPARE(arrastra(f, f->HScroll1(), 9, 0).size(), 9);
        QCOMPARE(arrastra(f, f->HScroll2(), 7, 0).size(), 7);
        QCOMPARE(arrastra(f, f->HScroll3(), 2, 0).size(), 2);
        QCOMPARE(f->textopcs()->text(), QStringLiteral("Media"));
        QVERIFY(clic(f->Command3()));
        f->avanza_reloj_virtual(2 * 10500 + 3000);
        const SimulacionCruce &m = f->modelo();
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:02:23")); // 24000 / 167
        // Cars came every 1111 ms (rate 9) and every 1429 ms (rate 7) from
        // 10 ms on: 22 on each horizontal street, 17 on each vertical one,
        // each now crossed or still on the road.
        for (int c : {int(kArriba), int(kAbajo)})
            QCOMPARE(m.coches[c] + m.coches_pasados[c], 22.0);
        for (int c : {int(kDerecha), int(kIzquierda)})
            QCOMPARE(m.coches[c] + m.coches_pasados[c], 17.0);
        // The rule ran at the start of the second cycle's SC 2 amber, with that
        // cycle's peaks: 8 cars in the top street (queued since the first red),
        // 6 in the right one (queued during its red). Rates 9 and 7 are
        // categories 3 and 2, peaks 8 and 6 both category 2, PCS 2:
        // 27 + 5 × 1 + 2 × 0 = 32 s of green, 54 − 32 = 22 for SC 2.
        QCOMPARE(f->textocolah()->text(), QStringLiteral("8"));
        QCOMPARE(f->textocolav()->text(), QStringLiteral("6"));
        QCOMPARE(f->textotv(0)->text(), QStringLiteral("32"));
        QCOMPARE(f->textotv(1)->text(), QStringLiteral("22"));
        QCOMPARE(f->textotv(2)->text(), QStringLiteral("27"));
        QCOMPARE(f->colamedia(1)->text(), m.colamedia[1]);
        for (int c = 1; c <= kCalles; ++c) {
            int vistos = 0;
            for (int k = 1; k <= kSlots; ++k) {
                const Coche &car = m.coche[c][k];
                const QRect r = f->escena()->coche(c, k);
                QCOMPARE(!r.isNull(), car.visible);
                if (car.visible) {
                    ++vistos;
                    QCOMPARE(r, QRect(QPoint(talvo::twipsToPixels(car.left), talvo::twipsToPixels(car.top)),
                                      dibujos::tamano_coche(c)));
                }
            }
            QCOMPARE(vistos, int(m.coches[c]));
        }
        for (int i = 0; i < 12; ++i)
            QCOMPARE(f->escena()->luz(i), m.Picture3[i]);
        foto(f, QStringLiteral("02_simulacion"));

        // "Reset Datos" while the cars stand: clock and results to 0, the rest stays.
        QVERIFY(clic(f->Command3()));
        const QPoint donde = f->escena()->coche(kArriba, 1).topLeft();
        QVERIFY(clic(f->Command1()));
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:00"));
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(f->tiempomedio(i)->text(), QStringLiteral("0"));
            QCOMPARE(f->colamedia(i)->text(), QStringLiteral("0"));
            QCOMPARE(f->noparan(i)->text(), QStringLiteral("0"));
        }
        QCOMPARE(f->textotv(0)->text(), QStringLiteral("32"));
        QCOMPARE(f->escena()->coche(kArriba, 1).topLeft(), donde);
        QCOMPARE(f->Command3()->text(), QStringLiteral("Iniciar Simulación"));
    }

    // The scene is repainted tick by tick, only where a tick changed it:
    // what the screen shows after every stretch is the window painted whole,
    // and every car alone on the open road shows its own numbered picture,
    // over the grey road, where the scene says it is.
    void escenaPintadaPorPartes()
    {
        Form3 *f = abreEnSimulacion();
        QVERIFY(f);
        QCOMPARE(arrastra(f, f->HScroll1(), 12, 0).size(), 12);
        QCOMPARE(arrastra(f, f->HScroll2(), 10, 0).size(), 10);
        QVERIFY(clic(f->Command3()));
        const auto px = [](const Rect &r) {
            return QRect(talvo::twipsToPixels(r.left), talvo::twipsToPixels(r.top), talvo::twipsToPixels(r.width),
                         talvo::twipsToPixels(r.height));
        };
        const QColor gris = talvo::colorFromBgr(0x00C0C0C0);
        QRegion ocupado; // what may lie over or under a car besides its road
        for (const Rect &r : {escena::kLabel2, escena::kLabel3, escena::kLabel5, escena::kLabel4,
                              Rect{0, 0, 1215, 1335}, Rect{8880, 6600, 1335, 1335}, Rect{0, 5880, 495, 240}})
            ocupado += px(r);
        int comparados = 0, cochesVistos = 0;
        for (int paso = 1; paso <= 900; ++paso) {
            f->avanza_reloj_virtual(35);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QCoreApplication::processEvents();
            if (paso % 60 != 0)
                continue;
            const QImage enPantalla =
                f->screen()->grabWindow(f->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage entera = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(enPantalla.size(), entera.size());
            for (int y = 0; y < entera.height(); ++y)
                for (int x = 0; x < entera.width(); ++x)
                    if (enPantalla.pixel(x, y) != entera.pixel(x, y))
                        QFAIL(qPrintable(
                            QStringLiteral("after %1 ms the screen differs at %2,%3").arg(paso * 35).arg(x).arg(y)));
            ++comparados;
            for (int c = 1; c <= kCalles; ++c)
                for (int k = 1; k <= kSlots; ++k) {
                    const QRect r = f->escena()->coche(c, k);
                    if (r.isNull() || !px(escena::carretera(c)).contains(r) || ocupado.intersects(r))
                        continue;
                    bool solo = true;
                    for (int c2 = 1; c2 <= kCalles; ++c2)
                        for (int k2 = 1; k2 <= kSlots; ++k2)
                            solo = solo && ((c2 == c && k2 == k) || !f->escena()->coche(c2, k2).intersects(r));
                    if (!solo)
                        continue;
                    QImage esperado(r.size(), QImage::Format_RGB32);
                    esperado.fill(gris);
                    QPainter(&esperado).drawImage(0, 0, dibujos::coche(c, k));
                    QVERIFY2(
                        entera.copy(r) == esperado,
                        qPrintable(QStringLiteral("car %1 of street %2 at %3,%4").arg(k).arg(c).arg(r.x()).arg(r.y())));
                    ++cochesVistos;
                }
        }
        QCOMPARE(comparados, 15);
        QVERIFY2(cochesVistos > 100, qPrintable(QString::number(cochesVistos)));
    }

    // The result frames repaint cheaply under their changing boxes but must
    // look exactly like plain group boxes: side by side in one window, a
    // plain group box and the frame used here, each holding a box whose
    // text changes, caption and inside shaded by the style alike.
    void marcoComoGroupBox()
    {
        QWidget w;
        talvo::setBackColor(&w, talvo::colorFromBgr(0x0080C0FF));
        w.resize(420, 170);
        const QString titulo = QStringLiteral("Resultados comparativos");
        std::array<QGroupBox *, 2> marcos{new QGroupBox(titulo, &w), new talvo::traffic::MarcoGrupo(titulo, &w)};
        std::array<QLineEdit *, 2> cajas{};
        for (int i = 0; i < 2; ++i) {
            marcos[size_t(i)]->setFont(talvo::msSansSerif(7.5));
            marcos[size_t(i)]->setGeometry(10 + 200 * i, 10, 190, 150);
            cajas[size_t(i)] = new QLineEdit(marcos[size_t(i)]);
            cajas[size_t(i)]->setReadOnly(true);
            cajas[size_t(i)]->setFocusPolicy(Qt::NoFocus);
            cajas[size_t(i)]->setGeometry(20, 60, 70, 22);
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const QString &t : {QStringLiteral("1"), QStringLiteral("0:00:17"), QStringLiteral("123,45"), QString()}) {
            for (QLineEdit *c : cajas)
                c->setText(t);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QCoreApplication::processEvents();
            const QImage pantalla = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(pantalla.copy(marcos[1]->geometry()), pantalla.copy(marcos[0]->geometry()));
        }
        // A change of caption reaches the screen too.
        for (QGroupBox *m : marcos)
            m->setTitle(QStringLiteral("Otros datos"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        const QImage pantalla = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pantalla.copy(marcos[1]->geometry()), pantalla.copy(marcos[0]->geometry()));
    }

    // Every tab strip switches its pages on a click on the tab where the
    // shown window has it.
    void pestanas()
    {
        Form3 *f = abre();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QVERIFY(clicPestana(f->TabStrip(1), 2)); // "Variables"
        QVERIFY(shown(f->Frame1(3)) && !shown(f->Frame1(1)));
        QVERIFY(shown(f->Frame3(1)));
        foto(f, QStringLiteral("04_variables_entrada"));
        QVERIFY(clicPestana(f->TabStrip(2), 1));
        QVERIFY(shown(f->Frame3(2)) && !shown(f->Frame3(1)));
        foto(f, QStringLiteral("05_reglas"));
        QVERIFY(clicPestana(f->TabStrip(2), 2));
        QVERIFY(shown(f->Frame3(3)) && shown(f->Picture7(1)));
        foto(f, QStringLiteral("06_salida_ninguna"));
        QVERIFY(clicPestana(f->TabStrip(3), 3)); // "PCS=Alta"
        QVERIFY(shown(f->Picture7(4)) && !shown(f->Picture7(1)));
        foto(f, QStringLiteral("06_salida_alta"));
        QVERIFY(clicPestana(f->TabStrip(1), 3)); // "Especificaciones"
        QVERIFY(shown(f->Frame4(1)));
        foto(f, QStringLiteral("07_especificaciones_entradas"));
        for (int i = 2; i <= 5; ++i) {
            QVERIFY(clicPestana(f->TabStrip(4), i - 1));
            QVERIFY(shown(f->Frame4(i)) && !shown(f->Frame4(1)));
            foto(f, QStringLiteral("0%1_especificaciones_%2").arg(6 + i).arg(i));
        }
        // Coming back to page 3 shows the sub-page and chart left there.
        QVERIFY(clicPestana(f->TabStrip(1), 2));
        QVERIFY(shown(f->Frame3(3)) && shown(f->Picture7(4)));
        QVERIFY(clicPestana(f->TabStrip(1), 1));
        QVERIFY(shown(f->Frame1(2)));
        foto(f, QStringLiteral("03_diagrama"));
        QVERIFY(clicPestana(f->TabStrip(1), 0));
        QVERIFY(shown(f->Frame1(1)));
        for (int i = 2; i <= 5; ++i)
            QVERIFY(!shown(f->Frame1(i)));
    }

    // While the run goes on, switching pages leaves cars, lights and clock
    // running.
    void cambiarDePaginaNoParaLaSimulacion()
    {
        Form3 *f = abreEnSimulacion();
        QVERIFY(f);
        QCOMPARE(arrastra(f, f->HScroll2(), 3, 0).size(), 3);
        QVERIFY(clic(f->Command3()));
        f->avanza_reloj_virtual(1000);
        QVERIFY(clicPestana(f->TabStrip(1), 0));
        QVERIFY(shown(f->Frame1(1)) && !shown(f->Frame1(5)));
        const SimulacionCruce &m = f->modelo();
        const float top = m.coche[kDerecha][1].top;
        f->avanza_reloj_virtual(350); // 10 animation ticks, SC 2 red: the car runs on
        QCOMPARE(m.coche[kDerecha][1].top, top - 1000);
        QCOMPARE(f->escena()->coche(kDerecha, 1).topLeft(),
                 QPoint(talvo::twipsToPixels(8880), talvo::twipsToPixels(top - 1000)));
        QCOMPARE(m.tiempo, QStringLiteral("0:00:08")); // 1350 / 167
        QCOMPARE(m.simulando, std::int16_t(-1));
    }

    // The charts of the "Variables" page at the size the page shows them: the
    // axis name lies below the plot, where no set line runs, and the legend
    // and the axis name stay inside the picture without touching each other.
    void graficasSinRotulosSobreLasLineas_data()
    {
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QSize>("tamano");
        const QSize entrada(234, 126); // 3510 × 1890 twips
        const QSize salida(479, 132);  // 7185 × 1980 twips
        for (int v = 0; v < 4; ++v)
            QTest::addRow("entrada %d", v) << true << v << entrada;
        for (int pcs = 0; pcs < 4; ++pcs)
            QTest::addRow("salida PCS %d", pcs) << false << pcs << salida;
    }
    void graficasSinRotulosSobreLasLineas()
    {
        QFETCH(bool, entrada);
        QFETCH(int, indice);
        QFETCH(QSize, tamano);
        using namespace talvo::traffic::dibujos;
        const DisposicionGrafica d =
            entrada ? disposicion_grafica_entrada(indice, tamano) : disposicion_grafica_salida(indice, tamano);
        const QRectF imagen(QPointF(0, 0), QSizeF(tamano));
        QVERIFY(d.grafica.height() > tamano.height() / 3.0);
        QVERIFY2(d.rotulo_eje.top() >= d.grafica.bottom() + 10, "the axis name must lie under the ticks");
        QVERIFY(imagen.contains(d.rotulo_eje));
        QVERIFY2(imagen.contains(d.leyenda), "the legend must end inside the picture");
        QVERIFY(!d.leyenda.intersects(d.rotulo_eje));
        QVERIFY(d.leyenda.bottom() <= d.grafica.top());

        // The feet of the triangles: two per set, none running into another,
        // all between the ticks and the axis name.
        QCOMPARE(int(d.pies.size()), entrada || indice == 0 ? 0 : 14);
        for (size_t i = 0; i < d.pies.size(); ++i) {
            QVERIFY(imagen.contains(d.pies[i].caja));
            QVERIFY(d.pies[i].caja.top() > d.grafica.bottom());
            QVERIFY(d.pies[i].caja.bottom() <= d.rotulo_eje.top());
            for (size_t j = i + 1; j < d.pies.size(); ++j)
                QVERIFY2(!d.pies[i].caja.intersects(d.pies[j].caja),
                         qPrintable(d.pies[i].texto + QStringLiteral(" / ") + d.pies[j].texto));
        }

        // Drawn, the axis name's box holds black text only: no set color.
        const QImage img = (entrada ? grafica_entrada(indice, tamano) : grafica_salida(indice, tamano))
                               .convertToFormat(QImage::Format_RGB32);
        const QRect caja = d.rotulo_eje.toAlignedRect() & img.rect();
        for (int y = caja.top(); y <= caja.bottom(); ++y)
            for (int x = caja.left(); x <= caja.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                QVERIFY2(c.saturation() < 60, qPrintable(QStringLiteral("set color at %1,%2").arg(x).arg(y)));
            }
    }

    // A rate is set when the drag of its scroll bar ends: one change, one car
    // on each of its two streets 10 ms after the release, however slowly the
    // handle passes the values on its way; dragging back to 0 brings none.
    void arrastrarUnRitmo_data()
    {
        QTest::addColumn<int>("barra");
        QTest::addColumn<int>("primera");
        QTest::addColumn<int>("segunda");
        QTest::newRow("HScroll1, top and bottom streets") << 1 << int(kArriba) << int(kAbajo);
        QTest::newRow("HScroll2, right and left streets") << 2 << int(kDerecha) << int(kIzquierda);
    }
    void arrastrarUnRitmo()
    {
        QFETCH(int, barra);
        QFETCH(int, primera);
        QFETCH(int, segunda);
        Form3 *f = abreEnSimulacion();
        QVERIFY(f);
        const SimulacionCruce &m = f->modelo();
        QScrollBar *sb = barra == 1 ? f->HScroll1() : f->HScroll2();
        QLineEdit *caja = barra == 1 ? f->textritmoh() : f->textritmov();
        const int timer = barra == 1 ? 3 : 4;
        QVERIFY(clic(f->Command3()));
        QCOMPARE(f->Command3()->text(), QStringLiteral("Parar Simulación"));
        f->avanza_reloj_virtual(100); // past the first cycle start, which clears the totals
        const auto llegados = [&](int calle) { return m.coches[calle] + int(m.coches_pasados[calle]); };

        // While the hand moves, nothing changes but the handle: the box, the
        // arrival timer and the cars stay as they were at each value passed.
        const auto estado = [&] {
            return QStringLiteral("box %1, interval %2, cars %3 and %4")
                .arg(caja->text())
                .arg(m.timer(timer).interval)
                .arg(llegados(primera))
                .arg(llegados(segunda));
        };
        QStringList vistos;
        const QList<int> ida = arrastra(f, sb, 6, 20, [&](int) { vistos << estado(); });
        QCOMPARE(ida, (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(vistos, QStringList(6, QStringLiteral("box 0, interval 0, cars 0 and 0")));
        QCOMPARE(sb->value(), 6);
        QCOMPARE(caja->text(), QStringLiteral("6"));
        f->avanza_reloj_virtual(9);
        QCOMPARE(llegados(primera), 0);
        f->avanza_reloj_virtual(1);
        for (int c : {primera, segunda}) {
            QCOMPARE(llegados(c), 1);
            QVERIFY(!f->escena()->coche(c, 1).isNull());
            QVERIFY(f->escena()->coche(c, 2).isNull());
        }
        QCOMPARE(m.timer(timer).interval, 1667);

        // Back to 0, well within the 1667 ms before the next car is due.
        vistos.clear();
        const QList<int> vuelta = arrastra(f, sb, 0, 20, [&](int) { vistos << estado(); });
        QCOMPARE(vuelta, (QList<int>{5, 4, 3, 2, 1, 0}));
        QCOMPARE(vistos, QStringList(6, QStringLiteral("box 6, interval 1667, cars 1 and 1")));
        QCOMPARE(caja->text(), QStringLiteral("0"));
        QCOMPARE(m.timer(timer).interval, 0);
        f->avanza_reloj_virtual(5000);
        QCOMPARE(llegados(primera), 1);
        QCOMPARE(llegados(segunda), 1);
        QVERIFY(f->escena()->coche(primera, 2).isNull() && f->escena()->coche(segunda, 2).isNull());
    }

    // The queue priority likewise takes its word when the drag ends.
    void arrastrarLaPrioridad()
    {
        Form3 *f = abreEnSimulacion();
        QVERIFY(f);
        QScrollBar *sb = f->HScroll3();
        QStringList vistos;
        const QList<int> ida = arrastra(f, sb, 3, 20, [&](int) { vistos << f->textopcs()->text(); });
        QCOMPARE(ida, (QList<int>{1, 2, 3}));
        QCOMPARE(vistos, QStringList(3, QStringLiteral("Muy poca")));
        QCOMPARE(f->textopcs()->text(), QStringLiteral("Alta"));
        QCOMPARE(f->modelo().HScroll3, 3);
        vistos.clear();
        const QList<int> vuelta = arrastra(f, sb, 0, 20, [&](int) { vistos << f->textopcs()->text(); });
        QCOMPARE(vuelta, (QList<int>{2, 1, 0}));
        QCOMPARE(vistos, QStringList(3, QStringLiteral("Alta")));
        QCOMPARE(f->textopcs()->text(), QStringLiteral("Ninguna"));
    }

    // Each step click on an arrow is a change of its own: every click to a
    // rate above 0 brings one car on each street 10 ms later, a click to 0
    // stops the arrivals.
    void clicsEnLasFlechas_data() { arrastrarUnRitmo_data(); }
    void clicsEnLasFlechas()
    {
        QFETCH(int, barra);
        QFETCH(int, primera);
        QFETCH(int, segunda);
        Form3 *f = abreEnSimulacion();
        QVERIFY(f);
        const SimulacionCruce &m = f->modelo();
        QScrollBar *sb = barra == 1 ? f->HScroll1() : f->HScroll2();
        QLineEdit *caja = barra == 1 ? f->textritmoh() : f->textritmov();
        QVERIFY(clic(f->Command3()));
        f->avanza_reloj_virtual(100);
        struct Paso {
            bool mas;
            int valor, coches;
        };
        const Paso pasos[] = {{true, 1, 1}, {true, 2, 2}, {true, 3, 3}, {false, 2, 4}, {false, 1, 5}, {false, 0, 5}};
        for (const Paso &p : pasos) {
            QVERIFY(clicFlecha(sb, p.mas));
            QCOMPARE(sb->value(), p.valor);
            QCOMPARE(caja->text(), QString::number(p.valor));
            f->avanza_reloj_virtual(50);
            for (int c : {primera, segunda}) {
                QCOMPARE(m.coches[c] + int(m.coches_pasados[c]), p.coches);
                QVERIFY(!f->escena()->coche(c, p.coches).isNull());
                QVERIFY(f->escena()->coche(c, p.coches + 1).isNull());
            }
        }
        f->avanza_reloj_virtual(10000);
        QCOMPARE(m.coches[primera] + int(m.coches_pasados[primera]), 5);

        // The priority scroll bar steps through its words.
        const QStringList palabras{QStringLiteral("Poca"), QStringLiteral("Media"), QStringLiteral("Alta"),
                                   QStringLiteral("Alta")};
        for (const QString &palabra : palabras) {
            QVERIFY(clicFlecha(f->HScroll3(), true));
            QCOMPARE(f->textopcs()->text(), palabra);
        }
        QVERIFY(clicFlecha(f->HScroll3(), false));
        QCOMPARE(f->textopcs()->text(), QStringLiteral("Media"));
    }

    // "Reset Datos" while the run goes on puts the clock back to 0:00:00 and
    // starts its second anew: the next second comes a whole 167 ms later.
    void resetReiniciaLaCuentaDelReloj()
    {
        Form3 *f = abreEnSimulacion();
        QVERIFY(f);
        QVERIFY(clic(f->Command3()));
        f->avanza_reloj_virtual(3 * 167 + 100); // 100 ms into the fourth second
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:03"));
        // On the model's own clock the second under way is 100 ms old; the
        // reset starts a whole new one now, and the window's timer follows.
        QCOMPARE(f->modelo().timer(6).vence, f->modelo().ahora() + 67);
        QVERIFY(clic(f->Command1()));
        QCOMPARE(f->modelo().timer(6).vence, f->modelo().ahora() + 167);
        QVERIFY(f->Timer(6)->isActive());
        QCOMPARE(f->Timer(6)->interval(), 167);
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:00"));
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(f->tiempomedio(i)->text(), QStringLiteral("0"));
            QCOMPARE(f->colamedia(i)->text(), QStringLiteral("0"));
            QCOMPARE(f->noparan(i)->text(), QStringLiteral("0"));
        }
        QCOMPARE(f->Command3()->text(), QStringLiteral("Parar Simulación"));
        f->avanza_reloj_virtual(166);
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:00"));
        f->avanza_reloj_virtual(1);
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:01"));
        f->avanza_reloj_virtual(3724 * 167);
        QCOMPARE(f->tiempo()->text(), QStringLiteral("1:02:05"));
    }

    // The pictures of pages 2 and 3 at their design sizes, each wholly in
    // sight: the pointer finds the picture itself at its four corners.
    void dibujosEnterosEnSuPagina()
    {
        Form3 *f = abre();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const auto entero = [](QLabel *l, int derecha = -1) {
            if (derecha < 0)
                derecha = l->width() - 1;
            for (const QPoint &esquina :
                 {QPoint(0, 0), QPoint(derecha, 0), QPoint(0, l->height() - 1), QPoint(derecha, l->height() - 1)})
                if (!realmenteEn(l, esquina))
                    return false;
            return true;
        };
        QVERIFY(clicPestana(f->TabStrip(1), 1));
        QCOMPARE(f->Picture2()->size(), QSize(talvo::twipsToPixels(7200), talvo::twipsToPixels(1815)));
        QVERIFY(entero(f->Picture2()));
        QVERIFY(clicPestana(f->TabStrip(1), 2));
        for (int i = 0; i < 4; ++i) {
            QLabel *g = f->Picture5(i);
            QCOMPARE(g->size(), QSize(talvo::twipsToPixels(3510), talvo::twipsToPixels(1890)));
            QCOMPARE(g->pixmap().size(), g->size());
            // The left charts' last 30 twips lie under their right neighbours,
            // which start at 3600: 120 + 3510 runs to 3630.
            const int derecha = i % 2 == 0 ? talvo::twipsToPixels(3600 - 120) - 1 : -1;
            QVERIFY2(entero(g, derecha), qPrintable(QStringLiteral("input chart %1").arg(i)));
        }
    }

    // Every block of the diagram holds its label with room to spare: the
    // label's box keeps 3 pixels from the sides of its block and 2 from top
    // and bottom, and, drawn, the pixels just inside each side are the
    // block's own color. No block runs into another or out of the frame, and
    // the two lights stand inside the frame.
    void diagramaConRotulosHolgados()
    {
        using namespace talvo::traffic::dibujos;
        const QSize tam(talvo::twipsToPixels(7200), talvo::twipsToPixels(1815));
        const DisposicionDiagrama d = disposicion_diagrama(tam);
        QCOMPARE(int(d.bloques.size()), 6);
        const QFontMetricsF fm(fuente_diagrama());
        const QRectF dentro = d.marco.adjusted(4, 4, -4, -4);
        for (size_t i = 0; i < d.bloques.size(); ++i) {
            const BloqueDiagrama &b = d.bloques[i];
            const QRectF texto = fm.boundingRect(b.area_texto, Qt::AlignCenter | Qt::TextWordWrap, b.texto);
            QVERIFY2(b.caja.adjusted(3, 2, -3, -2).contains(texto),
                     qPrintable(QStringLiteral("%1: label %2 wide in a block %3 wide")
                                    .arg(b.texto)
                                    .arg(texto.width())
                                    .arg(b.caja.width())));
            QVERIFY(dentro.contains(b.caja));
            for (size_t j = i + 1; j < d.bloques.size(); ++j)
                QVERIFY(!b.caja.intersects(d.bloques[j].caja));
        }
        QCOMPARE(int(d.luces.size()), 2);
        for (const QPointF &luz : d.luces)
            QVERIFY(d.marco.contains(QRectF(luz + QPointF(10, 0), QSizeF(13, 33))));

        const QImage img = diagrama_bloques(tam).convertToFormat(QImage::Format_RGB32);
        const QColor fondo(255, 255, 225);
        for (const BloqueDiagrama &b : d.bloques) {
            const QRect r = b.caja.toAlignedRect();
            for (int x : {r.left() + 2, r.left() + 3, r.right() - 3, r.right() - 2})
                for (int y = r.top() + 3; y <= r.bottom() - 3; ++y) {
                    const QColor c = img.pixelColor(x, y);
                    QVERIFY2(qAbs(c.red() - fondo.red()) + qAbs(c.green() - fondo.green())
                                     + qAbs(c.blue() - fondo.blue())
                                 < 24,
                             qPrintable(QStringLiteral("%1: ink at %2,%3").arg(b.texto).arg(x).arg(y)));
                }
        }
    }

    void salirDevuelveLaVentanaPrincipalYDescarga()
    {
        QWidget *principal = talvo::windows().load(talvo::window::Form1);
        principal->hide();
        Form3 *f = abreEnSimulacion();
        QVERIFY(f);
        QCOMPARE(arrastra(f, f->HScroll1(), 4, 0).size(), 4);
        QVERIFY(clic(f->Command3()));
        // "Salir" lies over the corner block and takes its click.
        QVERIFY(clic(f->Command4()));
        QVERIFY(shown(principal));
        QVERIFY(!talvo::windows().find(talvo::window::Form3));
        QPointer<Form3> viejo(f);
        flushDeletes();
        QVERIFY(viejo.isNull());

        // The next opening starts afresh, stopped.
        Form3 *g = abre();
        QVERIFY(QTest::qWaitForWindowExposed(g));
        QCOMPARE(g->Command3()->text(), QStringLiteral("Iniciar Simulación"));
        QCOMPARE(g->textritmoh()->text(), QStringLiteral("0"));
        QCOMPARE(g->HScroll1()->value(), 0);
        QCOMPARE(g->modelo().simulando, std::int16_t(0));
        QVERIFY(clicPestana(g->TabStrip(1), 4));
        QVERIFY(clic(g->Command3()));
        QCOMPARE(g->Command3()->text(), QStringLiteral("Parar Simulación"));

        // The close box unloads it too and leaves the main window as it was.
        QPointer<Form3> otro(g);
        g->close();
        flushDeletes();
        QVERIFY(otro.isNull());
        QVERIFY(!talvo::windows().find(talvo::window::Form3));
        QVERIFY(shown(principal));
    }
};

QTEST_MAIN(TestForm3)
#include "test_form3.moc"
