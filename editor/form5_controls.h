// The texts, colors and control makers of the editor window, and the helpers
// its three tabs share to keep their lists sorted and their selections set.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace talvo::editor {

inline const QString kAtencion = QStringLiteral("\u00A1\u00A1\u00A1ATENCI\u00D3N!!!");
inline const QString kError = QStringLiteral("Error");
inline const QString kInformacion = QStringLiteral("Informaci\u00F3n");
inline const QString kCamposVacios =
    QStringLiteral("El contenido de alguno o varios campos est\u00E1 vacio. Repita la operaci\u00F3n.");
inline const QString kOperacionCorrecta = QStringLiteral("La operaci\u00F3n se ha realizado correctamente.");
inline const QString kNuevaPregunta = QStringLiteral("Nueva Pregunta");
// What Cancelar gives up after a refused save or deletion.
inline const QString kSinGuardar =
    QStringLiteral("Si cancela, no se guardar\u00E1 nada; lo escrito sigue en el formulario.");
inline const QString kSinEliminar = QStringLiteral("Si cancela, no se eliminar\u00E1 nada.");
inline constexpr int kLongitudPregunta = 250;

// Colors of the design (&HBBGGRR).
inline constexpr std::uint32_t kFondoVentana = 0x800000;
inline constexpr std::uint32_t kColorAviso = 0xC00000; // prompts, hints, headings
inline constexpr std::uint32_t kColorCampo = 0x0040C0; // field titles

// The free fonts that stand in for the designed ones are wider: a caption
// that would not fit its designed box is drawn a little smaller instead of
// being cut. The designed size is kept as the starting point of every fit.
void fitCaption(QWidget *w, const QString &text, bool wrap);

// A label that sizes itself to its caption.
QLabel *sizedLabel(QWidget *parent, const QString &text, int x, int y, std::uint32_t bgr, const QFont &font);

// A label of the designed size whose caption wraps.
QLabel *fixedLabel(QWidget *parent, const QString &text, int x, int y, int w, int h, std::uint32_t bgr,
                   const QFont &font);

QPushButton *commandButton(QWidget *parent, const QString &text, int x, int y, int w, int h, const QFont &font);

QPlainTextEdit *textBox(QWidget *parent, int x, int y, int w, int h, bool multiLine);

QComboBox *dropDownList(QWidget *parent, int x, int y, int w, int h);

// A chooser at least its designed width and, when a name needs it, wider to
// the right within its tab, so that the name chosen reads whole.
void widenChooser(QComboBox *c, int widest, int designedTwips);

QListWidget *listBox(QWidget *parent, int x, int y, int w, int h);

// A sorted list keeps every entry, equal ones included, in the editor's order.
void addSorted(QListWidget *l, const QString &text);

void addSorted(QComboBox *c, const QString &text);

QStringList listEntries(const QListWidget *l);

bool listContains(const QListWidget *l, const QString &text);

// The selection is set without the list's own signal; the caller runs the
// handler, as a selection set by code runs it at once.
void selectRow(QListWidget *l, int row);

void selectIndex(QComboBox *c, int index);

// "Eliminar Página": one pass forward; after a removal the pass goes on at
// the next position, so an equal entry that moved up is kept.
void removePage(QListWidget *l, const QString &page);

void showMessage(const QString &text, const QString &title);

bool confirm(const QString &text);

// A change of the editor's files, under the wait cursor. While it is refused
// the refusal is shown with Reintentar and Cancelar (talvo::saveOrAskRetry),
// except when another seat changed what was shown (`stale`) or the name is
// taken: no new try changes that, and the refusal is shown as an error.
// True once stored; otherwise the window still holds what the user did, and
// `stale` says whether it must show the files as they now are.
bool guardaOfreciendoReintentar(const std::function<bool(QString *error, bool *stale, bool *taken)> &change,
                                const QString &ifCancelled, bool *stale);

// The question boxes take at most `max` characters from the administrator.
// A longer text that the program puts there (a question stored so) is shown
// and kept whole: typing may shorten it but not lengthen it, and a longer
// paste into a shorter text is cut at the limit.
void limitLength(QPlainTextEdit *t, int max);

// A text the program shows in a question box, whatever its length.
void showText(QPlainTextEdit *t, const QString &text);

} // namespace talvo::editor
