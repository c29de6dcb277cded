// What the editor does to a text the administrator typed before storing it,
// and the line breaks of a text as a text box shows it and as a file stores
// it.
#pragma once

#include <QString>

namespace talvo::editor {

// What stands before the first line break (CR LF, or the LF a text box gives).
QString primera_linea(const QString &text);
// Every double quote removed.
QString sin_comillas(const QString &text);
// Blanks removed at both ends.
QString sin_blancos(const QString &text);
// Capitals, accented letters and ñ included.
QString mayusculas(const QString &text);

// Line breaks as text boxes hold them (LF) and as files store them (CR LF).
QString aTextoGuardado(const QString &shown);
QString aTextoMostrado(const QString &stored);

} // namespace talvo::editor
