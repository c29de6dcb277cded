/*
 * Writes the greenhouse controller out as FuzzyLite Language text, loads it into a fuzzylite
 * engine and runs it on crisp readings. fll() joins kInputs, kOutputs, the three output term lists
 * and kReglas into one text, in one of two encodings. loadEngine() imports that text, checks the
 * engine is ready and hands back the five input variables. PeerGreenhouse lets the engine's own
 * process() infer and defuzzify. PeerStrengths loads the one-block encoding, asks each rule for
 * its degree and picks each output's value itself from points_.
 */
#include "fuzzylite_peer.h"

#include <fl/Headers.h>

#include <stdexcept>
#include <string>

namespace talvo::bench {

namespace {

// Term names must match those kReglas uses. A Ramp goes from 0 at its first value to 1 at its
// second, so putting the higher value first makes it fall: NOCHE Ramp 50 0 gives radiation 25 a
// degree of 0.5.
const char *const kInputs = R"(Engine: invernadero
InputVariable: RADIACION
  enabled: true
  range: -1000.000 1000.000
  lock-range: false
  term: NOCHE Ramp 50.000 0.000
  term: DIA Ramp 0.000 50.000
InputVariable: TEMPERATURA
  enabled: true
  range: -2.000 50.000
  lock-range: false
  term: MINIMA Ramp 15.000 10.000
  term: BAJA_NOCTURNA Trapezoid 10.000 15.000 17.000 19.000
  term: ALTA_NOCTURNA Ramp 17.000 19.000
  term: BAJA_DIURNA Trapezoid 12.000 17.000 23.000 27.000
  term: ALTA_DIURNA Ramp 23.000 27.000
InputVariable: HUMEDAD
  enabled: true
  range: 20.000 95.000
  lock-range: false
  term: MINIMA_NOCTURNA Ramp 40.000 20.000
  term: BAJA_NOCTURNA Trapezoid 30.000 40.000 70.000 75.000
  term: ALTA_NOCTURNA Ramp 70.000 75.000
  term: BAJA_DIURNA Ramp 70.000 50.000
  term: ALTA_DIURNA Ramp 50.000 70.000
InputVariable: VIENTO
  enabled: true
  range: 0.000 70.000
  lock-range: false
  term: LEVE Ramp 27.000 11.000
  term: MODERADO Trapezoid 11.000 27.000 40.000 55.000
  term: FUERTE Ramp 40.000 55.000
InputVariable: DIRECCION
  enabled: true
  range: 0.000 360.000
  lock-range: false
  term: PONIENTE Triangle 180.000 270.000 360.000
  term: LEVANTE Triangle 0.000 90.000 180.000
)";

// Index k is column k of Regla::entonces and names both the output variable and, under Grupo A,
// its rule block. fll() gives outputs 0 and 1 kTechos, 2 and 3 kLaterales, and 4 and 5 kTodoNada.
const char *const kOutputs[6] = {"VCP", "VCL", "VLP", "VLL", "NEB", "PAN"};

// Output terms: constants at each term's point of maximum.
const char *const kTechos = "  term: P0 Constant 0.000\n  term: P15 Constant 0.150\n"
                            "  term: P25 Constant 0.250\n  term: P50 Constant 0.500\n"
                            "  term: P85 Constant 0.850\n  term: P100 Constant 1.000\n";
// Each term a rule names must be in its output's list: P15 and P85 appear only for outputs 0 and
// 1, and P75 only for outputs 2 and 3.
const char *const kLaterales = "  term: P0 Constant 0.000\n  term: P25 Constant 0.250\n"
                               "  term: P50 Constant 0.500\n  term: P75 Constant 0.750\n"
                               "  term: P100 Constant 1.000\n";
const char *const kTodoNada = "  term: OFF Constant 0.000\n  term: ON Constant 1.000\n";

// The fifteen rules: antecedent, then the term on each output ("" for none).
struct Regla {
    const char *si;
    // Indexed as kOutputs. An empty string, tested by its first character, leaves the rule out for
    // that output, as the first three rules do for NEB and PAN.
    const char *entonces[6];
};
const Regla kReglas[15] = {
    {"VIENTO is FUERTE", {"P0", "P0", "P0", "P0", "", ""}},
    {"VIENTO is MODERADO and DIRECCION is LEVANTE", {"", "P0", "", "", "", ""}},
    {"VIENTO is MODERADO and DIRECCION is PONIENTE", {"P0", "", "", "", "", ""}},
    {"RADIACION is NOCHE and HUMEDAD is MINIMA_NOCTURNA and TEMPERATURA is BAJA_NOCTURNA and VIENTO is not FUERTE",
     {"P0", "P0", "P0", "P0", "OFF", "OFF"}},
    {"RADIACION is NOCHE and HUMEDAD is MINIMA_NOCTURNA and TEMPERATURA is ALTA_NOCTURNA and VIENTO is not FUERTE",
     {"P25", "P25", "P25", "P25", "ON", "OFF"}},
    {"RADIACION is NOCHE and HUMEDAD is BAJA_NOCTURNA and TEMPERATURA is BAJA_NOCTURNA and VIENTO is not FUERTE",
     {"P0", "P0", "P0", "P0", "OFF", "OFF"}},
    {"RADIACION is NOCHE and HUMEDAD is BAJA_NOCTURNA and TEMPERATURA is ALTA_NOCTURNA and VIENTO is not FUERTE",
     {"P25", "P25", "P50", "P50", "ON", "OFF"}},
    {"RADIACION is NOCHE and HUMEDAD is ALTA_NOCTURNA and TEMPERATURA is BAJA_NOCTURNA and VIENTO is not FUERTE",
     {"P50", "P50", "P50", "P50", "OFF", "OFF"}},
    {"RADIACION is NOCHE and HUMEDAD is ALTA_NOCTURNA and TEMPERATURA is ALTA_NOCTURNA and VIENTO is not FUERTE",
     {"P100", "P100", "P100", "P100", "OFF", "OFF"}},
    {"RADIACION is DIA and HUMEDAD is BAJA_DIURNA and TEMPERATURA is BAJA_DIURNA and VIENTO is not FUERTE",
     {"P0", "P0", "P0", "P0", "ON", "OFF"}},
    {"RADIACION is DIA and HUMEDAD is BAJA_DIURNA and TEMPERATURA is ALTA_DIURNA and VIENTO is not FUERTE",
     {"P85", "P85", "P50", "P50", "ON", "OFF"}},
    {"RADIACION is DIA and HUMEDAD is ALTA_DIURNA and TEMPERATURA is BAJA_DIURNA and VIENTO is not FUERTE",
     {"P50", "P50", "P100", "P100", "OFF", "OFF"}},
    {"RADIACION is DIA and HUMEDAD is ALTA_DIURNA and TEMPERATURA is ALTA_DIURNA and VIENTO is not FUERTE",
     {"P100", "P100", "P100", "P100", "OFF", "OFF"}},
    {"RADIACION is DIA and HUMEDAD is BAJA_DIURNA and TEMPERATURA is MINIMA and VIENTO is not FUERTE",
     {"P0", "P0", "P0", "P0", "ON", "ON"}},
    {"RADIACION is DIA and HUMEDAD is ALTA_DIURNA and TEMPERATURA is MINIMA and VIENTO is not FUERTE",
     {"P15", "P15", "P75", "P75", "OFF", "ON"}},
};

// With AlgebraicProduct as the conjunction, "and" multiplies degrees, so 0.5 and 0.8 give 0.4. The
// disjunction is none because no rule uses "or".
std::string bloque(const std::string &nombre, const char *activacion)
{
    return "RuleBlock: " + nombre
           + "\n  enabled: true\n  conjunction: AlgebraicProduct\n"
             "  disjunction: none\n  implication: AlgebraicProduct\n  activation: "
           + activacion + "\n";
}

// "P85" -> 0.85, "ON" -> 1, "OFF" -> 0: the constant each output term holds.
double pointOf(const std::string &term)
{
    if (term == "ON")
        return 1.0;
    if (term == "OFF")
        return 0.0;
    // Drops the leading letter and reads the digits: "P15" gives 15 / 100 = 0.15. Any other shape
    // of term makes std::stoi throw.
    return std::stoi(term.substr(1)) / 100.0;
}

std::string fll(bool grupoA)
{
    std::string s = kInputs;
    for (int k = 0; k < 6; ++k) {
        // WeightedAverage over constant terms divides the sum of degree times constant by the sum
        // of degrees. VCP rules at 0.6 on P25 and 0.2 on P50 give (0.15 + 0.1) / 0.8 = 0.3125.
        s += std::string("OutputVariable: ") + kOutputs[k]
             + "\n  enabled: true\n  range: 0.000 1.000\n  lock-range: false\n  aggregation: none\n"
               "  defuzzifier: WeightedAverage TakagiSugeno\n  default: 0.000\n  lock-previous: false\n";
        s += k < 2 ? kTechos : k < 4 ? kLaterales : kTodoNada;
    }
    if (grupoA) {
        // One block per output: the single winner is chosen per output.
        for (int k = 0; k < 6; ++k) {
            // Highest 1 lets only the block's most activated rule through, so each block holds
            // just the rules that name its output.
            s += bloque(kOutputs[k], "Highest 1");
            for (const Regla &r : kReglas)
                if (*r.entonces[k])
                    s += std::string("  rule: if ") + r.si + " then " + kOutputs[k] + " is " + r.entonces[k] + "\n";
        }
    } else {
        // General activates every rule in one block, so a single pass over the rules feeds all six
        // outputs.
        s += bloque("reglas", "General");
        for (const Regla &r : kReglas) {
            std::string c;
            for (int k = 0; k < 6; ++k)
                if (*r.entonces[k])
                    c += (c.empty() ? "" : " and ") + std::string(kOutputs[k]) + " is " + r.entonces[k];
            s += std::string("  rule: if ") + r.si + " then " + c + "\n";
        }
    }
    return s;
}

// The engine of either encoding, ready, with its five inputs in our order.
std::unique_ptr<fl::Engine> loadEngine(bool grupoA, std::array<fl::InputVariable *, 5> *in)
{
    // The engine is owned from the start, so it is freed when isReady() fails and the exception
    // leaves. estado then holds the engine's account of what is not ready.
    std::unique_ptr<fl::Engine> engine(fl::FllImporter().fromString(fll(grupoA)));
    std::string estado;
    if (!engine->isReady(&estado))
        throw std::runtime_error("fuzzylite engine not ready: " + estado);
    static const char *const entradas[5] = {"RADIACION", "TEMPERATURA", "HUMEDAD", "VIENTO", "DIRECCION"};
    for (int i = 0; i < 5; ++i)
        (*in)[size_t(i)] = engine->getInputVariable(entradas[i]);
    return engine;
}

} // namespace

