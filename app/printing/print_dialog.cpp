#include "print_dialog.h"

#include "print_file.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace talvo {

namespace {

// The kind of each entry in Spanish; the installed translation leaves the
// toolkit's own words ("Folder", "File") in English.
class SpanishIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Unidad");
        if (info.isDir())
            return QStringLiteral("Carpeta");
        if (info.suffix().isEmpty())
            return QStringLiteral("Archivo");
        return QStringLiteral("Archivo %1").arg(info.suffix().toUpper());
    }
};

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

// The date of each entry in Spanish: the file model writes it in the
// system's language, whatever the dialog's.
class SpanishDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole && index.column() == 3) {
            const QDateTime when = files->lastModified(mapToSource(index));
            if (when.isValid())
                return QLocale(QLocale::Spanish, QLocale::Spain).toString(when, QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The toolkit sizes the list's columns for English words and its own dates,
// and the list of places for its first entry, and keeps whatever widths an
// earlier dialog left in the user's settings: the Spanish headings
// ("Última modificación") and places ("Equipo") came out cut. Every column
// gets at least the width its heading needs, the list at least the width
// of all its columns side by side, and the places at least their widest
// entry; the dialog grows to hold them.
void fitHeadingsAndPlaces(QFileDialog &dialog)
{
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = list->header();
        int total = 0;
        for (int s = 0; s < header->count(); ++s) {
            if (header->isSectionHidden(s))
                continue;
            const int needed = header->sectionSizeHint(s);
            if (header->sectionSize(s) < needed)
                header->resizeSection(s, needed);
            total += std::max(header->sectionSize(s), needed);
        }
        const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        list->setMinimumWidth(total + 2 * list->frameWidth() + scrollBar);
        // The kinds ("Archivo PDF") are wider than their heading ("Tipo"):
        // as the folder's entries come in (the list reads them in the
        // background), the column grows to the widest, and the list with it.
        constexpr int kKind = 2;
        const auto fitKinds = [list] {
            QHeaderView *h = list->header();
            const int wanted = static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(kKind);
            const int grow = wanted - h->sectionSize(kKind);
            if (h->isSectionHidden(kKind) || grow <= 0)
                return;
            h->resizeSection(kKind, wanted);
            list->setMinimumWidth(list->minimumWidth() + grow);
        };
        if (QAbstractItemModel *entries = list->model()) {
            QObject::connect(entries, &QAbstractItemModel::rowsInserted, list, fitKinds, Qt::QueuedConnection);
            QObject::connect(entries, &QAbstractItemModel::dataChanged, list, fitKinds, Qt::QueuedConnection);
            QObject::connect(entries, &QAbstractItemModel::layoutChanged, list, fitKinds, Qt::QueuedConnection);
        }
        if (auto *files = dialog.findChild<QFileSystemModel *>())
            QObject::connect(files, &QFileSystemModel::directoryLoaded, list, fitKinds, Qt::QueuedConnection);
    }
    if (auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"))) {
        int widest = 0;
        if (QAbstractItemModel *m = places->model())
            for (int r = 0; r < m->rowCount(places->rootIndex()); ++r)
                widest = std::max(widest, places->sizeHintForIndex(m->index(r, 0, places->rootIndex())).width());
        places->setMinimumWidth(widest + 2 * places->frameWidth() + 2 * places->spacing());
    }
}

} // namespace

void hazEspanol(QFileDialog &dialog)
{
    // The toolkit's own dialog, whose words can be set; a platform dialog
    // would speak the system's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    static SpanishIconProvider provider;
    dialog.setIconProvider(&provider);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre de archivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Archivos de tipo:"));
    dialog.setLabelText(QFileDialog::Accept, dialog.acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("Guardar")
                                                                                            : QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialog.setProxyModel(new SpanishDates(&dialog));
    fitHeadingsAndPlaces(dialog);
}

PrintDialog::PrintDialog(int minPage, int maxPage, const PrintRequest &initial, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Imprimir"));

    impresora = new QComboBox(this);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    impresora->addItems(printers);
    impresora->addItem(fileEntry());
    const QString wanted = !initial.outputFile.isEmpty()    ? fileEntry()
                           : !initial.printerName.isEmpty() ? initial.printerName
                                                            : QPrinterInfo::defaultPrinterName();
    impresora->setCurrentIndex(std::max(0, impresora->findText(wanted)));
    archivo = new QLineEdit(
        initial.outputFile.isEmpty() ? QDir::home().filePath(QStringLiteral("talvo.pdf")) : initial.outputFile, this);
    examinar = new QPushButton(QStringLiteral("Examinar..."), this);
    auto *donde = new QFormLayout;
    donde->addRow(QStringLiteral("Impresora:"), impresora);
    auto *fila = new QHBoxLayout;
    fila->addWidget(archivo, 1);
    fila->addWidget(examinar);
    donde->addRow(QStringLiteral("Archivo:"), fila);

    auto *paginas = new QGroupBox(QStringLiteral("Intervalo de impresión"), this);
    todas = new QRadioButton(QStringLiteral("Todas las páginas (%1 a %2)").arg(minPage).arg(maxPage), paginas);
    intervalo = new QRadioButton(QStringLiteral("Páginas desde"), paginas);
    desde = new PageBox(paginas);
    hasta = new PageBox(paginas);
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
    rejilla->addWidget(new QLabel(QStringLiteral("hasta"), paginas), 1, 2);
    rejilla->addWidget(hasta, 1, 3);
    rejilla->addWidget(new QLabel(QStringLiteral("La portada es la página %1.").arg(minPage), paginas), 2, 0, 1, 4);
    aviso = new QLabel(QStringLiteral("La primera página no puede ser posterior a la última."), paginas);
    aviso->setStyleSheet(QStringLiteral("color: #a00000"));
    aviso->hide();
    rejilla->addWidget(aviso, 3, 0, 1, 4);
    // Choosing a page number chooses the range.
    for (QSpinBox *s : {desde, hasta})
        connect(s, &QSpinBox::valueChanged, intervalo, [this] { intervalo->setChecked(true); });

    copias = new QSpinBox(this);
    copias->setRange(1, 999);
    copias->setValue(std::max(1, initial.copies));
    auto *cuantas = new QFormLayout;
    cuantas->addRow(QStringLiteral("Número de copias:"), copias);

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

} // namespace talvo
