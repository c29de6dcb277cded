// The crossing simulation without its window: opening values, the clock, the
// green-time rule, both light machines on a virtual clock, arrivals, the car
// animation with its stop accounting, and the cycle statistics.
#include "traffic/simulacion_cruce.h"

#include "app/basics/texto_numero.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <deque>
#include <vector>

using namespace talvo::traffic;

namespace {

// A model whose lights are held in given states (no timer runs).
SimulacionCruce conLuces(int controlado, int fijo)
{
    SimulacionCruce m;
    m.estado_controlado = static_cast<std::int16_t>(controlado);
    m.estado_fijo = static_cast<std::int16_t>(fijo);
    return m;
}

// Puts a car in the next slot of a street at a given coordinate along it.
void ponCoche(SimulacionCruce &m, int calle, float coordenada)
{
    m.llega_coche(calle);
    Coche &c = m.coche[calle][m.coches[calle]];
    if (calle == kArriba || calle == kAbajo)
        c.left = coordenada;
    else
        c.top = coordenada;
}

struct Cambio {
    std::int64_t t;
    int estado;
};

// Steps the virtual clock one millisecond at a time and records every state
// change of one machine.
std::vector<Cambio> cambios(SimulacionCruce &m, bool controlado, std::int64_t hasta)
{
    std::vector<Cambio> r;
    int anterior = controlado ? m.estado_controlado : m.estado_fijo;
    while (m.ahora() < hasta) {
        m.avanza(1);
        const int e = controlado ? m.estado_controlado : m.estado_fijo;
        if (e != anterior)
            r.push_back({m.ahora(), e});
        anterior = e;
    }
    return r;
}

// Watches a run of the model event by event, as a bystander at the
// crossing would: it sees the cars come, move and go and the lights change,
// and keeps its own tally of arrivals, departures, waits and stops from
// what it sees, against which it checks the invariants of the crossing and
// every figure the window shows. The first broken rule is kept in `fallo`.
class Testigo {
public:
    explicit Testigo(SimulacionCruce &m) : m_(m)
    {
        foto_ = m_;
        m_.observa_disparos([this](int i) {
            if (fallo.isEmpty())
                fallo = tras_disparo(i);
            foto_ = m_;
        });
    }
    ~Testigo() { m_.observa_disparos({}); }

    // The user acted on the model between two ticks.
    void tras_reset()
    {
        ciclos_ = 0;
        segundos_ = 0;
        ultimo_segundo_ = m_.ahora(); // the clock's second starts anew
        for (auto &cola : regs_)
            for (Reg &r : cola)
                r.parado_desde_verde = false;
        foto_ = m_;
    }
    void tras_parada()
    {
        inicio_ciclo_ = -1;
        foto_ = m_;
    }
    void tras_arranque()
    {
        ultimo_segundo_ = m_.ahora();
        foto_ = m_;
    }
    void tras_cambio() { foto_ = m_; }

    QString fallo;
    std::array<int, kCalles + 1> llegadas{}, salidas{};
    int ciclos_vistos = 0;
    // Amber ticks that began with the first two cars of a street both over
    // its line: the moment at which two cars could leave together.
    std::array<int, kCalles + 1> dos_sobre_la_linea{};
    // The furthest a street's first car stood past the point where green
    // takes it away.
    mutable std::array<double, kCalles + 1> mas_alla{};

private:
    struct Reg {
        bool parado_desde_verde = false;
        bool se_ha_parado = false;
    };

    static int capacidad(int c) { return c == kDerecha ? 12 : 15; }
    static bool horizontal(int c) { return c == kArriba || c == kAbajo; }
    // 0 green, 1 amber, 2 red, from the crossing's state.
    static int luz(int c, int estado_controlado, int estado_fijo)
    {
        const int e = c == kArriba || c == kDerecha ? estado_controlado : estado_fijo;
        const int verde = horizontal(c) ? 0 : 2;
        return e == verde ? 0 : e == verde + 1 ? 1 : 2;
    }
    // From the front of a car to the near edge of its stop line.
    static double d(int c, const Coche &k)
    {
        switch (c) {
        case kArriba: return 8760.0 - (k.left + 570.0);
        case kDerecha: return k.top - 1455.0;
        case kAbajo: return k.left - 1335.0;
        default: return 6480.0 - (k.top + 585.0);
        }
    }
    // From the front of a car to the back of the car ahead.
    static double g(int c, const Coche &k, const Coche &p)
    {
        switch (c) {
        case kArriba: return p.left - (k.left + 570.0);
        case kDerecha: return k.top - (p.top + 585.0);
        case kAbajo: return k.left - (p.left + 570.0);
        default: return p.top - (k.top + 585.0);
        }
    }
    // How far a car stands past the point at which green takes it away (its
    // back at the near edge of the line); below 0 while it has not reached it.
    static double pasada(int c, const Coche &k)
    {
        switch (c) {
        case kArriba: return k.left - 8760.0;
        case kDerecha: return 1455.0 - (k.top + 585.0);
        case kAbajo: return 1335.0 - (k.left + 570.0);
        default: return k.top - 6480.0;
        }
    }
    // How far a car went forward between two pictures of it.
    static double avance(int c, const Coche &antes, const Coche &ahora)
    {
        switch (c) {
        case kArriba: return ahora.left - antes.left;
        case kDerecha: return antes.top - ahora.top;
        case kAbajo: return antes.left - ahora.left;
        default: return ahora.top - antes.top;
        }
    }
    static int categoria_ritmo(int r) { return r <= 2 ? 0 : r <= 5 ? 1 : r <= 8 ? 2 : 3; }
    static int categoria_cola(int n, bool vertical)
    {
        return n <= 2 ? 0 : n <= 5 ? 1 : n <= (vertical ? 7 : 8) ? 2 : 3;
    }
    static QString reloj(int s)
    {
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    }

    QString luces(const char *quien, int estado, std::array<int, 6> fotos) const
    {
        // fotos: green, amber, red of the first light, then of the second.
        const bool primera[3] = {estado == 0, estado == 1, estado >= 2};
        const bool segunda[3] = {estado == 2, estado == 3, estado <= 1};
        for (int j = 0; j < 3; ++j)
            if (m_.Picture3[size_t(fotos[size_t(j)])] != primera[j]
                || m_.Picture3[size_t(fotos[size_t(j + 3)])] != segunda[j])
                return QStringLiteral("%1 lights wrong in state %2").arg(quien).arg(estado);
        return {};
    }

    QString tras_disparo(int i)
    {
        const std::int64_t t = m_.ahora();
        const QString en = QStringLiteral(" at %1 ms: ").arg(t);
        switch (i) {
        case 1:
            if (QString e = tras_tick(); !e.isEmpty())
                return QStringLiteral("tick") + en + e;
            break;
        case 3:
        case 4:
            for (int c : i == 3 ? std::array<int, 2>{kArriba, kAbajo} : std::array<int, 2>{kDerecha, kIzquierda}) {
                const int antes = foto_.coches[size_t(c)];
                if (antes < capacidad(c)) {
                    if (m_.coches[size_t(c)] != antes + 1 || !m_.coche[size_t(c)][size_t(antes + 1)].visible)
                        return QStringLiteral("street %1 took no car").arg(c) + en;
                    regs_[size_t(c)].push_back({});
                    ++llegadas[size_t(c)];
                } else {
                    if (m_.coches[size_t(c)] != antes)
                        return QStringLiteral("full street %1 took a car").arg(c) + en;
                }
            }
            if (const int ritmo = i == 3 ? m_.HScroll1 : m_.HScroll2; ritmo > 0) {
                const int esperado = int(std::lround(10000.0 / ritmo));
                if (m_.timer(i).interval != esperado)
                    return QStringLiteral("arrival interval %1 for rate %2").arg(m_.timer(i).interval).arg(ritmo) + en;
            }
            break;
        case 2:
            if (QString e = tras_maquina_controlada(t); !e.isEmpty())
                return QStringLiteral("adaptive machine") + en + e;
            break;
        case 5: {
            const int e = m_.estado_fijo;
            if (e != (foto_.estado_fijo + 1) % 4)
                return QStringLiteral("fixed machine skipped a state") + en;
            const int ms[] = {4500, 500, 5000, 500};
            if (m_.timer(5).interval != ms[e])
                return QStringLiteral("fixed state %1 lasts %2 ms").arg(e).arg(m_.timer(5).interval) + en;
            if (QString l = luces("fixed", e, {11, 10, 9, 8, 7, 6}); !l.isEmpty())
                return l + en;
            break;
        }
        case 6:
            if (t - ultimo_segundo_ != 167)
                return QStringLiteral("a clock second of %1 ms").arg(t - ultimo_segundo_) + en;
            ultimo_segundo_ = t;
            ++segundos_;
            if (m_.tiempo != reloj(segundos_))
                return QStringLiteral("clock shows %1, not %2").arg(m_.tiempo, reloj(segundos_)) + en;
            break;
        default: break;
        }
        return invariantes();
    }

