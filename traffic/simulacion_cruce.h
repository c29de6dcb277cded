// The traffic-light crossing simulation without any widget: the state of the
// traffic window, its four streets, the car animation and stop accounting,
// car arrivals, the two light machines with the cycle statistics, the
// adaptive green-time rule, the simulated clock and the texts of every box.
//
// The six timers are modelled here too (enabled, interval, restarts). The
// window mirrors them with Qt timers and calls dispara(i) when one fires;
// tests drive them with a virtual clock (avanza) so that the order of several
// timers is the order the program sees.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace talvo::traffic {

// Streets, numbered as `calle` takes them.
enum Calle : int {
    kArriba = 1,    // top street, adaptive crossing, light SC 1, cars moving right
    kDerecha = 2,   // right street, adaptive crossing, light SC 2, cars moving up
    kAbajo = 3,     // bottom street, fixed-time crossing, light SNC 1, cars moving left
    kIzquierda = 4, // left street, fixed-time crossing, light SNC 2, cars moving down
};
constexpr int kCalles = 4;
constexpr int kSlots = 15; // car slots 1..15; slot 0 is the hidden template

// A rectangle in twips, single precision as the controls hold it.
struct Rect {
    float left = 0, top = 0, width = 0, height = 0;
};

// One car picture: its place and whether it is shown.
struct Coche {
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
};

// A timer of the window: fires only while enabled with an interval above 0;
// enabling it or setting its interval starts a full interval anew.
struct Temporizador {
    bool enabled = false;
    int interval = 0;            // real ms
    std::uint64_t arranques = 0; // counts every restart (the window's Qt timer follows it)
    std::int64_t vence = 0;      // virtual time of the next tick
    std::uint64_t orden = 0;     // arming order, breaks ties between timers due together
};

// Design geometry of the scene, in twips.
namespace escena {
constexpr Rect kCalleArriba{480, 600, 9135, 735};    // Label1(0)
constexpr Rect kCalleDerecha{8880, 1200, 735, 6135}; // Label1(1)
constexpr Rect kCalleAbajo{480, 6600, 9135, 735};    // Label1(4)
constexpr Rect kCalleIzquierda{480, 600, 735, 6015}; // Label1(3)
constexpr Rect kLabel2{8760, 600, 135, 735};         // stop line, top street
constexpr Rect kLabel3{8880, 1320, 735, 135};        // stop line, right street
constexpr Rect kLabel5{1200, 6600, 135, 735};        // stop line, bottom street
constexpr Rect kLabel4{480, 6480, 735, 135};         // stop line, left street
const Rect &carretera(int calle);
int capacidad(int calle);
} // namespace escena

class SimulacionCruce {
public:
    // Opening of the window (its load procedure).
    SimulacionCruce();

    // ---- The user's actions
    void Command3_Click(); // "Iniciar Simulación" / "Parar Simulación"
    void Command1_Click(); // "Reset Datos"
    void HScroll1_Change(int valor);
    void HScroll2_Change(int valor);
    void HScroll3_Change(int valor);

    // ---- Timer handlers
    void Timer1_Timer(); // animation tick
    void Timer2_Timer(); // adaptive light machine
    void Timer3_Timer(); // arrivals, horizontal streets
    void Timer4_Timer(); // arrivals, vertical streets
    void Timer5_Timer(); // fixed-time light machine
    void Timer6_Timer(); // simulated clock

    // ---- Procedures
    void calcula_tiempos_verde();
    void cuenta_coche_parado();
    void muestra_tiempo_simulacion();
    // One car arrives in a street (half of a Timer3 / Timer4 tick).
    void llega_coche(int calle);

    // ---- Timers and the virtual clock
    const Temporizador &timer(int i) const { return timers_[i]; }
    void setTimerEnabled(int i, bool on);
    void setTimerInterval(int i, int ms);
    // Runs the handler of timer i as its tick (the window's Qt timer fired).
    void dispara(int i);
    // Moves the virtual clock `ms` forward, firing every timer that comes due,
    // earliest first.
    void avanza(std::int64_t ms);
    std::int64_t ahora() const { return ahora_; }
    // Called after every timer's handler with the timer's number, so that a
    // run can be watched event by event.
    void observa_disparos(std::function<void(int)> f) { observador_ = std::move(f); }

