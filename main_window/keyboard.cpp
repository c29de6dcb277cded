/*
 * Converts Qt key presses into numeric key codes, which follow the Windows virtual-key numbering,
 * and maps those codes onto the main window's actions. The window's key handler calls keyCodeOf
 * first, then efectoTecla on its result.
 */
#include "keyboard.h"

namespace talvo::main_window {

int keyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_Left: return 37;
    case Qt::Key_Right: return 39;
    default: break;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return ((modifiers & Qt::KeypadModifier) ? 96 : 48) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    return 0;
}

KeyEffect efectoTecla(int keyCode)
{
    using A = KeyEffect::Action;
    // The digit keys lead to the first page of each chapter (0: the cover).
    static constexpr int kTargets[] = {0, 8, 14, 34, 64, 79, 86, 138};
    switch (keyCode) {
    case 13: return {A::Manual, -1};
    case 33:
    case 37: return {A::Previous, -1};
    case 34:
    case 39: return {A::Next, -1};
    case 80: return {A::Print, -1};
    default: break;
    }
    // Only digits 0..7 have targets. Example: '3' is 51, which gives kTargets[3] = page 34. Digits
    // 8 and 9 fall through to no action.
    if (keyCode >= 48 && keyCode <= 55)
        return {A::GoTo, kTargets[keyCode - 48]};
    if (keyCode >= 96 && keyCode <= 103)
        return {A::GoTo, kTargets[keyCode - 96]};
    return {};
}

} // namespace talvo::main_window