    QString tras_tick()
    {
        for (int c = 1; c <= kCalles; ++c) {
            const size_t cs = size_t(c);
            const int l = luz(c, foto_.estado_controlado, foto_.estado_fijo);
            const int se_van = foto_.coches[cs] - m_.coches[cs];
            if (l == 1 && foto_.coches[cs] >= 2 && d(c, foto_.coche[cs][1]) < 0 && d(c, foto_.coche[cs][2]) < 0)
                ++dos_sobre_la_linea[cs];
            if (se_van < 0 || se_van > 1)
                return QStringLiteral("street %1 went from %2 to %3 cars")
                    .arg(c)
                    .arg(foto_.coches[cs])
                    .arg(m_.coches[cs]);
            if (se_van == 1) {
                if (l == 2)
                    return QStringLiteral("a car of street %1 left on red").arg(c);
                if (d(c, foto_.coche[cs][1]) >= 0)
                    return QStringLiteral("a car of street %1 left from behind its line").arg(c);
            }
            // Each car that stays on the road is now one slot further forward.
            for (int k = 1; k <= m_.coches[cs]; ++k) {
                const Coche &antes = foto_.coche[cs][size_t(k + se_van)];
                const Coche &ahora = m_.coche[cs][size_t(k)];
                const double a = avance(c, antes, ahora);
                const bool sobre_linea = d(c, antes) < 0;
                const bool vale = a == 0 || a == 100 || (a == 200 && l == 1 && sobre_linea);
                if (!vale || (l == 0 && a != 100))
                    return QStringLiteral("car %1 of street %2 moved %3 under light %4").arg(k).arg(c).arg(a).arg(l);
                if (l != 0 && !sobre_linea && d(c, ahora) < 0)
                    return QStringLiteral("car %1 of street %2 ran over its line on light %3").arg(k).arg(c).arg(l);
                Reg &r = regs_[cs][size_t(k - 1 + se_van)];
                if (l == 0) {
                    r.parado_desde_verde = false;
                } else if (a == 0) {
                    espera_[cs] += 210; // one 35 ms tick, six times faster
                    r.se_ha_parado = true;
                    if (!r.parado_desde_verde) {
                        r.parado_desde_verde = true;
                        ++paradas_[cs];
                    }
                }
            }
            if (se_van == 1) {
                ++salidas[cs];
                ++cruzados_[cs];
                if (!regs_[cs].front().se_ha_parado)
                    ++sin_parar_[cs];
                regs_[cs].pop_front();
            }
        }
        pico_h_ = std::max<int>(pico_h_, m_.coches[kArriba]);
        pico_v_ = std::max<int>(pico_v_, m_.coches[kDerecha]);
        if (m_.cola_h != pico_h_ || m_.cola_v != pico_v_)
            return QStringLiteral("peaks %1 and %2, seen %3 and %4")
                .arg(m_.cola_h)
                .arg(m_.cola_v)
                .arg(pico_h_)
                .arg(pico_v_);
        return {};
    }

    QString tras_maquina_controlada(std::int64_t t)
    {
        const int e = m_.estado_controlado;
        if (e != (foto_.estado_controlado + 1) % 4)
            return QStringLiteral("skipped a state");
        if (QString l = luces("adaptive", e, {0, 1, 2, 5, 4, 3}); !l.isEmpty())
            return l;
        const int segundos_estado[] = {verde_, 3, 57 - verde_, 3};
        const int ms = int(std::lround(segundos_estado[e] * 1000.0 / 6));
        if (m_.timer(2).interval != ms)
            return QStringLiteral("state %1 lasts %2 ms, not %3").arg(e).arg(m_.timer(2).interval).arg(ms);
        if (e == 0) {
            pico_h_ = pico_v_ = 0;
            if (inicio_ciclo_ >= 0 && t - inicio_ciclo_ != 10500)
                return QStringLiteral("a cycle of %1 ms").arg(t - inicio_ciclo_);
            inicio_ciclo_ = t;
            if (ciclos_ == 0) {
                espera_.fill(0);
                paradas_.fill(0);
                cruzados_.fill(0);
                sin_parar_.fill(0);
                for (auto &cola : regs_)
                    for (Reg &r : cola)
                        r.parado_desde_verde = false;
            } else {
                ++ciclos_vistos;
                for (int c = 1; c <= kCalles; ++c) {
                    const size_t cs = size_t(c);
                    const QString tmc = cruzados_[cs] == 0 ? QStringLiteral("0")
                                                           : talvo::texto_numero(espera_[cs] / 1000.0 / cruzados_[cs]);
                    const QString mcc = talvo::texto_numero(double(paradas_[cs]) / ciclos_);
                    const QString cnp = talvo::texto_numero(double(sin_parar_[cs]) / ciclos_);
                    if (m_.tiempomedio[cs] != tmc || m_.colamedia[cs] != mcc || m_.noparan[cs] != cnp)
                        return QStringLiteral("street %1 shows %2 / %3 / %4, the tally %5 / %6 / %7")
                            .arg(c)
                            .arg(m_.tiempomedio[cs], m_.colamedia[cs], m_.noparan[cs], tmc, mcc, cnp);
                }
            }
            ++ciclos_;
        } else if (e == 3) {
            const int verde = 27 + 5 * (categoria_ritmo(m_.HScroll1) - categoria_ritmo(m_.HScroll2))
                              + m_.HScroll3 * (categoria_cola(pico_h_, false) - categoria_cola(pico_v_, true));
            if (m_.textocolah != QString::number(pico_h_) || m_.textocolav != QString::number(pico_v_))
                return QStringLiteral("queues shown %1 and %2, seen %3 and %4")
                    .arg(m_.textocolah, m_.textocolav)
                    .arg(pico_h_)
                    .arg(pico_v_);
            if (m_.textotv[0] != QString::number(verde) || m_.textotv[1] != QString::number(54 - verde))
                return QStringLiteral("green times %1 and %2, not %3").arg(m_.textotv[0], m_.textotv[1]).arg(verde);
            verde_ = verde;
            pico_h_ = pico_v_ = 0;
        }
        return {};
    }

    QString invariantes() const
    {
        for (int c = 1; c <= kCalles; ++c) {
            const size_t cs = size_t(c);
            const int n = m_.coches[cs];
            if (n < 0 || n > capacidad(c))
                return QStringLiteral("street %1 holds %2 cars").arg(c).arg(n);
            if (llegadas[cs] != salidas[cs] + n || int(regs_[cs].size()) != n)
                return QStringLiteral("street %1: %2 arrived, %3 crossed, %4 waiting")
                    .arg(c)
                    .arg(llegadas[cs])
                    .arg(salidas[cs])
                    .arg(n);
            if (m_.coche[cs][0].visible)
                return QStringLiteral("template of street %1 shown").arg(c);
            for (int k = 1; k <= kSlots; ++k) {
                const bool ocupado = k <= n;
                if (m_.hay_coche[cs][size_t(k)] != ocupado || m_.coche[cs][size_t(k)].visible != ocupado)
                    return QStringLiteral("slot %1 of street %2 does not agree with %3 cars").arg(k).arg(c).arg(n);
                // An empty slot keeps no stop marks, so the next car that
                // arrives in it starts as one that has never stopped.
                if (!ocupado && (m_.coche_parado[cs][size_t(k)] || m_.se_ha_parado[cs][size_t(k)]))
                    return QStringLiteral("empty slot %1 of street %2 keeps its stop marks").arg(k).arg(c);
                if (ocupado && k > 1 && g(c, m_.coche[cs][size_t(k)], m_.coche[cs][size_t(k - 1)]) < 0)
                    return QStringLiteral("cars %1 and %2 of street %3 overlap").arg(k - 1).arg(k).arg(c);
                // Why one green tick takes one car at most: the first car is
                // never two steps past the point where green takes it away,
                // and no car behind it has reached that point.
                const double p = ocupado ? pasada(c, m_.coche[cs][size_t(k)]) : -1;
                if (p >= 200 || (k > 1 && p >= 0))
                    return QStringLiteral("car %1 of street %2 stands %3 past where green takes it")
                        .arg(k)
                        .arg(c)
                        .arg(p);
                if (k == 1 && p > mas_alla[cs])
                    mas_alla[cs] = p;
            }
            // The totals the statistics divide agree with the tally.
            if (m_.espera_milesimas[cs] != espera_[cs] || m_.coches_parados[cs] != paradas_[cs]
                || m_.coches_pasados[cs] != cruzados_[cs] || m_.coches_sin_parar[cs] != sin_parar_[cs])
                return QStringLiteral("street %1 totals %2 / %3 / %4 / %5, the tally %6 / %7 / %8 / %9")
                    .arg(c)
                    .arg(m_.espera_milesimas[cs])
                    .arg(m_.coches_parados[cs])
                    .arg(m_.coches_pasados[cs])
                    .arg(m_.coches_sin_parar[cs])
                    .arg(espera_[cs])
                    .arg(paradas_[cs])
                    .arg(cruzados_[cs])
                    .arg(sin_parar_[cs]);
        }
        return {};
    }

