#include "greenhouse_windows.h"

#include "form4.h"
#include "form6.h"

#include "app/windows.h"

void registerGreenhouseWindows()
{
    auto &w = talvo::windows();
    w.add(QStringLiteral("Form4"), [] { return new Form4; });
    w.add(QStringLiteral("Form6"), [] { return new Form6; });
}
