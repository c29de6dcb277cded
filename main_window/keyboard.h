// The main window's keyboard table: key codes as the window's key handler
// sees them and what each one does.
#pragma once

#include <Qt>

namespace talvo::main_window {

// The key code of a key press (13 Enter, 33/34 Page Up/Down, 37/39 Left/Right,
// 48..57 digits, 96..105 keypad digits, 65..90 letters); 0 for other keys.
int keyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);

struct KeyEffect {
    enum class Action { None, Manual, Previous, Next, GoTo, Print };
    Action action = Action::None;
    int page = -1; // GoTo: the page
};

KeyEffect efectoTecla(int keyCode);

} // namespace talvo::main_window
