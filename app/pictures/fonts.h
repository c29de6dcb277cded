// The fonts of the window designs, by the names the designs give them. Plain
// values of QtGui, so that computation that measures or prints text uses the
// same fonts as the windows.
#pragma once

#include <QFont>
#include <QString>

namespace talvo {

// The fonts the window designs name, mapped to the free fonts installed with
// the program: Arial -> Liberation Sans, MS Sans Serif -> DejaVu Sans,
// Comic Sans MS -> Comic Neue. Every run, and every test that measures or
// shows text, installs them first.
void installFontSubstitutions();

// A font of a window design: its family (as the design names it), size in
// points and weight.
QFont designFont(const QString &family, double points, bool bold = false);

// MS Sans Serif, the face of most designed controls.
QFont msSansSerif(double points = 8.25, bool bold = false);

// The same, condensed: the free font that stands in for MS Sans Serif runs
// wider, and the greenhouse windows pack their captions tightly.
QFont condensedMsSansSerif(double points = 8.25, bool bold = false);

} // namespace talvo
