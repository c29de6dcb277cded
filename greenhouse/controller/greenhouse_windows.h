// Makes this folder's windows known to the window registry.
#pragma once

#include "estado_invernadero.h"
#include "greenhouse_stages.h"

#include <memory>

namespace talvo::greenhouse {

// Registers the greenhouse window, opened with the given steps of the
// inference and working on `estado`, and its help window. The state is shared
// by every opening of the window, so the selected rule and the last results
// survive closing it; a fresh state is made when none is given.
void registerGreenhouseWindows(const GreenhouseStages &stages,
                               std::shared_ptr<greenhouse::estado_invernadero> estado = nullptr);

} // namespace talvo::greenhouse
