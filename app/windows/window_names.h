// The names by which windows find each other through the window registry.
// Every window is named here and nowhere else, so that a misspelt name does
// not compile instead of quietly finding no window.
#pragma once

namespace talvo::window {

inline constexpr char Form1[] = "Form1"; // main window: index and lesson pages
inline constexpr char Form2[] = "Form2"; // users: log in, accounts, marks
inline constexpr char Form3[] = "Form3"; // traffic crossing
inline constexpr char Form4[] = "Form4"; // greenhouse controller
inline constexpr char Form5[] = "Form5"; // editor of glossary, references, questions
inline constexpr char Form6[] = "Form6"; // greenhouse help
inline constexpr char Form7[] = "Form7"; // about box
inline constexpr char Form8[] = "Form8"; // tests

} // namespace talvo::window
