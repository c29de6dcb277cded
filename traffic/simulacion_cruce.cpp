#include "simulacion_cruce.h"

#include "app/basics/numeric.h"
#include "app/basics/texto_numero.h"

namespace talvo::traffic {

namespace escena {

const Rect &carretera(int calle)
{
    switch (calle) {
    case kArriba: return kCalleArriba;
    case kDerecha: return kCalleDerecha;
    case kAbajo: return kCalleAbajo;
    default: return kCalleIzquierda;
    }
}

int capacidad(int calle)
{
    return calle == kDerecha ? 12 : 15;
}

} // namespace escena

namespace {

constexpr int kTimerAnimacion = 1;
constexpr int kTimerControlado = 2;
constexpr int kTimerHorizontal = 3;
constexpr int kTimerVertical = 4;
constexpr int kTimerFijo = 5;
constexpr int kTimerReloj = 6;

// Every comparison of the animation is made on values rounded to single precision.
float f(double v)
{
    return static_cast<float>(v);
}

// Distance from the car's front to the near edge of its stop line.
float distancia_linea(int calle, const Coche &c)
{
    using namespace escena;
    switch (calle) {
    case kArriba: return f(double(kLabel2.left) - (double(c.left) + c.width));
    case kDerecha: return f(double(c.top) - (double(kLabel3.top) + kLabel3.height));
    case kAbajo: return f(double(c.left) - (double(kLabel5.left) + kLabel5.width));
    default: return f(double(kLabel4.top) - (double(c.top) + c.height));
    }
}

// Distance from the car's front to the back of the car ahead `p`.
float hueco(int calle, const Coche &c, const Coche &p)
{
    switch (calle) {
    case kArriba: return f(double(p.left) - (double(c.left) + c.width));
    case kDerecha: return f(double(c.top) - (double(p.top) + p.height));
    case kAbajo: return f(double(c.left) - (double(p.left) + p.width));
    default: return f(double(p.top) - (double(c.top) + c.height));
    }
}

// On green: the car's back has reached the near edge of the stop line.
bool sale_en_verde(int calle, const Coche &c)
{
    using namespace escena;
    switch (calle) {
    case kArriba: return c.left >= kLabel2.left;
    case kDerecha: return f(double(c.top) + c.height) <= f(double(kLabel3.top) + kLabel3.height);
    case kAbajo: return f(double(c.left) + c.width) <= f(double(kLabel5.left) + kLabel5.width);
    default: return c.top >= kLabel4.top;
    }
}

// On amber, after the double step of a car that was over the line.
bool sale_en_naranja(int calle, const Coche &c)
{
    using namespace escena;
    switch (calle) {
    case kArriba: return c.left > kLabel2.left;
    case kDerecha: return f(double(c.top) + c.height) < kLabel3.top;
    case kAbajo: return c.left < kLabel5.left;
    default: return c.top > kLabel4.top;
    }
}

void adelanta(int calle, Coche &c, int paso)
{
    switch (calle) {
    case kArriba: c.left = f(double(c.left) + paso); break;
    case kDerecha: c.top = f(double(c.top) - paso); break;
    case kAbajo: c.left = f(double(c.left) - paso); break;
    default: c.top = f(double(c.top) + paso); break;
    }
}

bool calle_horizontal(int calle)
{
    return calle == kArriba || calle == kAbajo;
}

} // namespace

SimulacionCruce::SimulacionCruce()
{
    // The car pictures as designed: hidden, each on its road.
    for (int k = 0; k <= kSlots; ++k) {
        coche[kArriba][k] = k == 0 ? Coche{7800, 600, 855, 615, false} : Coche{7800, 600, 570, 705, false};
        coche[kDerecha][k] = Coche{8880, k == 0 ? 2520.f : 1800.f, 720, 585, false};
        coche[kAbajo][k] = Coche{k == 0 ? 1320.f : f(1320 + (8280 - 1320) * (k - 1) / 14.0), 6600, 570, 705, false};
        coche[kIzquierda][k] = Coche{480, 5760, 720, 585, false};
    }
    // Every light picture is visible until the machines' first ticks.
    Picture3.fill(true);

    timers_[kTimerAnimacion].interval = 35;
    timers_[kTimerControlado].interval = 10;
    timers_[kTimerFijo].interval = 10;
    Command3 = QStringLiteral("Iniciar Simulación");

    // The load procedure.
    estado_controlado = 3;
    estado_fijo = 3;
    coches[kArriba] = 0;
    coches[kDerecha] = 0;
    rojo_sc1 = 30;
    naranja = 3;
    verde_sc1 = 60 - rojo_sc1 - naranja;
    for (QString &t : textotv)
        t = talvo::texto_numero(verde_sc1);
    verde_sc1 = verde_sc1 / 6 * 1000;
    rojo_sc1 = rojo_sc1 / 6 * 1000;
    naranja = naranja / 6 * 1000;
    naranja_snc = naranja;
    verde_snc = verde_sc1;
    rojo_snc = rojo_sc1;
    textritmoh = QString::number(HScroll1);
    textritmov = QString::number(HScroll2);
    textopcs = QStringLiteral("Muy poca");
    setTimerInterval(kTimerReloj, talvo::roundHalfEven(1000.0 / 6));
    segundos = 0;
    muestra_tiempo_simulacion();
}

// ---------------------------------------------------------------- run control

void SimulacionCruce::Command3_Click()
{
    const bool arrancar = simulando == 0;
    for (int i = 1; i <= 6; ++i)
        setTimerEnabled(i, arrancar);
    simulando = arrancar ? -1 : 0;
    Command3 = arrancar ? QStringLiteral("Parar Simulación") : QStringLiteral("Iniciar Simulación");
}

void SimulacionCruce::Command1_Click()
{
    segundos = 0;
    muestra_tiempo_simulacion();
    setTimerInterval(kTimerReloj, talvo::roundHalfEven(1000.0 / 6));
    for (int c = 1; c <= kCalles; ++c) {
        colamedia[c] = QStringLiteral("0");
        noparan[c] = QStringLiteral("0");
        tiempomedio[c] = QStringLiteral("0");
        for (int k = 1; k <= kSlots; ++k)
            coche_parado[c][k] = false;
    }
    ciclos = 0;
}

void SimulacionCruce::cambia_ritmo(int timer, int valor, QString &texto)
{
    texto = QString::number(valor);
    if (valor != 0) {
        setTimerInterval(timer, 10);
        if (simulando == -1) {
            setTimerEnabled(timer, false);
            setTimerEnabled(timer, true);
        }
    } else {
        setTimerInterval(timer, 0);
    }
}

void SimulacionCruce::HScroll1_Change(int valor)
{
    HScroll1 = valor;
    cambia_ritmo(kTimerHorizontal, valor, textritmoh);
}

void SimulacionCruce::HScroll2_Change(int valor)
{
    HScroll2 = valor;
    cambia_ritmo(kTimerVertical, valor, textritmov);
}

QString SimulacionCruce::palabra_pcs(int valor)
{
    switch (valor) {
    case 0: return QStringLiteral("Ninguna");
    case 1: return QStringLiteral("Poca");
    case 2: return QStringLiteral("Media");
    default: return QStringLiteral("Alta");
    }
}

void SimulacionCruce::HScroll3_Change(int valor)
{
    HScroll3 = valor;
    textopcs = palabra_pcs(valor);
}

// ---------------------------------------------------------------- clock

void SimulacionCruce::muestra_tiempo_simulacion()
{
    horas = segundos / 3600;
    const int minutos = (segundos / 60) % 60;
    const int segs = segundos % 60;
    texto_minutos = minutos < 10 ? QStringLiteral("0%1").arg(minutos) : QString::number(minutos);
    texto_segundos = segs < 10 ? QStringLiteral("0%1").arg(segs) : QString::number(segs);
    tiempo = QStringLiteral("%1:%2:%3").arg(horas).arg(texto_minutos, texto_segundos);
}

void SimulacionCruce::Timer6_Timer()
{
    ++segundos;
    muestra_tiempo_simulacion();
}

// ---------------------------------------------------------------- timers

void SimulacionCruce::setTimerEnabled(int i, bool on)
{
    Temporizador &t = timers_[i];
    if (on && !t.enabled) {
        t.enabled = true;
        t.vence = ahora_ + t.interval;
        t.orden = ++siguiente_orden_;
        ++t.arranques;
    } else if (!on) {
        t.enabled = false;
    }
}

void SimulacionCruce::setTimerInterval(int i, int ms)
{
    Temporizador &t = timers_[i];
    t.interval = ms;
    t.vence = ahora_ + ms;
    t.orden = ++siguiente_orden_;
    ++t.arranques;
}

void SimulacionCruce::dispara(int i)
{
    Temporizador &t = timers_[i];
    if (!t.enabled || t.interval <= 0)
        return;
    t.vence = ahora_ + t.interval;
    t.orden = ++siguiente_orden_;
    switch (i) {
    case kTimerAnimacion: Timer1_Timer(); break;
    case kTimerControlado: Timer2_Timer(); break;
    case kTimerHorizontal: Timer3_Timer(); break;
    case kTimerVertical: Timer4_Timer(); break;
    case kTimerFijo: Timer5_Timer(); break;
    case kTimerReloj: Timer6_Timer(); break;
    default: break;
    }
    if (observador_)
        observador_(i);
}

void SimulacionCruce::avanza(std::int64_t ms)
{
    const std::int64_t fin = ahora_ + ms;
    for (;;) {
        int elegido = 0;
        for (int i = 1; i <= 6; ++i) {
            const Temporizador &t = timers_[i];
            if (!t.enabled || t.interval <= 0 || t.vence > fin)
                continue;
            const Temporizador *e = elegido ? &timers_[elegido] : nullptr;
            if (!e || t.vence < e->vence || (t.vence == e->vence && t.orden < e->orden))
                elegido = i;
        }
        if (!elegido)
            break;
        ahora_ = timers_[elegido].vence;
        dispara(elegido);
    }
    ahora_ = fin;
}

// ---------------------------------------------------------------- animation

int SimulacionCruce::luz(int c) const
{
    const int estado = c == kArriba || c == kDerecha ? estado_controlado : estado_fijo;
    if (estado < 0 || estado > 3)
        return -1;
    const int verde = c == kArriba || c == kAbajo ? 0 : 2;
    if (estado == verde)
        return kVerde;
    if (estado == verde + 1)
        return kNaranja;
    return kRoja;
}

void SimulacionCruce::Timer1_Timer()
{
    paso_coche = 100;
    for (int c : {kArriba, kDerecha, kAbajo, kIzquierda}) {
        const int l = luz(c);
        if (l >= 0)
            mueve_calle(c, l);
    }
    for (int c : {kArriba, kDerecha, kAbajo, kIzquierda})
        if (salio[c])
            cierra_cola(c);
    if (coches[kArriba] > cola_h)
        cola_h = coches[kArriba];
    if (coches[kDerecha] > cola_v)
        cola_v = coches[kDerecha];
}

void SimulacionCruce::mueve_calle(int c, int l)
{
    auto &cs = coche[c];
    if (l == kVerde) {
        for (int k = 1; k <= kSlots; ++k) {
            coche_parado[c][k] = false;
            if (!hay_coche[c][k])
                continue;
            // The guard against a second departure in this tick never acts:
            // only the first car can be at its departure point. The cars never overlap,
            // so the one behind stands at least a car's length (570 or 585
            // twips) further back, and no car ever stands two steps (200) past
            // the point: green takes a car on the first tick that finds it
            // there, and amber moves a car over its line two steps at a time
            // until it leaves, one car a tick.
            Q_ASSERT(!(salio[c] && sale_en_verde(c, cs[k])));
            if (!salio[c] && sale_en_verde(c, cs[k]))
                sale_coche(c, k);
            else
                adelanta(c, cs[k], paso_coche);
        }
        return;
    }
    calle = static_cast<std::int16_t>(c);
    for (contador = 1; contador <= kSlots; ++contador) {
        const int k = contador;
        if (!hay_coche[c][k])
            continue;
        const float d = distancia_linea(c, cs[k]);
        if (d > paso_coche) {
            if (k > 1 && hueco(c, cs[k], cs[k - 1]) < paso_coche)
                cuenta_coche_parado();
            else
                adelanta(c, cs[k], paso_coche);
        } else if (l == kNaranja && d < 0) {
            adelanta(c, cs[k], 2 * paso_coche);
            // The queue closes up by one slot after the tick, so one car at
            // most leaves in it. On the bottom street the car behind the
            // first can already be past the far edge when amber comes right
            // after green; it stays shown there and leaves on the next tick.
            if (!salio[c] && sale_en_naranja(c, cs[k]))
                sale_coche(c, k);
        } else {
            cuenta_coche_parado();
        }
    }
}

void SimulacionCruce::cuenta_coche_parado()
{
    // One animation tick of real time at the simulated clock's rate.
    const std::int32_t producto = timers_[kTimerAnimacion].interval * 6;
    espera_milesimas[calle] += producto;
    tiempo_espera[calle] = espera_milesimas[calle] / 1000.0;
    se_ha_parado[calle][contador] = true;
    if (!coche_parado[calle][contador]) {
        coche_parado[calle][contador] = true;
        coches_parados[calle] += 1;
    }
}

void SimulacionCruce::sale_coche(int c, int k)
{
    salio[c] = true;
    coche[c][k].visible = false;
    hay_coche[c][k] = false;
    --coches[c];
    if (!se_ha_parado[c][k])
        coches_sin_parar[c] += 1;
}

void SimulacionCruce::cierra_cola(int c)
{
    coches_pasados[c] += 1;
    for (int r = 1; r <= kSlots; ++r) {
        if (r <= coches[c]) {
            hay_coche[c][r] = true;
            if (calle_horizontal(c))
                coche[c][r].left = coche[c][r + 1].left;
            else
                coche[c][r].top = coche[c][r + 1].top;
            coche[c][r].visible = true;
            // The stop marks go with the car, not with the slot.
            coche_parado[c][r] = coche_parado[c][r + 1];
            se_ha_parado[c][r] = se_ha_parado[c][r + 1];
        } else {
            hay_coche[c][r] = false;
            coche[c][r].visible = false;
            coche_parado[c][r] = false;
            se_ha_parado[c][r] = false;
        }
    }
    salio[c] = false;
}

// ---------------------------------------------------------------- arrivals

void SimulacionCruce::llega_coche(int c)
{
    if (coches[c] >= escena::capacidad(c))
        return;
    ++coches[c];
    int k = 1;
    while (k <= kSlots && hay_coche[c][k])
        ++k;
    if (k > kSlots) // cannot happen while the count agrees with the flags
        return;
    // The slot's stop marks are already clear: a car leaves only in an
    // animation tick, and that tick closes the queue, which clears every slot
    // it empties, before any arrival can come.
    Q_ASSERT(!coche_parado[c][k] && !se_ha_parado[c][k]);
    hay_coche[c][k] = true;
    const Coche &p = coche[c][k - 1];
    Coche &n = coche[c][k];
    const Rect &road = escena::carretera(c);
    switch (c) {
    case kArriba: n.left = p.left < road.left ? f(double(p.left) - n.width) : f(double(road.left) - n.width); break;
    case kAbajo:
        n.left = f(double(p.left) + p.width) > f(double(road.left) + road.width) ? f(double(p.left) + n.width)
                                                                                 : f(double(road.left) + road.width);
        break;
    case kDerecha:
        n.top = f(double(p.top) + p.height) > f(double(road.top) + road.height) ? f(double(p.top) + p.height)
                                                                                : f(double(road.top) + road.height);
        break;
    default: n.top = p.top < road.top ? f(double(p.top) - n.height) : f(double(road.top) - n.height); break;
    }
    n.visible = true;
}

void SimulacionCruce::Timer3_Timer()
{
    llega_coche(kArriba);
    llega_coche(kAbajo);
    if (HScroll1 > 0)
        setTimerInterval(kTimerHorizontal, talvo::roundHalfEven(10000.0 / HScroll1));
}

void SimulacionCruce::Timer4_Timer()
{
    llega_coche(kDerecha);
    llega_coche(kIzquierda);
    if (HScroll2 > 0)
        setTimerInterval(kTimerVertical, talvo::roundHalfEven(10000.0 / HScroll2));
}

// ---------------------------------------------------------------- light machines

void SimulacionCruce::muestra_luces_controlado()
{
    // SC 1: 0 green, 1 amber, 2 red; SC 2: 5 green, 4 amber, 3 red.
    const int e = estado_controlado;
    Picture3[0] = e == 0;
    Picture3[1] = e == 1;
    Picture3[2] = e == 2 || e == 3;
    Picture3[5] = e == 2;
    Picture3[4] = e == 3;
    Picture3[3] = e == 0 || e == 1;
}

void SimulacionCruce::muestra_luces_fijo()
{
    // SNC 1: 11 green, 10 amber, 9 red; SNC 2: 8 green, 7 amber, 6 red.
    const int e = estado_fijo;
    Picture3[11] = e == 0;
    Picture3[10] = e == 1;
    Picture3[9] = e == 2 || e == 3;
    Picture3[8] = e == 2;
    Picture3[7] = e == 3;
    Picture3[6] = e == 0 || e == 1;
}

void SimulacionCruce::Timer2_Timer()
{
    estado_controlado = static_cast<std::int16_t>(estado_controlado + 1);
    if (estado_controlado >= 4)
        estado_controlado = 0;
    if (estado_controlado == 0) {
        cola_h = 0;
        cola_v = 0;
    }
    muestra_luces_controlado();
    double tiempo_estado = naranja;
    if (estado_controlado == 0)
        tiempo_estado = verde_sc1;
    else if (estado_controlado == 2)
        tiempo_estado = rojo_sc1;
    setTimerInterval(kTimerControlado, talvo::roundHalfEven(tiempo_estado));
    if (estado_controlado == 0)
        estadisticas();
    else if (estado_controlado == 3)
        calcula_tiempos_verde();
}

void SimulacionCruce::Timer5_Timer()
{
    estado_fijo = static_cast<std::int16_t>(estado_fijo + 1);
    if (estado_fijo >= 4)
        estado_fijo = 0;
    muestra_luces_fijo();
    double tiempo_estado = naranja_snc;
    if (estado_fijo == 0)
        tiempo_estado = verde_snc;
    else if (estado_fijo == 2)
        tiempo_estado = rojo_snc;
    setTimerInterval(kTimerFijo, talvo::roundHalfEven(tiempo_estado));
}

void SimulacionCruce::estadisticas()
{
    if (ciclos == 0) {
        for (int i = 1; i <= kCalles; ++i) {
            coches_pasados[i] = 0;
            coches_parados[i] = 0;
            tiempo_espera[i] = 0;
            espera_milesimas[i] = 0;
            coches_sin_parar[i] = 0;
            for (int k = 1; k <= kSlots; ++k)
                coche_parado[i][k] = false;
        }
    } else {
        // CNP counts the cars that crossed without ever having stopped, so a
        // car that stopped in two cycles, or is still waiting, cannot make it
        // wrong; the totals are read, never altered here.
        for (int i = 1; i <= kCalles; ++i) {
            tiempomedio[i] = coches_pasados[i] == 0 ? QStringLiteral("0")
                                                    : talvo::texto_numero(tiempo_espera[i] / coches_pasados[i]);
            colamedia[i] = talvo::texto_numero(coches_parados[i] / ciclos);
            noparan[i] = talvo::texto_numero(coches_sin_parar[i] / ciclos);
        }
    }
    ciclos += 1;
}

// ---------------------------------------------------------------- green-time rule

int SimulacionCruce::categoria_ritmo(int ritmo)
{
    if (ritmo <= 2)
        return 0;
    if (ritmo <= 5)
        return 1;
    if (ritmo <= 8)
        return 2;
    return 3;
}

int SimulacionCruce::categoria_cola_h(int n)
{
    if (n <= 2)
        return 0;
    if (n <= 5)
        return 1;
    if (n <= 8)
        return 2;
    return 3;
}

int SimulacionCruce::categoria_cola_v(int n)
{
    if (n <= 2)
        return 0;
    if (n <= 5)
        return 1;
    if (n <= 7)
        return 2;
    return 3;
}

void SimulacionCruce::calcula_tiempos_verde()
{
    ritmo_h = static_cast<std::int16_t>(categoria_ritmo(HScroll1));
    ritmo_v = static_cast<std::int16_t>(categoria_ritmo(HScroll2));
    textocolah = QString::number(cola_h);
    textocolav = QString::number(cola_v);
    cola_h = static_cast<std::int16_t>(categoria_cola_h(cola_h));
    cola_v = static_cast<std::int16_t>(categoria_cola_v(cola_v));
    const int pcs = HScroll3;
    const int verde = 27 + 5 * (ritmo_h - ritmo_v) + pcs * (cola_h - cola_v);
    const int ambar = 3;
    const int rojo = 60 - verde - ambar;
    textotv[0] = QString::number(verde);
    textotv[1] = QString::number(rojo - ambar);
    verde_sc1 = double(verde) / 6 * 1000;
    rojo_sc1 = double(rojo) / 6 * 1000;
    naranja = double(ambar) / 6 * 1000;
    cola_h = 0;
    cola_v = 0;
}

} // namespace talvo::traffic
