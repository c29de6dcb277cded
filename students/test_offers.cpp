#include "test_offers.h"

#include "app/main_window_api.h"

namespace talvo {

// Filled by the test window's work: until then no offer starts a test.
bool ofrece_test_fin_tema(MainWindowApi &, int)
{
    return false;
}

int ofrece_test_general(MainWindowApi &)
{
    return 0;
}

void menutest_Click(MainWindowApi &, int)
{
}

} // namespace talvo
