// Speed of the greenhouse controller, stage by stage, at sensor precision 0
// and at the window's default precisions (5, 1, 1, 4, 2); one full
// evaluation; the same controller in fuzzylite side by side; and the
// window's whole recompute when one input changes.
//
// Repetitions of all benchmarks run randomly interleaved in one process, so
// that ours and the peer share the same machine load; the table printed last
// gives the medians and the ratio ours / peer.
#include "app/windows/window_names.h"
#include "tests/support/alloc_counter.h"
#include "fuzzylite_peer.h"

#include "greenhouse/controller/activacion_reglas.h"
#include "greenhouse/controller/entradas_invernadero.h"
#include "greenhouse/controller/estado_invernadero.h"
#include "greenhouse/controller/form4.h"
#include "greenhouse/controller/fuzzificacion.h"
#include "greenhouse/controller/greenhouse_windows.h"
#include "greenhouse/outputs/calcula_salida.h"
#include "greenhouse/outputs/outputs_stages.h"
#include "greenhouse/rule_views/rule_views_stages.h"

#include "app/pictures/fonts.h"
#include "app/windows/windows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>

#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace talvo::greenhouse;

namespace {

constexpr int kLecturas = 1024; // random readings each benchmark cycles through

// A set of random readings (on the scroll bars' grids) at one set of sensor
// precisions, with what the earlier stages make of them.
struct Conjunto {
    std::array<double, kNumEntradas> precision{};
    std::vector<std::array<double, kNumEntradas>> valores;
    std::vector<estado_invernadero> fuzzificados;       // label degrees computed
    std::vector<std::array<double, kNumReglas>> grados; // rule degrees computed
};

Conjunto creaConjunto(const std::array<double, kNumEntradas> &precision, std::uint64_t semilla)
{
    Conjunto c;
    c.precision = precision;
    std::mt19937_64 azar(semilla);
    estado_invernadero e;
    inicia_limites(e);
    e.precision_sensor = precision;
    for (int n = 0; n < kLecturas; ++n) {
        std::array<double, kNumEntradas> v{};
        for (int i = 0; i < kNumEntradas; ++i) {
            std::uniform_int_distribution<int> barra(minimo_barra(e, i), maximo_barra(e, i));
            v[size_t(i)] = valor_desde_barra(e, i, barra(azar));
        }
        c.valores.push_back(v);
        e.valor_entrada = v;
        for (int p = 0; p < kNumEntradas; ++p)
            calcula_grados_antecedentes(e, p);
        c.fuzzificados.push_back(e);
        calcula_grados_activacion(e, operador_and::producto_algebraico);
        c.grados.push_back(e.grado_activacion);
    }
    return c;
}

// What one output's run reads besides the degrees: the design sizes of the
// tags, ticks and Label9.
datos_salida datosDe(int salida, funcion_implicacion imp, metodo_concresion met)
{
    datos_salida d;
    d.implicacion = imp;
    d.metodo = met;
    d.tam_etiquetas = tam_etiquetas_diseno();
    for (const marca_eje &m : marcas_salida(salida))
        d.tam_marcas.push_back({60.0f * float(m.texto.size()), 195.0f});
    d.tam_label9 = {525, 240};
    return d;
}

// One full evaluation: fuzzify the five inputs, the fifteen rule degrees,
// the six outputs with their chart models, published into the state.
struct Evaluacion {
    estado_invernadero e;
    std::array<datos_salida, kNumSalidas> datos;
    std::array<grafica_salida, kNumSalidas> graficas;
    std::array<resultado_salida, kNumSalidas> resultados;

    bool con_graficas = true;

