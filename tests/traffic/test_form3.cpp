// The traffic window offscreen: what it shows at opening, start and stop with
// its Qt timers, a stretch of simulated time painted on the scene, the tab
// strips, and "Salir", which gives the main window back and unloads it.
#include "app/numeric.h"
#include "app/startup.h"
#include "app/windows.h"
#include "traffic/dibujos_semaforo.h"
#include "traffic/form3.h"
#include "traffic/traffic_windows.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <array>

using namespace semaforos;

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
        auto *f = qobject_cast<Form3 *>(talvo::windows().show(QStringLiteral("Form3")));
        Q_ASSERT(f);
        return f;
    }

    // Saves a picture of the window when TALVO_SCREENSHOTS names a folder.
    void foto(QWidget *w, const QString &nombre)
    {
        const QString dir = qEnvironmentVariable("TALVO_SCREENSHOTS");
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
        talvo::windows().add(QStringLiteral("Form1"), [] { return new MainStub; });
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
                QVERIFY(f->coche(i, k)->isHidden());
        }
        for (int i = 0; i < 12; ++i)
            QVERIFY(!f->Picture3(i)->isHidden());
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
        f->TabStrip(1)->setCurrentIndex(4);
        f->HScroll1()->setValue(6);
        QCOMPARE(f->textritmoh()->text(), QStringLiteral("6"));
        f->Command3()->click();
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
        QVERIFY(!f->Picture3(0)->isHidden() && f->Picture3(2)->isHidden());
        QVERIFY(!f->Picture3(3)->isHidden() && f->Picture3(5)->isHidden());
        QVERIFY(!f->Picture3(11)->isHidden() && !f->Picture3(6)->isHidden());
        reloj.avanza(2000);
        QVERIFY(!f->coche(kArriba, 1)->isHidden());
        QVERIFY(!f->coche(kAbajo, 1)->isHidden());
        QVERIFY(f->modelo().segundos >= 2);
        QCOMPARE(f->tiempo()->text(), f->modelo().tiempo);
        QCOMPARE(f->Timer(3)->interval(), 1667);
        const int x = f->coche(kArriba, 1)->x();
        reloj.avanza(1000);
        QVERIFY(f->coche(kArriba, 1)->x() != x);

        f->Command3()->click();
        QCOMPARE(f->Command3()->text(), QStringLiteral("Iniciar Simulación"));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!f->Timer(i)->isActive());
        // Stopped, nothing is left to move the scene.
        const QString relojTexto = f->tiempo()->text();
        const QPoint donde = f->coche(kArriba, 1)->pos();
        reloj = RelojDeTimers(f);
        reloj.avanza(400);
        QCoreApplication::processEvents();
        QCOMPARE(f->tiempo()->text(), relojTexto);
        QCOMPARE(f->coche(kArriba, 1)->pos(), donde);
        // A rate set to 0 stops its timer.
        f->HScroll1()->setValue(0);
        f->Command3()->click();
        QVERIFY(!f->Timer(3)->isActive());
        QVERIFY(f->Timer(1)->isActive());
    }

    void escenaSobreElRelojVirtual()
    {
        Form3 *f = abre();
        f->TabStrip(1)->setCurrentIndex(4);
        QVERIFY(shown(f->Frame1(5)) && !shown(f->Frame1(1)));
        f->HScroll1()->setValue(9);
        f->HScroll2()->setValue(7);
        f->HScroll3()->setValue(2);
        QCOMPARE(f->textopcs()->text(), QStringLiteral("Media"));
        f->Command3_Click();
        // Keep the Qt timers out of it: the virtual clock plays the run.
        for (int i = 1; i <= 6; ++i)
            f->Timer(i)->stop();
        f->avanza_reloj_virtual(2 * 10500 + 3000);
        const SimulacionCruce &m = f->modelo();
        QCOMPARE(f->tiempo()->text(), m.tiempo);
        QCOMPARE(f->textocolah()->text(), m.textocolah);
        QVERIFY(!f->textocolah()->text().isEmpty());
        QCOMPARE(f->textotv(0)->text(), m.textotv[0]);
        QCOMPARE(f->colamedia(1)->text(), m.colamedia[1]);
        for (int c = 1; c <= kCalles; ++c) {
            for (int k = 1; k <= kSlots; ++k) {
                const Coche &car = m.coche[c][k];
                QLabel *l = f->coche(c, k);
                QCOMPARE(!l->isHidden(), car.visible);
                if (car.visible)
                    QCOMPARE(l->pos(), QPoint(talvo::twipsToPixels(car.left), talvo::twipsToPixels(car.top)));
            }
        }
        for (int i = 0; i < 12; ++i)
            QCOMPARE(!f->Picture3(i)->isHidden(), m.Picture3[i]);
        QVERIFY(m.coches[kArriba] > 0 && m.coches[kDerecha] > 0);
        foto(f, QStringLiteral("02_simulacion"));

        // "Reset Datos" while the cars stand: clock and results to 0, the rest stays.
        f->Command3_Click();
        const QString tv = f->textotv(0)->text();
        const QPoint donde = f->coche(kArriba, 1)->pos();
        f->Command1()->click();
        QCOMPARE(f->tiempo()->text(), QStringLiteral("0:00:00"));
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(f->tiempomedio(i)->text(), QStringLiteral("0"));
            QCOMPARE(f->colamedia(i)->text(), QStringLiteral("0"));
            QCOMPARE(f->noparan(i)->text(), QStringLiteral("0"));
        }
        QCOMPARE(f->textotv(0)->text(), tv);
        QCOMPARE(f->coche(kArriba, 1)->pos(), donde);
    }

    void pestanas()
    {
        Form3 *f = abre();
        f->TabStrip(1)->setCurrentIndex(2); // "Variables"
        QVERIFY(shown(f->Frame1(3)) && !shown(f->Frame1(1)));
        QVERIFY(shown(f->Frame3(1)));
        foto(f, QStringLiteral("04_variables_entrada"));
        f->TabStrip(2)->setCurrentIndex(1);
        QVERIFY(shown(f->Frame3(2)) && !shown(f->Frame3(1)));
        foto(f, QStringLiteral("05_reglas"));
        f->TabStrip(2)->setCurrentIndex(2);
        QVERIFY(shown(f->Frame3(3)) && shown(f->Picture7(1)));
        foto(f, QStringLiteral("06_salida_ninguna"));
        f->TabStrip(3)->setCurrentIndex(3); // "PCS=Alta"
        QVERIFY(shown(f->Picture7(4)) && !shown(f->Picture7(1)));
        foto(f, QStringLiteral("06_salida_alta"));
        f->TabStrip(1)->setCurrentIndex(3); // "Especificaciones"
        QVERIFY(shown(f->Frame4(1)));
        foto(f, QStringLiteral("07_especificaciones_entradas"));
        for (int i = 2; i <= 5; ++i) {
            f->TabStrip(4)->setCurrentIndex(i - 1);
            QVERIFY(shown(f->Frame4(i)) && !shown(f->Frame4(1)));
            foto(f, QStringLiteral("0%1_especificaciones_%2").arg(6 + i).arg(i));
        }
        // Coming back to page 3 shows the sub-page and chart left there.
        f->TabStrip(1)->setCurrentIndex(2);
        QVERIFY(shown(f->Frame3(3)) && shown(f->Picture7(4)));
        f->TabStrip(1)->setCurrentIndex(1);
        foto(f, QStringLiteral("03_diagrama"));
        f->TabStrip(1)->setCurrentIndex(0);
        QVERIFY(shown(f->Frame1(1)));
    }

    // The charts of the "Variables" page at the size the page shows them: the
    // axis name lies below the plot, where no set line runs, and the legend
    // and the axis name stay inside the picture without touching each other.
    void graficasSinRotulosSobreLasLineas_data()
    {
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QSize>("tamano");
        const QSize entrada(234, 120); // 3510 × 1800 twips
        const QSize salida(479, 132); // 7185 × 1980 twips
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
        using namespace semaforos::dibujos;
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

        // Drawn, the axis name's box holds black text only: no set colour.
        const QImage img = (entrada ? grafica_entrada(indice, tamano) : grafica_salida(indice, tamano))
                               .convertToFormat(QImage::Format_RGB32);
        const QRect caja = d.rotulo_eje.toAlignedRect() & img.rect();
        for (int y = caja.top(); y <= caja.bottom(); ++y)
            for (int x = caja.left(); x <= caja.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                QVERIFY2(c.saturation() < 60,
                         qPrintable(QStringLiteral("set colour at %1,%2").arg(x).arg(y)));
            }
    }

    void salirDevuelveLaVentanaPrincipalYDescarga()
    {
        QWidget *principal = talvo::windows().load(QStringLiteral("Form1"));
        principal->hide();
        Form3 *f = abre();
        f->HScroll1()->setValue(4);
        f->Command3()->click();
        f->Command4()->click();
        QVERIFY(shown(principal));
        QVERIFY(!talvo::windows().find(QStringLiteral("Form3")));
        QPointer<Form3> viejo(f);
        flushDeletes();
        QVERIFY(viejo.isNull());

        // The next opening starts afresh, stopped.
        Form3 *g = abre();
        QCOMPARE(g->Command3()->text(), QStringLiteral("Iniciar Simulación"));
        QCOMPARE(g->textritmoh()->text(), QStringLiteral("0"));
        QCOMPARE(g->HScroll1()->value(), 0);
        QCOMPARE(g->modelo().simulando, std::int16_t(0));
        g->Command3()->click();
        QCOMPARE(g->Command3()->text(), QStringLiteral("Parar Simulación"));

        // The close box unloads it too and leaves the main window as it was.
        QPointer<Form3> otro(g);
        g->close();
        flushDeletes();
        QVERIFY(otro.isNull());
        QVERIFY(!talvo::windows().find(QStringLiteral("Form3")));
        QVERIFY(shown(principal));
    }
};

QTEST_MAIN(TestForm3)
#include "test_form3.moc"
