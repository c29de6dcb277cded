#include "traffic_windows.h"

#include "app/windows.h"

void registerTrafficWindows()
{
}