    Evaluacion(const std::array<double, kNumEntradas> &precision, funcion_implicacion imp, metodo_concresion met)
    {
        inicia_limites(e);
        e.precision_sensor = precision;
        for (int k = 0; k < kNumSalidas; ++k)
            datos[size_t(k)] = datosDe(k, imp, met);
    }
    void evalua(const std::array<double, kNumEntradas> &valores)
    {
        e.valor_entrada = valores;
        for (int p = 0; p < kNumEntradas; ++p)
            calcula_grados_antecedentes(e, p);
        calcula_grados_activacion(e, operador_and::producto_algebraico);
        for (int k = 0; k < kNumSalidas; ++k) {
            datos[size_t(k)].grados = e.grado_activacion;
            resultados[size_t(k)] = calcula_salida(k, datos[size_t(k)], con_graficas ? &graficas[size_t(k)] : nullptr);
            publica_salida(e, k, resultados[size_t(k)]);
        }
    }
};

// Reports the allocations per iteration made while the loop ran.
class Asignaciones {
public:
    explicit Asignaciones(benchmark::State &s) : s_(s), inicio_(talvo::test::allocations()) {}
    ~Asignaciones()
    {
        s_.counters["allocs"] =
            benchmark::Counter(double(talvo::test::allocations() - inicio_), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State &s_;
    std::uint64_t inicio_;
};

const Conjunto &conjunto(bool cero)
{
    static const Conjunto p0 = creaConjunto({0, 0, 0, 0, 0}, 11);
    static const Conjunto pdef = creaConjunto({5, 1, 1, 4, 2}, 12);
    return cero ? p0 : pdef;
}

// Times full evaluations of the set's readings, one after another.
void mideEvaluaciones(benchmark::State &s, const Conjunto &c, Evaluacion &ev)
{
    size_t n = 0;
    Asignaciones a(s);
    for (auto _ : s) {
        ev.evalua(c.valores[n++ % kLecturas]);
        benchmark::DoNotOptimize(ev.resultados);
        benchmark::ClobberMemory();
    }
}

// Times the fuzzylite peer on the precision-0 readings, as the controller's
// own evaluations are timed.
template <typename Peer> void midePeer(benchmark::State &s, Peer &peer)
{
    const Conjunto &c = conjunto(true);
    size_t n = 0;
    Asignaciones a(s);
    for (auto _ : s) {
        std::array<double, 6> r = peer.evaluate(c.valores[n++ % kLecturas]);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
}

const char *nombrePrecision(bool cero)
{
    return cero ? "prec0" : "prec_default";
}

void registraEtapas()
{
    static const char *const salidas[kNumSalidas] = {"VCP", "VCL", "VLP", "VLL", "NEB", "PAN"};
    for (bool cero : {true, false}) {
        const std::string pr = nombrePrecision(cero);
        benchmark::RegisterBenchmark(("greenhouse/fuzzification/" + pr).c_str(), [cero](benchmark::State &s) {
            const Conjunto &c = conjunto(cero);
            estado_invernadero e;
            inicia_limites(e);
            e.precision_sensor = c.precision;
            size_t n = 0;
            Asignaciones a(s);
            for (auto _ : s) {
                e.valor_entrada = c.valores[n++ % kLecturas];
                for (int p = 0; p < kNumEntradas; ++p)
                    calcula_grados_antecedentes(e, p);
                benchmark::DoNotOptimize(e.M_RN);
                benchmark::ClobberMemory();
            }
        });
        benchmark::RegisterBenchmark(("greenhouse/rule_degrees/" + pr).c_str(), [cero](benchmark::State &s) {
            std::vector<estado_invernadero> estados = conjunto(cero).fuzzificados;
            size_t n = 0;
            Asignaciones a(s);
            for (auto _ : s) {
                estado_invernadero &e = estados[n++ % kLecturas];
                calcula_grados_activacion(e, operador_and::producto_algebraico);
                benchmark::DoNotOptimize(e.grado_activacion);
                benchmark::ClobberMemory();
            }
        });
        for (int k = 0; k < kNumSalidas; ++k)
            benchmark::RegisterBenchmark(
                ("greenhouse/output_" + std::string(salidas[k]) + "/" + pr).c_str(), [cero, k](benchmark::State &s) {
                    const Conjunto &c = conjunto(cero);
                    datos_salida d = datosDe(k, funcion_implicacion::minimo, metodo_concresion::grupo_a);
                    grafica_salida g;
                    size_t n = 0;
                    Asignaciones a(s);
                    for (auto _ : s) {
                        d.grados = c.grados[n++ % kLecturas];
                        resultado_salida r = calcula_salida(k, d, &g);
                        benchmark::DoNotOptimize(r);
                        benchmark::DoNotOptimize(g);
                        benchmark::ClobberMemory();
                    }
                });
        benchmark::RegisterBenchmark(("greenhouse/output_stage/" + pr).c_str(), [cero](benchmark::State &s) {
            const Conjunto &c = conjunto(cero);
            std::array<datos_salida, kNumSalidas> d;
            for (int k = 0; k < kNumSalidas; ++k)
                d[size_t(k)] = datosDe(k, funcion_implicacion::minimo, metodo_concresion::grupo_a);
            std::array<grafica_salida, kNumSalidas> g;
            size_t n = 0;
            Asignaciones a(s);
            for (auto _ : s) {
                const auto &grados = c.grados[n++ % kLecturas];
                for (int k = 0; k < kNumSalidas; ++k) {
                    d[size_t(k)].grados = grados;
                    resultado_salida r = calcula_salida(k, d[size_t(k)], &g[size_t(k)]);
                    benchmark::DoNotOptimize(r);
                }
                benchmark::ClobberMemory();
            }
        });
        for (bool grupoA : {true, false})
            benchmark::RegisterBenchmark(("greenhouse/full/" + pr + (grupoA ? "/grupoA" : "/grupoB")).c_str(),
                                         [cero, grupoA](benchmark::State &s) {
                                             const Conjunto &c = conjunto(cero);
                                             Evaluacion ev(c.precision, funcion_implicacion::minimo,
                                                           grupoA ? metodo_concresion::grupo_a
                                                                  : metodo_concresion::grupo_b);
                                             mideEvaluaciones(s, c, ev);
                                         });
    }
}

// Ours and the peer on the same readings at precision 0 (the peer has no
// fuzzy readings); ours under the "Producto Algebráico" implication, whose
// points of maximum are the peaks the peer's constants hold.
void registraComparacion()
{
    for (bool grupoA : {true, false}) {
        const std::string metodo = grupoA ? "grupoA" : "grupoB";
        // Ours with the chart models the window draws, and with the results
        // alone (the work the peer does).
        for (bool graficas : {true, false})
            benchmark::RegisterBenchmark(((graficas ? "compare/ours/" : "compare/ours_results_only/") + metodo).c_str(),
                                         [grupoA, graficas](benchmark::State &s) {
                                             const Conjunto &c = conjunto(true);
                                             Evaluacion ev(c.precision, funcion_implicacion::producto_algebraico,
                                                           grupoA ? metodo_concresion::grupo_a
                                                                  : metodo_concresion::grupo_b);
                                             ev.con_graficas = graficas;
                                             mideEvaluaciones(s, c, ev);
                                         });
        if (grupoA)
            benchmark::RegisterBenchmark("compare/fuzzylite_one_block/grupoA", [](benchmark::State &s) {
                talvo::bench::PeerStrengths peer;
                midePeer(s, peer);
            });
        benchmark::RegisterBenchmark(("compare/fuzzylite/" + metodo).c_str(), [grupoA](benchmark::State &s) {
            talvo::bench::PeerGreenhouse peer(grupoA);
            midePeer(s, peer);
        });
    }
}

// The shown greenhouse window on the AGREGACIÓN/CONCRESIÓN tab: one input's
// scroll bar gets a new value, and the window runs its whole recompute
// (fuzzification, degree display, rule view, rule degrees, the six outputs
// and their chart, the greenhouse drawing) before setValue returns.
void registraVentana()
{
    benchmark::RegisterBenchmark("window/input_change_tab4", [](benchmark::State &s) {
        static Form4 *w = [] {
            auto *f = talvo::windows().load<Form4>(talvo::window::Form4);
            f->show();
            f->selectTab(4);
            return f;
        }();
        const Conjunto &c = conjunto(false);
        const estado_invernadero &e = w->estado();
        size_t n = 0;
        int i = 0;
        Asignaciones a(s);
        for (auto _ : s) {
            const double v = c.valores[n++ % kLecturas][size_t(i)];
            w->controls().SCROL_ENTRADA[size_t(i)]->setValue(int(std::lround(v * e.escala_entrada[size_t(i)])));
            i = (i + 1) % kNumEntradas;
        }
        QCoreApplication::processEvents();
    });
}

// Keeps the medians (or the single runs) and prints the ratio table at the end.
class Informe : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            const std::string nombre = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianas_[nombre] = aNanosegundos(r);
            else if (r.run_type == Run::RT_Iteration && !medianas_.count(nombre + "#median"))
                unicas_[nombre] = aNanosegundos(r);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void imprimeComparacion() const
    {
        std::printf("\nSide by side at precision 0: medians of CPU time per full evaluation (fuzzify the five\n"
                    "inputs, fifteen rule degrees, six outputs), ours with the six chart models and with the\n"
                    "results alone, against fuzzylite; ratio ours / peer.\n");
        std::printf("%-8s %14s %14s %14s %14s %14s\n", "method", "ours+charts ns", "ours ns", "fuzzylite ns",
                    "ratio+charts", "ratio");
        for (const char *m : {"grupoA", "grupoB"}) {
            const double a = tiempo(std::string("compare/ours/") + m);
            const double r = tiempo(std::string("compare/ours_results_only/") + m);
            const double b = tiempo(std::string("compare/fuzzylite/") + m);
            if (a > 0 && r > 0 && b > 0)
                std::printf("%-8s %14.0f %14.0f %14.0f %14.2f %14.2f\n", m, a, r, b, a / b, r / b);
        }
        {
            // Grupo A against the like-for-like peer: one block for the rule
            // strengths, the highest rule picked per output.
            const double a = tiempo("compare/ours/grupoA");
            const double r = tiempo("compare/ours_results_only/grupoA");
            const double b = tiempo("compare/fuzzylite_one_block/grupoA");
            if (a > 0 && r > 0 && b > 0)
                std::printf("%-8s %14.0f %14.0f %14.0f %14.2f %14.2f  (peer: one block, strongest rule)\n", "grupoA", a,
                            r, b, a / b, r / b);
        }
        std::printf("The peer works in doubles without our stored roundings, so its results are close to "
                    "ours but not equal:\nthe comparison is of speed only.\n");
    }

private:
    static double aNanosegundos(const Run &r)
    {
        return r.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    double tiempo(const std::string &nombre) const
    {
        auto m = medianas_.find(nombre);
        if (m != medianas_.end())
            return m->second;
        auto u = unicas_.find(nombre);
        return u != unicas_.end() ? u->second : 0;
    }
    std::map<std::string, double> medianas_, unicas_;
};

bool tieneOpcion(int argc, char **argv, const char *opcion)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], opcion, std::strlen(opcion)) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    talvo::installFontSubstitutions();
    GreenhouseStages stages;
    addRuleViewStages(stages);
    addOutputStages(stages);
    registerGreenhouseWindows(stages);
    talvo::windows().add(talvo::window::Form1, [] { return new QWidget; });

    // Defaults: repetitions, randomly interleaved, summarised by their
    // aggregates; any of these given on the command line wins.
    std::vector<char *> args(argv, argv + argc);
    static char rep[] = "--benchmark_repetitions=7";
    static char mezcla[] = "--benchmark_enable_random_interleaving=true";
    static char agregados[] = "--benchmark_report_aggregates_only=true";
    static char minimo[] = "--benchmark_min_time=0.1";
    if (!tieneOpcion(argc, argv, "--benchmark_repetitions"))
        args.push_back(rep);
    if (!tieneOpcion(argc, argv, "--benchmark_enable_random_interleaving"))
        args.push_back(mezcla);
    if (!tieneOpcion(argc, argv, "--benchmark_report_aggregates_only"))
        args.push_back(agregados);
    if (!tieneOpcion(argc, argv, "--benchmark_min_time"))
        args.push_back(minimo);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;

    registraEtapas();
    registraComparacion();
    registraVentana();
    Informe informe(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                           : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&informe);
    informe.imprimeComparacion();
    benchmark::Shutdown();
    talvo::windows().unloadAll();
    return 0;
}
