#include "greenhouse_windows.h"

#include "form4.h"
#include "form6.h"

#include "app/windows.h"

void registerGreenhouseWindows(const GreenhouseStages &stages,
                               std::shared_ptr<invernadero::estado_invernadero> estado)
{
    if (!estado)
        estado = std::make_shared<invernadero::estado_invernadero>();
    auto &w = talvo::windows();
    w.add(QStringLiteral("Form4"), [stages, estado] { return new Form4(estado, stages); });
    w.add(QStringLiteral("Form6"), [] { return new Form6; });
}
