#include "print_dialog.h"

#include "app/dialogs/qt_dialogs.h"
#include "app/dialogs/spanish_file_dialog.h"
#include "print_file.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace talvo {

namespace {

// A page number box that takes a number past the last page as the last
// page: the digits typed are kept while the user types, and the box settles
// on its maximum when the typing ends, instead of refusing the last digit
// and keeping a number the user never meant.
class PageBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        if (state == QValidator::Invalid && beyondLast(input))
            return QValidator::Intermediate;
        return state;
    }

    void fixup(QString &input) const override
    {
        if (beyondLast(input))
            input = textFromValue(maximum());
        else
            QSpinBox::fixup(input);
    }

private:
    bool beyondLast(const QString &input) const
    {
        const QString digits = input.trimmed();
        if (digits.isEmpty() || digits.size() > 9)
            return false;
        for (const QChar c : digits)
            if (!c.isDigit())
                return false;
        return digits.toInt() > maximum();
    }
};

} // namespace

PrintDialog::PrintDialog(int minPage, int maxPage, const PrintRequest &initial, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Imprimir"));

    // Made in the order they are read, each caption before the field it
    // names (the children's order is what a screen reader walks), each field
    // named by its caption (its "labelled by"), its name the caption as
    // said, without the colon.
    auto nameField = [](QLabel *caption, QWidget *field, const QString &name) {
        caption->setBuddy(field);
        field->setAccessibleName(name);
    };
    auto *rotuloImpresora = new QLabel(QStringLiteral("Impresora:"), this);
    impresora = new QComboBox(this);
    nameField(rotuloImpresora, impresora, QStringLiteral("Impresora"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    impresora->addItems(printers);
    impresora->addItem(fileEntry());
    const QString wanted = !initial.outputFile.isEmpty()    ? fileEntry()
                           : !initial.printerName.isEmpty() ? initial.printerName
                                                            : QPrinterInfo::defaultPrinterName();
    impresora->setCurrentIndex(std::max(0, impresora->findText(wanted)));
    auto *rotuloArchivo = new QLabel(QStringLiteral("Archivo:"), this);
    archivo = new QLineEdit(
        initial.outputFile.isEmpty() ? QDir::home().filePath(QStringLiteral("talvo.pdf")) : initial.outputFile, this);
    nameField(rotuloArchivo, archivo, QStringLiteral("Archivo"));
    examinar = new QPushButton(QStringLiteral("Examinar..."), this);
    auto *donde = new QFormLayout;
    donde->addRow(rotuloImpresora, impresora);
    auto *fila = new QHBoxLayout;
    fila->addWidget(archivo, 1);
    fila->addWidget(examinar);
    donde->addRow(rotuloArchivo, fila);

    auto *paginas = new QGroupBox(QStringLiteral("Intervalo de impresión"), this);
    todas = new QRadioButton(QStringLiteral("Todas las páginas (%1 a %2)").arg(minPage).arg(maxPage), paginas);
    intervalo = new QRadioButton(QStringLiteral("Páginas desde"), paginas);
    desde = new PageBox(paginas);
    // The first box follows its option's caption; the second, its own.
    desde->setAccessibleName(intervalo->text());
    auto *rotuloHasta = new QLabel(QStringLiteral("hasta"), paginas);
    hasta = new PageBox(paginas);
    nameField(rotuloHasta, hasta, rotuloHasta->text());
    for (QSpinBox *s : {desde, hasta}) {
        s->setRange(minPage, maxPage);
        s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }
    desde->setValue(initial.fromPage);
    hasta->setValue(initial.toPage);
    (initial.allPages ? todas : intervalo)->setChecked(true);
    auto *rejilla = new QGridLayout(paginas);
    rejilla->addWidget(todas, 0, 0, 1, 4);
    rejilla->addWidget(intervalo, 1, 0);
    rejilla->addWidget(desde, 1, 1);
    rejilla->addWidget(rotuloHasta, 1, 2);
    rejilla->addWidget(hasta, 1, 3);
    rejilla->addWidget(new QLabel(QStringLiteral("La portada es la página %1.").arg(minPage), paginas), 2, 0, 1, 4);
    aviso = new QLabel(QStringLiteral("La primera página no puede ser posterior a la última."), paginas);
    aviso->setStyleSheet(QStringLiteral("color: #a00000"));
    aviso->hide();
    rejilla->addWidget(aviso, 3, 0, 1, 4);
    // Choosing a page number chooses the range.
    for (QSpinBox *s : {desde, hasta})
        connect(s, &QSpinBox::valueChanged, intervalo, [this] { intervalo->setChecked(true); });

    auto *rotuloCopias = new QLabel(QStringLiteral("Número de copias:"), this);
    copias = new QSpinBox(this);
    nameField(rotuloCopias, copias, QStringLiteral("Número de copias"));
    copias->setRange(1, 999);
    copias->setValue(std::max(1, initial.copies));
    auto *cuantas = new QFormLayout;
    cuantas->addRow(rotuloCopias, copias);

    auto *botones = new QDialogButtonBox(this);
    aceptar = botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    cancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    aceptar->setDefault(true);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *todo = new QVBoxLayout(this);
    todo->addLayout(donde);
    todo->addWidget(paginas);
    todo->addLayout(cuantas);
    todo->addWidget(botones);

    connect(impresora, &QComboBox::currentIndexChanged, this, &PrintDialog::followChoice);
    connect(archivo, &QLineEdit::textChanged, this, &PrintDialog::followChoice);
    // The box shows the name the printout gets, ".pdf" added, as soon as
    // the user leaves it (Return and Aceptar leave it too).
    // The box itself is the context: it may lose the focus while the
    // dialog is being destroyed, when only the box is whole.
    connect(archivo, &QLineEdit::editingFinished, archivo, [box = archivo] {
        const QString nombre = nombrePdf(box->text(), QDir::homePath());
        if (nombre != box->text().trimmed())
            box->setText(nombre);
    });
    for (QSpinBox *s : {desde, hasta})
        connect(s, &QSpinBox::valueChanged, this, &PrintDialog::followChoice);
    connect(intervalo, &QRadioButton::toggled, this, &PrintDialog::followChoice);
    connect(examinar, &QPushButton::clicked, this, &PrintDialog::chooseFile);
    followChoice();
}

void PrintDialog::followChoice()
{
    const bool toFile = impresora->currentText() == fileEntry();
    archivo->setEnabled(toFile);
    examinar->setEnabled(toFile);
    // A range that starts after it ends would print nothing.
    const bool backwards = intervalo->isChecked() && desde->value() > hasta->value();
    aviso->setVisible(backwards);
    aceptar->setEnabled((!toFile || !archivo->text().trimmed().isEmpty()) && !backwards);
}

void PrintDialog::chooseFile()
{
    QFileDialog dialog(this, QStringLiteral("Imprimir en un archivo"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The printing itself asks before it replaces a file, once.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilter(QStringLiteral("Documentos PDF (*.pdf)"));
    dialog.selectFile(archivo->text());
    hazEspanol(dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        archivo->setText(dialog.selectedFiles().first());
}

PrintRequest PrintDialog::request() const
{
    PrintRequest r;
    r.allPages = todas->isChecked();
    r.fromPage = desde->value();
    r.toPage = hasta->value();
    r.copies = copias->value();
    if (impresora->currentText() == fileEntry())
        r.outputFile = nombrePdf(archivo->text(), QDir::homePath());
    else
        r.printerName = impresora->currentText();
    return r;
}

void PrintDialog::accept()
{
    if (check_ && !check_(request()))
        return;
    QDialog::accept();
}

// The print dialog is printing's: the dialogs' Qt side shows it from here,
// so that the dialogs need nothing of printing.
std::optional<PrintRequest> QtDialogs::print(int minPage, int maxPage, const PrintRequest &initial,
                                             const PrintCheck &accept)
{
    PrintDialog dialog(minPage, maxPage, initial, dialogParent());
    dialog.setCheck(accept);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}

} // namespace talvo