    // Rate and queue categories of the green-time rule.
    static int categoria_ritmo(int ritmo);
    static int categoria_cola_h(int coches);
    static int categoria_cola_v(int coches);
    // Word shown for a queue priority 0..3.
    static QString palabra_pcs(int valor);

    // Shown light of a street: 0 green, 1 amber, 2 red.
    enum Luz { kVerde = 0, kNaranja = 1, kRoja = 2 };
    int luz(int calle) const;

    // ---- Simulation state (names as the window has them)
    std::int16_t simulando = 0; // -1 running
    std::int32_t segundos = 0;
    std::int32_t horas = 0;
    QString texto_minutos, texto_segundos;
    std::int16_t estado_controlado = 3;
    std::int16_t estado_fijo = 3;
    double verde_sc1 = 0, naranja = 0, rojo_sc1 = 0;
    double verde_snc = 0, naranja_snc = 0, rojo_snc = 0;
    std::int16_t ritmo_h = 0, ritmo_v = 0;
    std::int16_t cola_h = 0, cola_v = 0;
    std::int16_t paso_coche = 0;
    std::int16_t calle = 0;
    std::int16_t contador = 0;
    double ciclos = 0;

    // Per street 1..4 (index 0 unused).
    std::array<std::array<Coche, kSlots + 1>, kCalles + 1> coche{}; // the car pictures 0..15
    std::array<std::array<bool, kSlots + 1>, kCalles + 1> hay_coche{};
    std::array<std::int16_t, kCalles + 1> coches{};
    std::array<bool, kCalles + 1> salio{};
    std::array<std::array<bool, kSlots + 1>, kCalles + 1> coche_parado{};
    // Whether the car in a slot has stopped at all since it arrived: a car that
    // leaves with this False crossed without stopping.
    std::array<std::array<bool, kSlots + 1>, kCalles + 1> se_ha_parado{};
    std::array<double, kCalles + 1> tiempo_espera{};
    // The same waiting time in thousandths of a simulated second, summed
    // exactly: tiempo_espera is derived from it, so that many small additions
    // do not drift (16.905 and not 16.9050000000001 in the TMC box).
    std::array<std::int64_t, kCalles + 1> espera_milesimas{};
    std::array<double, kCalles + 1> coches_parados{};
    std::array<double, kCalles + 1> coches_pasados{};
    std::array<double, kCalles + 1> coches_sin_parar{};

    std::int16_t coches_horizontal() const { return coches[kArriba]; }
    std::int16_t coches_vertical() const { return coches[kDerecha]; }
    std::int16_t coches_abajo() const { return coches[kAbajo]; }
    std::int16_t coches_izq() const { return coches[kIzquierda]; }

    // Light pictures Picture3(0..11).
    std::array<bool, 12> Picture3{};

    // ---- Controls' values and texts
    int HScroll1 = 0, HScroll2 = 0, HScroll3 = 0;
    QString textritmoh, textritmov, textopcs;
    QString textocolah, textocolav;
    std::array<QString, 4> textotv;
    std::array<QString, kCalles + 1> tiempomedio, colamedia, noparan; // 1..4
    QString tiempo;
    QString Command3;

private:
    void cambia_ritmo(int timer, int valor, QString &texto);
    void mueve_calle(int calle, int luz);
    void sale_coche(int calle, int slot);
    void cierra_cola(int calle);
    void estadisticas();
    void muestra_luces_controlado();
    void muestra_luces_fijo();

    std::array<Temporizador, 7> timers_{}; // 1..6
    std::function<void(int)> observador_;
    std::int64_t ahora_ = 0;
    std::uint64_t siguiente_orden_ = 0;
};

} // namespace talvo::traffic
