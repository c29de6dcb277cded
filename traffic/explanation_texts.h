// The prose of the traffic window's explanation pages, with where each piece
// of text sits (twips within its panel). The window lays the panels out from
// this table.
#pragma once

#include <vector>

namespace talvo::traffic {

// The panels of the explanation pages that hold text.
enum class ExplanationPanel {
    Introduction,    // page 1
    BlockDiagram,    // page 2, above the diagram
    InputVariables,  // page 3, "Variables de Entrada"
    RuleSets,        // page 3, "Conjuntos de Reglas"
    OutputVariables, // page 3, "Variables de salida"
    Specifications,  // page 4, above its tabs
    Inputs,          // page 4, "Entradas"
    StateMachine,    // page 4, "Máquina de Estados"
    Controller,      // page 4, "FLC"
    AdaptiveModule,  // page 4, "M. Adaptativo"
    Results,         // page 4, "Resultados"
};

struct ExplanationText {
    ExplanationPanel panel;
    int left, top, width, height;
    bool heading;        // a heading is set larger and bold
    const char *text;    // UTF-8
    const char *toolTip; // UTF-8, or nullptr
};

// Every text in the order the window creates its labels.
const std::vector<ExplanationText> &explanationTexts();

} // namespace talvo::traffic
