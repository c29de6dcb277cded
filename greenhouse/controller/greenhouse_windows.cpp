#include "greenhouse_windows.h"

#include "app/windows.h"

void registerGreenhouseWindows()
{
}
