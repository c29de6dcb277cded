#include "figures.h"

namespace talvo::datagen {

const QHash<QString, Drawer> &figureDrawers()
{
    static const QHash<QString, Drawer> drawers;
    return drawers;
}

} // namespace talvo::datagen
