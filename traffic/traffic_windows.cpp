/*
 * Registers a factory that creates the Form3 window under its identifier.
 */
#include "traffic_windows.h"

#include "form3.h"

#include "app/windows/windows.h"

namespace talvo::traffic {

void registerTrafficWindows()
{
    talvo::windows().add(talvo::window::Form3, [] { return new Form3; });
}

} // namespace talvo::traffic
