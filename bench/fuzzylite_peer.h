// The greenhouse controller written for a general-purpose fuzzy-logic
// library (fuzzylite 6), to compare speed with our own inference. It is its
// own small encoding of the 17 labels, the 15 rules and the 6 outputs; the
// library works in doubles without our stored roundings (thousandths for the
// label degrees, ten-thousandths for the rule degrees, single precision for
// the crisp values), so its results are close to ours but not equal: compare
// speed only.
#pragma once

#include <array>
#include <memory>

namespace fl {
class Engine;
class InputVariable;
class OutputVariable;
class Rule;
} // namespace fl

namespace talvo::bench {

class PeerGreenhouse {
public:
    // grupoA: the output takes the point of maximum of its single most
    // activated rule (one rule block per output, activation Highest 1);
    // otherwise the points of maximum are averaged, weighted by the rule
    // degrees (one rule block, every rule activated). Either way the points of
    // maximum are the terms' peaks, as under the "Producto Algebráico"
    // implication, and the AND operator is the algebraic product.
    explicit PeerGreenhouse(bool grupoA);
    ~PeerGreenhouse();

    // Crisp readings in the inputs' units (radiation, temperature, humidity,
    // wind speed, wind direction); the six outputs on the axis 0..1.
    std::array<double, 6> evaluate(const std::array<double, 5> &inputs);

private:
    std::unique_ptr<fl::Engine> engine_;
    std::array<fl::InputVariable *, 5> in_{};
    std::array<fl::OutputVariable *, 6> out_{};
};

// Grupo A done in the peer as our controller does it: one rule block (the
// same as PeerGreenhouse(false)) gives the fifteen rule strengths, and each
// output takes the point of maximum of its most activated rule (the first
// on a tie), or its rest state 0 when no rule fires. The library's own
// Grupo A above needs six blocks, one per output, each evaluating the rules
// again; this is the like-for-like peer.
class PeerStrengths {
public:
    PeerStrengths();
    ~PeerStrengths();

    std::array<double, 6> evaluate(const std::array<double, 5> &inputs);

private:
    std::unique_ptr<fl::Engine> engine_;
    std::array<fl::InputVariable *, 5> in_{};
    std::array<fl::Rule *, 15> rules_{};
    // The point of maximum each rule gives each output; negative: none.
    std::array<std::array<double, 6>, 15> points_{};
};

} // namespace talvo::bench
