#include "greenhouse_windows.h"

#include "form4.h"
#include "form6.h"

#include "app/window_names.h"
#include "app/windows.h"

void registerGreenhouseWindows(const GreenhouseStages &stages, std::shared_ptr<invernadero::estado_invernadero> estado)
{
    if (!estado)
        estado = std::make_shared<invernadero::estado_invernadero>();
    auto &w = talvo::windows();
    w.add(talvo::window::Form4, [stages, estado] { return new Form4(estado, stages); });
    w.add(talvo::window::Form6, [] { return new Form6; });
}
