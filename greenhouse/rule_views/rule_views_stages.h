// Plugs this folder's steps of the greenhouse inference into the window.
#pragma once

#include "greenhouse/controller/greenhouse_stages.h"

namespace talvo::greenhouse {

class Form4;

// Hands the greenhouse window this folder's steps.
void addRuleViewStages(GreenhouseStages &stages);

} // namespace talvo::greenhouse

namespace talvo::greenhouse::implicacion {

// The selected rule's consequent layer of the six output plots (its term at
// full height, its degree line and tag, the term's axis caption marked in the
// output's color), ending with dibuja_implicacion_regla.
void dibuja_consecuentes_regla(Form4 &f);

// The selected rule's implied set in each output plot under the chosen
// implication function.
void dibuja_implicacion_regla(Form4 &f);

// Selection of rule n on the IMPLICACIÓN DIFUSA page: its name, the outputs
// it acts on with their consequents, the degree tooltips, then the plots.
void Command_regla_Click(Form4 &f, int n);

} // namespace talvo::greenhouse::implicacion