    SimulacionCruce &m_;
    SimulacionCruce foto_;                           // the model as it was after the previous event
    std::array<std::deque<Reg>, kCalles + 1> regs_;  // the cars of each street, front first
    std::array<std::int64_t, kCalles + 1> espera_{}; // thousandths of a simulated second
    std::array<int, kCalles + 1> paradas_{}, cruzados_{}, sin_parar_{};
    int ciclos_ = 0;
    int segundos_ = 0;
    int verde_ = 27;
    int pico_h_ = 0, pico_v_ = 0;
    std::int64_t inicio_ciclo_ = -1;
    std::int64_t ultimo_segundo_ = 0;
};

} // namespace

class TestSimulacionCruce : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void apertura()
    {
        SimulacionCruce m;
        for (const QString &t : m.textotv)
            QCOMPARE(t, QStringLiteral("27"));
        QCOMPARE(m.textritmoh, QStringLiteral("0"));
        QCOMPARE(m.textritmov, QStringLiteral("0"));
        QCOMPARE(m.textopcs, QStringLiteral("Muy poca"));
        QCOMPARE(m.tiempo, QStringLiteral("0:00:00"));
        QCOMPARE(m.Command3, QStringLiteral("Iniciar Simulación"));
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(m.tiempomedio[i].isEmpty() && m.colamedia[i].isEmpty() && m.noparan[i].isEmpty());
            QCOMPARE(m.coches[i], std::int16_t(0));
            for (int k = 0; k <= kSlots; ++k)
                QVERIFY(!m.coche[i][k].visible);
        }
        QVERIFY(m.textocolah.isEmpty() && m.textocolav.isEmpty());
        QCOMPARE(m.verde_sc1, 4500.0);
        QCOMPARE(m.rojo_sc1, 5000.0);
        QCOMPARE(m.naranja, 500.0);
        QCOMPARE(m.verde_snc, 4500.0);
        QCOMPARE(m.rojo_snc, 5000.0);
        QCOMPARE(m.naranja_snc, 500.0);
        const int intervalos[] = {0, 35, 10, 0, 0, 10, 167};
        for (int i = 1; i <= 6; ++i) {
            QVERIFY(!m.timer(i).enabled);
            QCOMPARE(m.timer(i).interval, intervalos[i]);
        }
        // Nothing runs while stopped.
        m.avanza(60000);
        QCOMPARE(m.tiempo, QStringLiteral("0:00:00"));
        QCOMPARE(m.estado_controlado, std::int16_t(3));
    }

    void reloj_data()
    {
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("zero") << 0 << "0:00:00";
        QTest::newRow("59 s") << 59 << "0:00:59";
        QTest::newRow("one minute") << 60 << "0:01:00";
        QTest::newRow("3725 s") << 3725 << "1:02:05";
        QTest::newRow("ten hours") << 36000 << "10:00:00";
        QTest::newRow("beyond a day") << 100 * 3600 + 61 << "100:01:01";
    }
    void reloj()
    {
        QFETCH(int, segundos);
        QFETCH(QString, texto);
        SimulacionCruce m;
        m.segundos = segundos;
        m.muestra_tiempo_simulacion();
        QCOMPARE(m.tiempo, texto);
    }

    void relojCorreUnSegundoCada167ms()
    {
        SimulacionCruce m;
        m.Command3_Click();
        m.avanza(166);
        QCOMPARE(m.tiempo, QStringLiteral("0:00:00"));
        m.avanza(1);
        QCOMPARE(m.tiempo, QStringLiteral("0:00:01"));
        m.avanza(3724 * 167);
        QCOMPARE(m.tiempo, QStringLiteral("1:02:05"));
        // Stopped, the clock stands still; "Reset Datos" puts it back to 0.
        m.Command3_Click();
        m.avanza(5000);
        QCOMPARE(m.tiempo, QStringLiteral("1:02:05"));
        m.Command1_Click();
        QCOMPARE(m.tiempo, QStringLiteral("0:00:00"));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(m.tiempomedio[i] == "0" && m.colamedia[i] == "0" && m.noparan[i] == "0");
    }

    void arrancarYParar()
    {
        SimulacionCruce m;
        m.Command3_Click();
        QCOMPARE(m.simulando, std::int16_t(-1));
        QCOMPARE(m.Command3, QStringLiteral("Parar Simulación"));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(m.timer(i).enabled);
        // The light phase in progress runs its whole length again after a restart.
        m.avanza(10 + 3000); // SC 1 green since t = 10
        QCOMPARE(m.estado_controlado, std::int16_t(0));
        m.Command3_Click();
        QCOMPARE(m.Command3, QStringLiteral("Iniciar Simulación"));
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!m.timer(i).enabled);
        m.avanza(100000);
        QCOMPARE(m.estado_controlado, std::int16_t(0));
        m.Command3_Click();
        m.avanza(4499);
        QCOMPARE(m.estado_controlado, std::int16_t(0));
        m.avanza(1);
        QCOMPARE(m.estado_controlado, std::int16_t(1));
    }

    void palabraPcs()
    {
        SimulacionCruce m;
        m.HScroll3_Change(1);
        QCOMPARE(m.textopcs, QStringLiteral("Poca"));
        m.HScroll3_Change(0);
        QCOMPARE(m.textopcs, QStringLiteral("Ninguna"));
        m.HScroll3_Change(2);
        QCOMPARE(m.textopcs, QStringLiteral("Media"));
        m.HScroll3_Change(3);
        QCOMPARE(m.textopcs, QStringLiteral("Alta"));
    }

    // ---------------------------------------------------------------- green-time rule

    void tiemposVerde_data()
    {
        QTest::addColumn<int>("ritmoH");
        QTest::addColumn<int>("ritmoV");
        QTest::addColumn<int>("colaH");
        QTest::addColumn<int>("colaV");
        QTest::addColumn<int>("pcs");
        QTest::addColumn<int>("verde");   // s
        QTest::addColumn<QString>("tv1"); // SC 2 box
        QTest::addColumn<int>("msVerde");
        QTest::addColumn<int>("msRojo");
        QTest::newRow("all equal") << 4 << 4 << 3 << 3 << 3 << 27 << "27" << 4500 << 5000;
        QTest::newRow("PCS none, queues differ") << 0 << 0 << 15 << 0 << 0 << 27 << "27" << 4500 << 5000;
        QTest::newRow("worked example") << 6 << 2 << 4 << 1 << 2 << 39 << "15" << 6500 << 3000;
        QTest::newRow("shortest green") << 0 << 10 << 0 << 12 << 3 << 3 << "51" << 500 << 9000;
        QTest::newRow("longest green") << 12 << 0 << 15 << 0 << 3 << 51 << "3" << 8500 << 1000;
        QTest::newRow("rate 2 is category 0") << 2 << 0 << 0 << 0 << 0 << 27 << "27" << 4500 << 5000;
        QTest::newRow("rate 3 is category 1") << 3 << 0 << 0 << 0 << 0 << 32 << "22" << 5333 << 4167;
        QTest::newRow("rate 5 is category 1") << 5 << 0 << 0 << 0 << 0 << 32 << "22" << 5333 << 4167;
        QTest::newRow("rate 6 is category 2") << 6 << 0 << 0 << 0 << 0 << 37 << "17" << 6167 << 3333;
        QTest::newRow("rate 8 is category 2") << 8 << 0 << 0 << 0 << 0 << 37 << "17" << 6167 << 3333;
        QTest::newRow("rate 9 is category 3") << 9 << 0 << 0 << 0 << 0 << 42 << "12" << 7000 << 2500;
        QTest::newRow("vertical rate 9") << 0 << 9 << 0 << 0 << 0 << 12 << "42" << 2000 << 7500;
        QTest::newRow("queue 8 top is 2") << 0 << 0 << 8 << 0 << 1 << 29 << "25" << 4833 << 4667;
        QTest::newRow("queue 8 right is 3") << 0 << 0 << 0 << 8 << 1 << 24 << "30" << 4000 << 5500;
        QTest::newRow("queue 9 top is 3") << 0 << 0 << 9 << 0 << 1 << 30 << "24" << 5000 << 4500;
        QTest::newRow("queues 2 and 3") << 0 << 0 << 2 << 3 << 2 << 25 << "29" << 4167 << 5333;
        QTest::newRow("queues 6 and 7") << 0 << 0 << 6 << 7 << 2 << 27 << "27" << 4500 << 5000;
        QTest::newRow("queue 5 top is 1") << 0 << 0 << 5 << 0 << 1 << 28 << "26" << 4667 << 4833;
        QTest::newRow("queue 6 top is 2") << 0 << 0 << 6 << 0 << 1 << 29 << "25" << 4833 << 4667;
        QTest::newRow("queue 5 right is 1") << 0 << 0 << 0 << 5 << 1 << 26 << "28" << 4333 << 5167;
        QTest::newRow("queue 6 right is 2") << 0 << 0 << 0 << 6 << 1 << 25 << "29" << 4167 << 5333;
        QTest::newRow("green 28 s") << 0 << 0 << 3 << 0 << 1 << 28 << "26" << 4667 << 4833;
    }
    void tiemposVerde()
    {
        QFETCH(int, ritmoH);
        QFETCH(int, ritmoV);
        QFETCH(int, colaH);
        QFETCH(int, colaV);
        QFETCH(int, pcs);
        QFETCH(int, verde);
        QFETCH(QString, tv1);
        QFETCH(int, msVerde);
        QFETCH(int, msRojo);
        SimulacionCruce m;
        m.HScroll1_Change(ritmoH);
        m.HScroll2_Change(ritmoV);
        m.HScroll3_Change(pcs);
        m.cola_h = static_cast<std::int16_t>(colaH);
        m.cola_v = static_cast<std::int16_t>(colaV);
        m.calcula_tiempos_verde();
        QCOMPARE(m.textotv[0], QString::number(verde));
        QCOMPARE(m.textotv[1], tv1);
        QCOMPARE(m.textotv[2], QStringLiteral("27"));
        QCOMPARE(m.textotv[3], QStringLiteral("27"));
        QCOMPARE(m.textocolah, QString::number(colaH));
        QCOMPARE(m.textocolav, QString::number(colaV));
        QCOMPARE(m.verde_sc1, verde / 6.0 * 1000);
        QCOMPARE(m.rojo_sc1, (57 - verde) / 6.0 * 1000);
        QCOMPARE(m.naranja, 500.0);
        QCOMPARE(m.cola_h, std::int16_t(0));
        QCOMPARE(m.cola_v, std::int16_t(0));
        // The machine uses them rounded to a whole millisecond.
        m.estado_controlado = 3;
        m.Timer2_Timer();
        QCOMPARE(m.timer(2).interval, msVerde);
        m.Timer2_Timer();
        QCOMPARE(m.timer(2).interval, 500);
        m.Timer2_Timer();
        QCOMPARE(m.timer(2).interval, msRojo);
    }

    // ---------------------------------------------------------------- light machines

    void maquinasDeLuces()
    {
        SimulacionCruce m;
        m.HScroll1_Change(12); // category 3
        m.Command3_Click();
        const std::vector<Cambio> fijo = [&] {
            SimulacionCruce copia = m;
            return cambios(copia, false, 10 + 3 * 10500);
        }();
        const std::vector<Cambio> adaptativo = cambios(m, true, 10 + 3 * 10500);

        // The fixed machine: 4500, 500, 5000, 500 ms for ever.
        const int fijos[] = {4500, 500, 5000, 500};
        QCOMPARE(int(fijo.size()), 13);
        QCOMPARE(fijo[0].t, std::int64_t(10));
        for (size_t i = 0; i < fijo.size(); ++i) {
            QCOMPARE(fijo[i].estado, int(i % 4));
            if (i > 0)
                QCOMPARE(fijo[i].t - fijo[i - 1].t, std::int64_t(fijos[(i - 1) % 4]));
        }
        // The adaptive one: the first cycle with the opening times, then the
        // rule's (horizontal rate 12, vertical 0, PCS 0: 27 + 15 = 42 s green,
        // 15 s for SC 2's state): 7000, 500, 2500, 500 ms.
        const int esperados[] = {4500, 500, 5000, 500, 7000, 500, 2500, 500, 7000, 500, 2500, 500};
        QCOMPARE(adaptativo[0].t, std::int64_t(10));
        QCOMPARE(int(adaptativo.size()), 13);
        for (size_t i = 1; i < adaptativo.size(); ++i) {
            QCOMPARE(adaptativo[i].estado, int(i % 4));
            QCOMPARE(adaptativo[i].t - adaptativo[i - 1].t, std::int64_t(esperados[i - 1]));
        }
        QCOMPARE(m.textotv[0], QStringLiteral("42"));
        QCOMPARE(m.textotv[1], QStringLiteral("12"));
    }

    void lucesPorEstado_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QList<int>>("visibles");
        QTest::newRow("0") << 0 << QList<int>{0, 3, 11, 6};
        QTest::newRow("1") << 1 << QList<int>{1, 3, 10, 6};
        QTest::newRow("2") << 2 << QList<int>{2, 5, 9, 8};
        QTest::newRow("3") << 3 << QList<int>{2, 4, 9, 7};
    }
    void lucesPorEstado()
    {
        QFETCH(int, estado);
        QFETCH(QList<int>, visibles);
        SimulacionCruce m;
        for (bool b : m.Picture3)
            QVERIFY(b); // all twelve at opening
        m.estado_controlado = static_cast<std::int16_t>((estado + 3) % 4);
        m.estado_fijo = m.estado_controlado;
        m.Timer2_Timer();
        m.Timer5_Timer();
        for (int i = 0; i < 12; ++i)
            QCOMPARE(m.Picture3[i], visibles.contains(i));
        const int luzPrimera = estado == 0 ? 0 : estado == 1 ? 1 : 2;
        const int luzSegunda = estado == 2 ? 0 : estado == 3 ? 1 : 2;
        QCOMPARE(m.luz(kArriba), luzPrimera);
        QCOMPARE(m.luz(kAbajo), luzPrimera);
        QCOMPARE(m.luz(kDerecha), luzSegunda);
        QCOMPARE(m.luz(kIzquierda), luzSegunda);
    }

    // ---------------------------------------------------------------- arrivals

    void primerCocheDeCadaCalle()
    {
        SimulacionCruce m;
        for (int c = 1; c <= 4; ++c)
            m.llega_coche(c);
        QCOMPARE(m.coche[kArriba][1].left, 480.f - 570.f);
        QCOMPARE(m.coche[kAbajo][1].left, 480.f + 9135.f);
        QCOMPARE(m.coche[kDerecha][1].top, 1200.f + 6135.f);
        QCOMPARE(m.coche[kIzquierda][1].top, 600.f - 585.f);
        QCOMPARE(m.coche[kArriba][1].top, 600.f);
        QCOMPARE(m.coche[kDerecha][1].left, 8880.f);
        for (int c = 1; c <= 4; ++c) {
            QVERIFY(m.coche[c][1].visible && m.hay_coche[c][1]);
            QCOMPARE(m.coches[c], std::int16_t(1));
            QVERIFY(!m.coche[c][0].visible);
        }
    }

    void colaMasAllaDeLaEntrada()
    {
        SimulacionCruce m;
        for (int i = 0; i < 3; ++i)
            for (int c = 1; c <= 4; ++c)
                m.llega_coche(c);
        QCOMPARE(m.coche[kArriba][3].left, -90.f - 2 * 570.f);
        QCOMPARE(m.coche[kAbajo][3].left, 9615.f + 2 * 570.f);
        QCOMPARE(m.coche[kDerecha][3].top, 7335.f + 2 * 585.f);
        QCOMPARE(m.coche[kIzquierda][3].top, 15.f - 2 * 585.f);
        // Once the last car is wholly on the road, the next one takes the entry.
        m.coche[kArriba][3].left = 480;
        m.llega_coche(kArriba);
        QCOMPARE(m.coche[kArriba][4].left, -90.f);
        m.coche[kArriba][4].left = 479;
        m.llega_coche(kArriba);
        QCOMPARE(m.coche[kArriba][5].left, 479.f - 570.f);
    }

    void capacidad()
    {
        SimulacionCruce m;
        m.HScroll1_Change(12);
        m.HScroll2_Change(10);
        for (int i = 0; i < 20; ++i) {
            m.Timer3_Timer();
            m.Timer4_Timer();
        }
        QCOMPARE(m.coches[kArriba], std::int16_t(15));
        QCOMPARE(m.coches[kAbajo], std::int16_t(15));
        QCOMPARE(m.coches[kIzquierda], std::int16_t(15));
        QCOMPARE(m.coches[kDerecha], std::int16_t(12));
        QVERIFY(!m.hay_coche[kDerecha][13]);
        QVERIFY(!m.coche[kDerecha][13].visible);
        // Refused arrivals still re-arm the timers: with every street full,
        // a new rate (interval 10 ms) and one tick give its own interval.
        m.HScroll1_Change(5);
        m.HScroll2_Change(4);
        QCOMPARE(m.timer(3).interval, 10);
        QCOMPARE(m.timer(4).interval, 10);
        m.Timer3_Timer();
        m.Timer4_Timer();
        QCOMPARE(m.timer(3).interval, 2000);
        QCOMPARE(m.timer(4).interval, 2500);
        for (int c = 1; c <= kCalles; ++c)
            QCOMPARE(m.coches[c], std::int16_t(escena::capacidad(c)));
        // A full top street does not keep the bottom street from its car.
        m.coches[kAbajo] = 14;
        m.hay_coche[kAbajo][15] = false;
        m.Timer3_Timer();
        QCOMPARE(m.coches[kAbajo], std::int16_t(15));
        QCOMPARE(m.coches[kArriba], std::int16_t(15));
    }

    void intervaloPorRitmo_data()
    {
        QTest::addColumn<int>("ritmo");
        QTest::addColumn<int>("intervalo");
        const int tabla[] = {0, 10000, 5000, 3333, 2500, 2000, 1667, 1429, 1250, 1111, 1000, 909, 833};
        for (int r = 1; r <= 12; ++r)
            QTest::addRow("rate %d", r) << r << tabla[r];
    }
    void intervaloPorRitmo()
    {
        QFETCH(int, ritmo);
        QFETCH(int, intervalo);
        SimulacionCruce m;
        m.HScroll1_Change(ritmo);
        QCOMPARE(m.timer(3).interval, 10);
        m.Timer3_Timer();
        QCOMPARE(m.timer(3).interval, intervalo);
        if (ritmo <= 10) {
            m.HScroll2_Change(ritmo);
            m.Timer4_Timer();
            QCOMPARE(m.timer(4).interval, intervalo);
        }
    }

    void llegadasEnMarcha()
    {
        SimulacionCruce m;
        m.Command3_Click();
        m.avanza(5000);
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(m.coches[c], std::int16_t(0)); // both rates 0: no car
        m.HScroll1_Change(6);
        m.avanza(9);
        QCOMPARE(m.coches[kArriba], std::int16_t(0));
        m.avanza(1);
        QCOMPARE(m.coches[kArriba], std::int16_t(1));
        QCOMPARE(m.coches[kAbajo], std::int16_t(1));
        QCOMPARE(m.coches[kDerecha], std::int16_t(0));
        m.avanza(1666);
        QCOMPARE(m.coches[kArriba], std::int16_t(1));
        m.avanza(1);
        QCOMPARE(m.coches[kArriba], std::int16_t(2));
        // Every click of the scroll bar brings a car 10 ms later.
        m.HScroll1_Change(7);
        m.avanza(10);
        QCOMPARE(m.coches[kArriba], std::int16_t(3));
        // Back to 0: no more arrivals; the cars on the road go on.
        m.HScroll1_Change(0);
        const float antes = m.coche[kArriba][1].left;
        m.avanza(20000);
        QVERIFY(m.coches[kArriba] <= 3);
        QVERIFY(m.coche[kArriba][1].left != antes || !m.coche[kArriba][1].visible);
        QCOMPARE(m.coches_pasados[kArriba] + m.coches[kArriba], 3.0);
        // A rate set while stopped brings its first car 10 ms after the start.
        m.Command3_Click();
        m.HScroll2_Change(2);
        m.avanza(1000);
        QCOMPARE(m.coches[kDerecha], std::int16_t(0));
        m.Command3_Click();
        m.avanza(10);
        QCOMPARE(m.coches[kDerecha], std::int16_t(1));
        QCOMPARE(m.coches[kIzquierda], std::int16_t(1));
    }

    // ---------------------------------------------------------------- animation

    void primerCocheSeParaAntesDeLaLinea()
    {
        SimulacionCruce m = conLuces(2, 2); // SC 1 and SNC 1 red
        m.llega_coche(kArriba);
        for (int i = 0; i < 82; ++i)
            m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, 8110.f);
        QCOMPARE(m.tiempo_espera[kArriba], 0.0);
        m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, 8110.f); // front at 8680, 80 twips short
        QCOMPARE(m.coches_parados[kArriba], 1.0);
        QCOMPARE(m.tiempo_espera[kArriba], 0.21);
        for (int i = 0; i < 9; ++i)
            m.Timer1_Timer();
        QCOMPARE(m.coches_parados[kArriba], 1.0);
        QVERIFY(qAbs(m.tiempo_espera[kArriba] - 2.1) < 1e-9);
        QCOMPARE(m.cola_h, std::int16_t(1));
    }

    void primerCocheDeLasOtrasCalles_data()
    {
        QTest::addColumn<int>("calle");
        QTest::addColumn<float>("parada");                  // the moved coordinate where it stops
        QTest::newRow("right") << int(kDerecha) << 1535.f;  // front 80 below 1455
        QTest::newRow("bottom") << int(kAbajo) << 1415.f;   // front 80 right of 1335
        QTest::newRow("left") << int(kIzquierda) << 5815.f; // front 80 above 6480
    }
    void primerCocheDeLasOtrasCalles()
    {
        QFETCH(int, calle);
        QFETCH(float, parada);
        SimulacionCruce m = conLuces(0, 0); // SC 2 and SNC 2 red; SNC 1 green
        if (calle == kAbajo)
            m.estado_fijo = 2;
        m.llega_coche(calle);
        for (int i = 0; i < 200; ++i)
            m.Timer1_Timer();
        const Coche &c = m.coche[calle][1];
        QCOMPARE(calle == kAbajo ? c.left : c.top, parada);
        QCOMPARE(m.coches_parados[calle], 1.0);
    }

    void reglaDeRojo_data()
    {
        QTest::addColumn<float>("distancia"); // d of the first car
        QTest::addColumn<float>("despues");   // its Left after one tick
        QTest::addColumn<bool>("contado");
        QTest::newRow("d 100 stops") << 100.f << 8090.f << true;
        QTest::newRow("d 101 moves") << 101.f << 8189.f << false;
        QTest::newRow("d 0 stops") << 0.f << 8190.f << true;
        QTest::newRow("over the line stays") << -300.f << 8490.f << true;
    }
    void reglaDeRojo()
    {
        QFETCH(float, distancia);
        QFETCH(float, despues);
        QFETCH(bool, contado);
        SimulacionCruce m = conLuces(2, 0);
        ponCoche(m, kArriba, 8760 - 570 - distancia);
        m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, despues);
        QCOMPARE(m.coches_parados[kArriba], contado ? 1.0 : 0.0);
    }

    void reglaDelHueco_data()
    {
        QTest::addColumn<float>("hueco");
        QTest::addColumn<bool>("mueve");
        QTest::newRow("g 100 moves") << 100.f << true;
        QTest::newRow("g 99 stops") << 99.f << false;
        QTest::newRow("g 0 stops") << 0.f << false;
    }
    void reglaDelHueco()
    {
        QFETCH(float, hueco);
        QFETCH(bool, mueve);
        SimulacionCruce m = conLuces(2, 0);
        ponCoche(m, kArriba, 8110); // stands at the line
        ponCoche(m, kArriba, 8110 - 570 - hueco);
        m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, 8110.f);
        QCOMPARE(m.coche[kArriba][2].left, 8110 - 570 - hueco + (mueve ? 100 : 0));
        QCOMPARE(m.coches_parados[kArriba], mueve ? 1.0 : 2.0);
    }

    void filaSinHuecoAvanzaJunta()
    {
        SimulacionCruce m = conLuces(2, 0);
        ponCoche(m, kArriba, 3000);
        ponCoche(m, kArriba, 3000 - 570);
        ponCoche(m, kArriba, 3000 - 1140);
        m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, 3100.f);
        QCOMPARE(m.coche[kArriba][2].left, 2530.f);
        QCOMPARE(m.coche[kArriba][3].left, 1960.f);
        QCOMPARE(m.coches_parados[kArriba], 0.0);
    }

    void verdeSaleAlCruzarLaLinea()
    {
        SimulacionCruce m = conLuces(0, 0);
        ponCoche(m, kArriba, 8710);
        m.coche_parado[kArriba][1] = true;
        m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, 8810.f);
        QVERIFY(m.coche[kArriba][1].visible);
        QVERIFY(!m.coche_parado[kArriba][1]); // a green tick clears the marks
        m.Timer1_Timer();
        QVERIFY(!m.coche[kArriba][1].visible);
        QCOMPARE(m.coches[kArriba], std::int16_t(0));
        QCOMPARE(m.coches_pasados[kArriba], 1.0);
        QCOMPARE(m.tiempo_espera[kArriba], 0.0);
    }

    void naranjaCruzaADobleVelocidad()
    {
        SimulacionCruce m = conLuces(1, 0); // SC 1 amber
        ponCoche(m, kArriba, 8210);         // front 20 twips over the near edge
        ponCoche(m, kArriba, 8210 - 570);
        m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, 8410.f);
        m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, 8610.f);
        QCOMPARE(m.coches[kArriba], std::int16_t(2));
        m.Timer1_Timer();
        QCOMPARE(m.coches[kArriba], std::int16_t(1));
        QCOMPARE(m.coches_pasados[kArriba], 1.0);
        // The follower closed up under the gap rule and, now the car of slot
        // 1, stops before the line.
        for (int i = 0; i < 10; ++i)
            m.Timer1_Timer();
        const Coche &c = m.coche[kArriba][1];
        QVERIFY(c.visible);
        QVERIFY(8760 - (c.left + 570) > 0 && 8760 - (c.left + 570) <= 100);
        QVERIFY(!m.coche[kArriba][2].visible);
    }

    void naranjaConDCeroSePara()
    {
        SimulacionCruce m = conLuces(1, 0);
        ponCoche(m, kArriba, 8760 - 570);
        m.Timer1_Timer();
        QCOMPARE(m.coche[kArriba][1].left, 8190.f);
        QCOMPARE(m.coches_parados[kArriba], 1.0);
    }

    void salidaBajaEnNaranja()
    {
        SimulacionCruce m = conLuces(0, 1);
        ponCoche(m, kAbajo, 1400); // front 65 twips short: stays
        ponCoche(m, kAbajo, 1330 + 5000);
        m.coche[kAbajo][1].left = 1330; // over the near edge (1330 < 1335)
        m.Timer1_Timer();
        QCOMPARE(m.coches_pasados[kAbajo], 1.0);
        QCOMPARE(m.coches[kAbajo], std::int16_t(1));
        // On green the same street leaves only when Left + Width <= 1335.
        SimulacionCruce g = conLuces(0, 0);
        ponCoche(g, kAbajo, 866);
        g.Timer1_Timer();
        QCOMPARE(g.coche[kAbajo][1].left, 766.f);
        QCOMPARE(g.coches[kAbajo], std::int16_t(1));
        g.Timer1_Timer();
        QCOMPARE(g.coche[kAbajo][1].left, 666.f);
        g.Timer1_Timer();
        QCOMPARE(g.coches[kAbajo], std::int16_t(0));
        // A right-street car over its line on amber leaves only once Top + Height < 1320.
        SimulacionCruce v = conLuces(3, 0);
        ponCoche(v, kDerecha, 1100);
        v.Timer1_Timer();
        QCOMPARE(v.coche[kDerecha][1].top, 900.f);
        QCOMPARE(v.coches[kDerecha], std::int16_t(1));
        v.Timer1_Timer();
        QCOMPARE(v.coches[kDerecha], std::int16_t(0));
    }

    // Green ends while the first car is still shown past its line and the
    // car right behind it has its front over the line already: on the amber
    // tick both run over at double speed, yet only the first may leave in
    // that tick, and no car may vanish or come back once it has left. The
    // bottom street's amber departure test is the loosest (front past the far
    // edge), so there the second car reaches it in the same tick.
    void ambarTrasVerdeConDosCochesSobreLaLinea_data()
    {
        QTest::addColumn<int>("calle");
        QTest::addColumn<int>("verde");
        QTest::addColumn<int>("ambar");
        QTest::addColumn<QList<float>>("antes");   // slots 1..3 before the green tick
        QTest::addColumn<QList<float>>("despues"); // slots 1..2 after the amber tick
        // Each row: car 1 one step before its green departure, car 2 with
        // no gap (or its front as far over the line as a gap allows), car 3
        // further back; after the amber tick car 2 is 200 further on, car 3
        // 100 (its gap to car 2 is 300).
        QTest::newRow("top") << int(kArriba) << 0 << 1 << QList<float>{8710, 8140, 7470} << QList<float>{8440, 7670};
        QTest::newRow("right") << int(kDerecha) << 2 << 3 << QList<float>{970, 1555, 2240}
                               << QList<float>{1455, 2040}; // car 2 has d = 0 and stays
        QTest::newRow("bottom") << int(kAbajo) << 0 << 1 << QList<float>{800, 1370, 2040} << QList<float>{1070, 1840};
        QTest::newRow("left") << int(kIzquierda) << 2 << 3 << QList<float>{6430, 5845, 5160}
                              << QList<float>{6145, 5360};
    }
    void ambarTrasVerdeConDosCochesSobreLaLinea()
    {
        QFETCH(int, calle);
        QFETCH(int, verde);
        QFETCH(int, ambar);
        QFETCH(QList<float>, antes);
        QFETCH(QList<float>, despues);
        const bool fija = calle == kAbajo || calle == kIzquierda;
        const auto luz = [&](int estado) { return fija ? conLuces(0, estado) : conLuces(estado, 0); };
        SimulacionCruce m = luz(verde);
        for (float p : antes)
            ponCoche(m, calle, p);
        const auto en = [&](int k) {
            const Coche &c = m.coche[calle][k];
            return calle == kArriba || calle == kAbajo ? c.left : c.top;
        };
        m.Timer1_Timer();
        QCOMPARE(m.coches[calle], std::int16_t(3));
        (fija ? m.estado_fijo : m.estado_controlado) = static_cast<std::int16_t>(ambar);
        m.Timer1_Timer();
        // One car crossed; the two behind it are both still on the road, in
        // their order, the follower where its own moves took it.
        QCOMPARE(m.coches_pasados[calle], 1.0);
        QCOMPARE(m.coches[calle], std::int16_t(2));
        for (int k = 1; k <= 2; ++k) {
            QVERIFY(m.hay_coche[calle][k] && m.coche[calle][k].visible);
            QCOMPARE(en(k), despues[k - 1]);
        }
        QVERIFY(!m.hay_coche[calle][3] && !m.coche[calle][3].visible);
        // Amber goes on: every car is on the road or crossed, none twice.
        for (int i = 0; i < 14; ++i) {
            const double pasados = m.coches_pasados[calle];
            const std::int16_t coches = m.coches[calle];
            m.Timer1_Timer();
            QVERIFY(m.coches_pasados[calle] - pasados <= 1);
            QCOMPARE(m.coches[calle] + m.coches_pasados[calle], 3.0);
            QCOMPARE(double(coches - m.coches[calle]), m.coches_pasados[calle] - pasados);
            for (int k = 1; k <= kSlots; ++k)
                QCOMPARE(m.coche[calle][k].visible, k <= m.coches[calle]);
        }
    }

    void cierreDeCola()
    {
        SimulacionCruce m = conLuces(0, 0);
        ponCoche(m, kArriba, 8760);
        ponCoche(m, kArriba, 7000);
        ponCoche(m, kArriba, 6000);
        m.Timer1_Timer();
        QCOMPARE(m.coches_pasados[kArriba], 1.0);
        QCOMPARE(m.coches[kArriba], std::int16_t(2));
        QCOMPARE(m.coche[kArriba][1].left, 7100.f);
        QCOMPARE(m.coche[kArriba][2].left, 6100.f);
        QVERIFY(m.coche[kArriba][1].visible && m.coche[kArriba][2].visible);
        QVERIFY(!m.coche[kArriba][3].visible && !m.hay_coche[kArriba][3]);
        m.llega_coche(kArriba);
        QVERIFY(m.hay_coche[kArriba][3]);
        QCOMPARE(m.coches[kArriba], std::int16_t(3));
    }

    void picosDeCola()
    {
        SimulacionCruce m = conLuces(2, 2);
        for (int i = 0; i < 6; ++i)
            m.llega_coche(kArriba);
        for (int i = 0; i < 4; ++i)
            m.llega_coche(kAbajo);
        m.Timer1_Timer();
        QCOMPARE(m.cola_h, std::int16_t(6));
        QCOMPARE(m.cola_v, std::int16_t(0));
        m.coches[kArriba] = 5;
        m.hay_coche[kArriba][6] = false;
        m.Timer1_Timer();
        QCOMPARE(m.cola_h, std::int16_t(6));
    }

    // A peak belongs to its own street: a longer queue in the street that
    // shares the other crossing's timer never raises it, neither after a
    // tick nor in the box the rule fills, nor in the green time.
    void picoSoloDeSuCalle_data()
    {
        QTest::addColumn<int>("propia");
        QTest::addColumn<int>("otra");
        QTest::newRow("right street, left street queues") << int(kDerecha) << int(kIzquierda);
        QTest::newRow("top street, bottom street queues") << int(kArriba) << int(kAbajo);
    }
    void picoSoloDeSuCalle()
    {
        QFETCH(int, propia);
        QFETCH(int, otra);
        // State 3 of both crossings: SC 1 and SNC 1 red, SC 2 and SNC 2 amber.
        SimulacionCruce m = conLuces(3, 3);
        for (int i = 0; i < 10; ++i)
            m.llega_coche(otra);
        for (int i = 0; i < 2; ++i)
            m.llega_coche(propia);
        for (int i = 0; i < 120; ++i) {
            m.Timer1_Timer();
            QCOMPARE(propia == kDerecha ? m.cola_v : m.cola_h, std::int16_t(2));
            QCOMPARE(propia == kDerecha ? m.cola_h : m.cola_v, std::int16_t(0));
        }
        QCOMPARE(m.coches[otra], std::int16_t(10));
        m.HScroll3_Change(3);
        m.calcula_tiempos_verde();
        QCOMPARE(propia == kDerecha ? m.textocolav : m.textocolah, QStringLiteral("2"));
        QCOMPARE(propia == kDerecha ? m.textocolah : m.textocolav, QStringLiteral("0"));
        // Both peaks category 0: 27 s. A peak of 10 would be category 3,
        // 27 ± 9 s.
        QCOMPARE(m.textotv[0], QStringLiteral("27"));
    }

    // ---------------------------------------------------------------- stop accounting

    void cocheQueNoParaFrenteACocheQueSePara()
    {
        // A car that reaches the line on green passes without stopping ...
        SimulacionCruce m = conLuces(0, 0);
        ponCoche(m, kArriba, 7000);
        for (int i = 0; i < 30; ++i)
            m.Timer1_Timer();
        QCOMPARE(m.coches_pasados[kArriba], 1.0);
        QCOMPARE(m.coches_parados[kArriba], 0.0);
        QCOMPARE(m.coches_sin_parar[kArriba], 1.0);
        QCOMPARE(m.tiempo_espera[kArriba], 0.0);

        // ... one that meets red stops, is counted once, waits, and on green
        // crosses as a car that stopped.
        SimulacionCruce r = conLuces(2, 0);
        ponCoche(r, kArriba, 7000);
        for (int i = 0; i < 20; ++i)
            r.Timer1_Timer();
        QCOMPARE(r.coches_parados[kArriba], 1.0);
        const double espera = r.tiempo_espera[kArriba];
        QVERIFY(espera > 0);
        r.estado_controlado = 0;
        for (int i = 0; i < 30; ++i)
            r.Timer1_Timer();
        QCOMPARE(r.coches_pasados[kArriba], 1.0);
        QCOMPARE(r.coches_parados[kArriba], 1.0);
        QCOMPARE(r.coches_sin_parar[kArriba], 0.0);
        QCOMPARE(r.tiempo_espera[kArriba], espera);
    }

    void marcaDeParadaVaConElCoche()
    {
        // Amber: the first car runs over the line without ever stopping; the
        // second has stopped behind the line and been counted. When the queue
        // closes up the second car takes slot 1 and must not be counted again
        // before its next green, nor pass as a car that never stopped.
        SimulacionCruce m = conLuces(1, 0);
        ponCoche(m, kArriba, 8600);       // front over the line
        ponCoche(m, kArriba, 8100 - 570); // will stop short of the line behind it
        m.coche[kArriba][2].left = 8110;  // d = 80: stays and is counted
        m.coche[kArriba][1].left = 8690;  // keep the gap: first is over the line
        m.Timer1_Timer();                 // first: 8890 > 8760, leaves
        QCOMPARE(m.coches_pasados[kArriba], 1.0);
        QCOMPARE(m.coches_sin_parar[kArriba], 1.0);
        QCOMPARE(m.coches_parados[kArriba], 1.0);
        QVERIFY(m.coche_parado[kArriba][1]);
        m.estado_controlado = 2; // red
        for (int i = 0; i < 10; ++i)
            m.Timer1_Timer();
        QCOMPARE(m.coches_parados[kArriba], 1.0);
        m.estado_controlado = 0; // green: it crosses, having stopped
        for (int i = 0; i < 20; ++i)
            m.Timer1_Timer();
        QCOMPARE(m.coches_pasados[kArriba], 2.0);
        QCOMPARE(m.coches_sin_parar[kArriba], 1.0);
    }

    void cocheQueSeParaEnDosCiclos()
    {
        // A car stopped at two reds counts as a stop in each, and when it
        // finally crosses it is no car that passed without stopping.
        SimulacionCruce m = conLuces(2, 0);
        ponCoche(m, kArriba, 8110);
        m.Timer1_Timer();
        m.estado_controlado = 0; // green for a moment: not long enough to cross
        m.Timer1_Timer();
        m.estado_controlado = 2;
        m.Timer1_Timer();
        m.Timer1_Timer();
        QCOMPARE(m.coches_parados[kArriba], 2.0);
        m.estado_controlado = 0;
        for (int i = 0; i < 20; ++i)
            m.Timer1_Timer();
        QCOMPARE(m.coches_pasados[kArriba], 1.0);
        QCOMPARE(m.coches_sin_parar[kArriba], 0.0);
        // Its statistics: MCC 2 stops in one cycle, CNP 0, and the totals keep
        // one crossed car.
        m.ciclos = 1;
        m.estado_controlado = 3;
        m.Timer2_Timer();
        QCOMPARE(m.colamedia[1], QStringLiteral("2"));
        QCOMPARE(m.noparan[1], QStringLiteral("0"));
        QCOMPARE(m.coches_pasados[kArriba], 1.0);
    }

    void verdeNoSumaEsperaNiParadas()
    {
        SimulacionCruce m = conLuces(0, 2); // top green; left street green
        for (int i = 0; i < 5; ++i) {
            m.llega_coche(kArriba);
            m.llega_coche(kIzquierda);
        }
        for (int i = 0; i < 300; ++i) {
            m.Timer1_Timer();
            for (int k = 1; k <= kSlots; ++k)
                QVERIFY(!m.coche_parado[kArriba][k] && !m.coche_parado[kIzquierda][k]);
        }
        QCOMPARE(m.tiempo_espera[kArriba], 0.0);
        QCOMPARE(m.tiempo_espera[kIzquierda], 0.0);
        QCOMPARE(m.coches_pasados[kArriba], 5.0);
        QCOMPARE(m.coches_sin_parar[kIzquierda], 5.0);
    }

    // ---------------------------------------------------------------- statistics

    void estadisticas_data()
    {
        QTest::addColumn<double>("espera");
        QTest::addColumn<double>("pasados");
        QTest::addColumn<double>("parados");
        QTest::addColumn<double>("sinParar");
        QTest::addColumn<double>("ciclos");
        QTest::addColumn<QString>("tmc");
        QTest::addColumn<QString>("mcc");
        QTest::addColumn<QString>("cnp");
        QTest::newRow("worked example") << 6.3 << 3.0 << 2.0 << 1.0 << 1.0 << "2.1"
                                        << "2"
                                        << "1";
        QTest::newRow("stopped, not crossed") << 6.3 << 3.0 << 5.0 << 0.0 << 1.0 << "2.1"
                                              << "5"
                                              << "0";
        QTest::newRow("nobody crossed") << 4.2 << 0.0 << 2.0 << 0.0 << 2.0 << "0"
                                        << "1"
                                        << "0";
        QTest::newRow("thirds") << 1.0 << 3.0 << 1.0 << 2.0 << 3.0 << "0.333333333333333"
                                << "0.333333333333333"
                                << "0.666666666666667";
    }
    void estadisticas()
    {
        QFETCH(double, espera);
        QFETCH(double, pasados);
        QFETCH(double, parados);
        QFETCH(double, sinParar);
        QFETCH(double, ciclos);
        QFETCH(QString, tmc);
        QFETCH(QString, mcc);
        QFETCH(QString, cnp);
        SimulacionCruce m;
        m.estado_controlado = 3;
        m.ciclos = ciclos;
        m.tiempo_espera[kArriba] = espera;
        m.coches_pasados[kArriba] = pasados;
        m.coches_parados[kArriba] = parados;
        m.coches_sin_parar[kArriba] = sinParar;
        m.Timer2_Timer();
        QCOMPARE(m.tiempomedio[1], tmc);
        QCOMPARE(m.colamedia[1], mcc);
        QCOMPARE(m.noparan[1], cnp);
        QCOMPARE(m.ciclos, ciclos + 1);
        // The totals keep what was counted: no stopped car becomes a crossed one.
        QCOMPARE(m.coches_pasados[kArriba], pasados);
        for (int i = 2; i <= 4; ++i)
            QVERIFY(m.tiempomedio[i] == "0" && m.colamedia[i] == "0" && m.noparan[i] == "0");
    }

    void estadisticasConComaDecimal()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        SimulacionCruce m;
        m.estado_controlado = 3;
        m.ciclos = 2;
        m.tiempo_espera[kAbajo] = 6.3;
        m.coches_pasados[kAbajo] = 3;
        m.coches_parados[kAbajo] = 1;
        m.coches_sin_parar[kAbajo] = 2;
        m.Timer2_Timer();
        QCOMPARE(m.tiempomedio[3], QStringLiteral("2,1"));
        QCOMPARE(m.colamedia[3], QStringLiteral("0,5"));
        QCOMPARE(m.noparan[3], QStringLiteral("1"));
        QLocale::setDefault(QLocale::c());
    }

    void primerInicioDeCicloBorraLosTotales()
    {
        SimulacionCruce m;
        m.estado_controlado = 3;
        m.tiempo_espera[kDerecha] = 9;
        m.coches_parados[kDerecha] = 4;
        m.coches_pasados[kDerecha] = 2;
        m.coches_sin_parar[kDerecha] = 1;
        m.coche_parado[kDerecha][3] = true;
        m.Timer2_Timer();
        QCOMPARE(m.tiempo_espera[kDerecha], 0.0);
        QCOMPARE(m.coches_parados[kDerecha], 0.0);
        QCOMPARE(m.coches_pasados[kDerecha], 0.0);
        QCOMPARE(m.coches_sin_parar[kDerecha], 0.0);
        QVERIFY(!m.coche_parado[kDerecha][3]);
        QVERIFY(m.tiempomedio[2].isEmpty()); // boxes not written
        QCOMPARE(m.ciclos, 1.0);
    }

    void resetDescartaHastaElSiguienteCiclo()
    {
        SimulacionCruce m;
        m.ciclos = 5;
        m.coches_parados[kArriba] = 7;
        m.Command1_Click();
        QCOMPARE(m.ciclos, 0.0);
        QCOMPARE(m.colamedia[1], QStringLiteral("0"));
        QCOMPARE(m.coches_parados[kArriba], 7.0); // cleared at the next cycle start
        m.estado_controlado = 3;
        m.Timer2_Timer();
        QCOMPARE(m.coches_parados[kArriba], 0.0);
        QCOMPARE(m.colamedia[1], QStringLiteral("0"));
        m.coches_parados[kArriba] = 3;
        m.estado_controlado = 3;
        m.Timer2_Timer();
        QCOMPARE(m.colamedia[1], QStringLiteral("3")); // divided by 1
    }

    // Four simulated hours (2 400 000 ms of real time) on the virtual clock,
    // the rates and the queue priority changed every twenty simulated
    // minutes through every category, with a stop and a "Reset Datos" on
    // the way. A bystander watches every event
    // and checks the crossing against its own tally (see Testigo).
    void corridaLarga()
    {
        SimulacionCruce m;
        Testigo testigo(m);
        struct Ajuste {
            int h, v, pcs;
        };
        const Ajuste ajustes[] = {{6, 2, 2}, {12, 10, 3}, {0, 10, 1},  {12, 0, 3}, {3, 3, 0}, {9, 7, 2},
                                  {1, 9, 1}, {10, 4, 3},  {12, 10, 0}, {5, 0, 2},  {8, 8, 1}, {2, 6, 3}};
        const std::int64_t tramo = 20 * 60 * 1000 / 6; // twenty simulated minutes
        m.Command3_Click();
        testigo.tras_arranque();
        // The run opens with green ending on two bottom-street cars over the
        // line. Animation ticks come at 35 ms steps, SNC 1 is green from 10
        // to 4510 ms, its last green tick at 4480. A car that arrives between
        // the ticks at 1365 and 1400 stands at 9615 − 89 × 100 = 715 after
        // it: its back is past the line, it leaves on the next tick. A second
        // car, brought by a rate click between the ticks at 1575 and 1610,
        // stands at 9615 − 83 × 100 = 1315, its front over the line. So
        // amber begins with both over it.
        m.avanza(1380);
        m.HScroll1_Change(1); // car at 1390
        testigo.tras_cambio();
        m.avanza(1590 - 1380);
        m.HScroll1_Change(2); // car at 1600
        testigo.tras_cambio();
        m.avanza(4600 - 1590);
        QVERIFY2(testigo.fallo.isEmpty(), qPrintable(testigo.fallo));
        QCOMPARE(testigo.dos_sobre_la_linea[kAbajo], 1);
        int n = 0;
        for (const Ajuste &a : ajustes) {
            m.HScroll1_Change(a.h);
            m.HScroll2_Change(a.v);
            m.HScroll3_Change(a.pcs);
            testigo.tras_cambio();
            for (std::int64_t hecho = 0; hecho < tramo; hecho += 1000) {
                m.avanza(1000);
                QVERIFY2(testigo.fallo.isEmpty(), qPrintable(testigo.fallo));
            }
            ++n;
            if (n == 4) {
                // A stop in the middle of a phase: nothing moves until the start.
                m.avanza(1234);
                m.Command3_Click();
                testigo.tras_parada();
                const std::array<std::int16_t, kCalles + 1> coches = m.coches;
                const QString tiempo = m.tiempo;
                m.avanza(20000);
                QCOMPARE(m.coches, coches);
                QCOMPARE(m.tiempo, tiempo);
                m.Command3_Click();
                testigo.tras_arranque();
            }
            if (n == 7) {
                m.avanza(4321);
                m.Command1_Click();
                testigo.tras_reset();
                for (int c = 1; c <= kCalles; ++c)
                    QVERIFY(m.tiempomedio[c] == "0" && m.colamedia[c] == "0" && m.noparan[c] == "0");
            }
        }
        QVERIFY2(testigo.fallo.isEmpty(), qPrintable(testigo.fallo));
        // The run did what it was meant to: over two hundred cycles compared,
        // hundreds of cars through every street.
        QVERIFY(testigo.ciclos_vistos > 200);
        for (int c = 1; c <= kCalles; ++c) {
            QVERIFY(testigo.salidas[c] > 1000);
            // The cars were seen at and past their departure points.
            QVERIFY(testigo.mas_alla[c] > 0);
        }
    }

    // A short run played on the virtual clock; the figures are worked out by
    // hand from the timings (see each step).
    void corridaCorta()
    {
        SimulacionCruce m;
        m.Command3_Click();
        // t = 10: both machines enter state 0 (SC 1 / SNC 1 green until 4510).
        m.avanza(2000);
        QCOMPARE(m.estado_controlado, std::int16_t(0));
        // One car per simulated minute on the horizontal streets, first at 2010.
        m.HScroll1_Change(1);
        m.avanza(10);
        QCOMPARE(m.coches[kArriba], std::int16_t(1));
        QCOMPARE(m.coches[kAbajo], std::int16_t(1));
        // Ticks at 2030 ... 4480 (71 on green) bring it to Left 7010; on amber it
        // goes on while d > 100 (11 ticks, to Left 8110) and stands from the tick
        // at 4900 to the one at 10500: 161 ticks of 0.21 s = 33.81 s.
        m.avanza(10010 - 2010);
        QCOMPARE(m.textocolah, QStringLiteral("1")); // the rule ran at 10010
        QCOMPARE(m.textotv[0], QStringLiteral("27"));
        QCOMPARE(m.coche[kArriba][1].left, 8110.f);
        QCOMPARE(m.coche[kAbajo][1].left, 1415.f);
        m.avanza(10510 - 10010);
        // Second cycle start: nobody has crossed yet; one stop in one cycle.
        QCOMPARE(m.ciclos, 2.0);
        for (int c : {1, 3}) {
            QCOMPARE(m.tiempomedio[c], QStringLiteral("0"));
            QCOMPARE(m.colamedia[c], QStringLiteral("1"));
            QCOMPARE(m.noparan[c], QStringLiteral("0"));
            QVERIFY(qAbs(m.tiempo_espera[c] - 33.81) < 1e-9);
        }
        // The second car arrives at 12010 on green, is 20 twips over the line
        // when amber comes at 15010 and runs across at double speed: it never
        // stops. The third cycle starts at 21010.
        m.avanza(21010 - 10510);
        QCOMPARE(m.ciclos, 3.0);
        for (int c : {1, 3}) {
            QCOMPARE(m.coches_pasados[c], 2.0);
            QCOMPARE(m.tiempomedio[c], QStringLiteral("16.905"));
            QCOMPARE(m.colamedia[c], QStringLiteral("0.5"));
            QCOMPARE(m.noparan[c], QStringLiteral("0.5"));
        }
        for (int c : {2, 4}) {
            QCOMPARE(m.tiempomedio[c], QStringLiteral("0"));
            QCOMPARE(m.colamedia[c], QStringLiteral("0"));
            QCOMPARE(m.noparan[c], QStringLiteral("0"));
        }
        QCOMPARE(m.tiempo, QStringLiteral("0:02:05")); // 21010 / 167
    }
};

QTEST_GUILESS_MAIN(TestSimulacionCruce)
#include "test_simulacion_cruce.moc"
