/*
 * Adds the greenhouse window and its help window to the window registry, each as a factory that
 * makes a new window per opening.
 */
#include "greenhouse_windows.h"

#include "form4.h"
#include "form6.h"

#include "app/windows/window_names.h"
#include "app/windows/windows.h"

namespace talvo::greenhouse {

void registerGreenhouseWindows(const GreenhouseStages &stages, std::shared_ptr<greenhouse::estado_invernadero> estado)
{
    if (!estado)
        estado = std::make_shared<greenhouse::estado_invernadero>();
    auto &w = talvo::windows();
    // The lambda copies the steps and the pointer, so every window works on one state.
    w.add(talvo::window::Form4, [stages, estado] { return new Form4(estado, stages); });
    w.add(talvo::window::Form6, [] { return new Form6; });
}

} // namespace talvo::greenhouse
