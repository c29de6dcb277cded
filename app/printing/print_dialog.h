// The print dialog: where to print, all pages or a range of page numbers as
// the course counts them (the cover is page 0), and the number of copies.
// Our own, because the toolkit's dialog counts pages from 1 and cannot offer
// page 0.
#pragma once

#include "app/dialogs/dialogs.h"

#include <QDialog>

#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace talvo {

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // Pages minPage..maxPage can be chosen; the dialog opens on `initial`.
    PrintDialog(int minPage, int maxPage, const PrintRequest &initial, QWidget *parent = nullptr);

    // What the dialog holds now.
    PrintRequest request() const;

    // Aceptar closes the dialog only when `check` accepts what it holds;
    // the check runs with the dialog still open, under whatever it shows.
    void setCheck(PrintCheck check) { check_ = std::move(check); }
    void accept() override;

    // The entry of the printer list that prints to a PDF file.
    static QString fileEntry() { return QStringLiteral("Archivo PDF"); }

    QComboBox *impresora = nullptr;
    QLineEdit *archivo = nullptr;
    QPushButton *examinar = nullptr;
    QRadioButton *todas = nullptr;
    QRadioButton *intervalo = nullptr;
    QSpinBox *desde = nullptr;
    QSpinBox *hasta = nullptr;
    QSpinBox *copias = nullptr;
    QLabel *aviso = nullptr; // why Aceptar is disabled, when it is for the range
    QPushButton *aceptar = nullptr;
    QPushButton *cancelar = nullptr;

private:
    // Enables what the chosen printer and range allow.
    void followChoice();
    void chooseFile();

    PrintCheck check_;
};

} // namespace talvo
