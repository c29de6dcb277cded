// Speed of the traffic-light crossing model: one simulated hour on its
// virtual clock, with cars arriving on both streets, without a window.
#include "traffic/simulacion_cruce.h"

#include <benchmark/benchmark.h>

namespace {

// 3600 ticks of the simulated clock, whose timer fires every 167 ms.
constexpr std::int64_t kHoraSimulada = 3600LL * 167;

void BM_traffic_simulated_hour(benchmark::State &s)
{
    talvo::traffic::SimulacionCruce sim;
    sim.HScroll1_Change(8);
    sim.HScroll2_Change(6);
    sim.HScroll3_Change(2);
    sim.Command3_Click(); // "Iniciar Simulación"
    for (auto _ : s) {
        sim.avanza(kHoraSimulada);
        benchmark::DoNotOptimize(sim.segundos);
    }
    s.counters["simulated_hours"] = double(sim.horas);
}
BENCHMARK(BM_traffic_simulated_hour)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
