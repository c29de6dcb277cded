#include "spanish_file_dialog.h"

#include "app/basics/numeric.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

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

// The size and the date of each entry in Spanish: the file model writes
// them in the system's language ("16.32 MiB", the month first), whatever
// the dialog's.
class SpanishSizesAndDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        constexpr int kSize = 1;
        constexpr int kDate = 3;
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole) {
            const QModelIndex entry = mapToSource(index);
            if (index.column() == kSize && !files->isDir(entry))
                return textoTamano(files->size(entry));
            if (index.column() == kDate) {
                const QDateTime when = files->lastModified(entry);
                if (when.isValid())
                    return QLocale(QLocale::Spanish, QLocale::Spain).toString(when, QLocale::ShortFormat);
            }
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
    dialog.setProxyModel(new SpanishSizesAndDates(&dialog));
    fitHeadingsAndPlaces(dialog);
}

} // namespace talvo