PeerGreenhouse::PeerGreenhouse(bool grupoA)
{
    // In the body: the inputs are members initialised after the engine.
    engine_ = loadEngine(grupoA, &in_);
    for (int k = 0; k < 6; ++k)
        out_[size_t(k)] = engine_->getOutputVariable(kOutputs[k]);
}

// Defined here, where fl::Engine is a complete type, because unique_ptr's deleter needs it.
PeerGreenhouse::~PeerGreenhouse() = default;

std::array<double, 6> PeerGreenhouse::evaluate(const std::array<double, 5> &inputs)
{
    for (int i = 0; i < 5; ++i)
        in_[size_t(i)]->setValue(inputs[size_t(i)]);
    engine_->process();
    std::array<double, 6> r{};
    for (int k = 0; k < 6; ++k)
        r[size_t(k)] = out_[size_t(k)]->getValue();
    return r;
}

} // namespace talvo::bench

namespace talvo::bench {

PeerStrengths::PeerStrengths()
{
    engine_ = loadEngine(false, &in_);
    fl::RuleBlock *block = engine_->getRuleBlock(0);
    if (block->numberOfRules() != 15)
        throw std::runtime_error("fuzzylite engine: 15 rules expected");
    for (int r = 0; r < 15; ++r) {
        rules_[size_t(r)] = block->getRule(std::size_t(r));
        // -1 marks no term. OFF gives 0, which is a real point and can win. Rule 15's row is 0.15,
        // 0.15, 0.75, 0.75, 0, 1.
        for (int k = 0; k < 6; ++k)
            points_[size_t(r)][size_t(k)] = *kReglas[r].entonces[k] ? pointOf(kReglas[r].entonces[k]) : -1.0;
    }
}

PeerStrengths::~PeerStrengths() = default;

// Skips process() and the defuzzifiers: only rule activation runs, and the choice per output is
// made below.
std::array<double, 6> PeerStrengths::evaluate(const std::array<double, 5> &inputs)
{
    for (int i = 0; i < 5; ++i)
        in_[size_t(i)]->setValue(inputs[size_t(i)]);
    const fl::RuleBlock *block = engine_->getRuleBlock(0);
    std::array<double, 15> strength{};
    for (int r = 0; r < 15; ++r)
        strength[size_t(r)] = rules_[size_t(r)]->activateWith(block->getConjunction(), block->getDisjunction());
    std::array<double, 6> out{};
    for (int k = 0; k < 6; ++k) {
        // Starting at 0 with a strict comparison, a rule of degree 0 never wins, so an output that
        // no rule fires stays 0. On a tie the earlier rule keeps the output: rules 1 and 5 both at
        // 0.5 leave VCP at 0, not 0.25.
        double best = 0.0;
        for (int r = 0; r < 15; ++r)
            if (points_[size_t(r)][size_t(k)] >= 0.0 && strength[size_t(r)] > best) {
                best = strength[size_t(r)];
                out[size_t(k)] = points_[size_t(r)][size_t(k)];
            }
    }
    return out;
}

} // namespace talvo::bench
