#include "picture.h"

#include "data_path.h"
#include "numeric.h"
#include "wmf.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace talvo {

namespace {

// Metafiles are told by their first bytes (the placeable key), whatever
// their name; a file called .wmf that is not one is reported as a bad metafile.
bool looksLikeWmf(const QByteArray &data, const QString &path)
{
    static const QByteArray key("\xD7\xCD\xC6\x9A", 4);
    return data.startsWith(key)
        || QFileInfo(path).suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0;
}

// A damaged size field in a picture must not make us allocate without bound.
constexpr int kAllocationLimitMb = 128;

} // namespace

int Picture::widthTwips() const
{
    return pixelsToTwips(naturalSize.width());
}

int Picture::heightTwips() const
{
    return pixelsToTwips(naturalSize.height());
}

Picture loadPicture(const QString &name, QString *error)
{
    Picture p;
    p.naturalSize = QSize(0, 0);
    const QString shown = name.trimmed();
    const QString path = DataPath::resolve(name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("No se encuentra la imagen %1.").arg(shown);
        return p;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se puede leer la imagen %1.").arg(shown);
        return p;
    }
    const QByteArray data = file.readAll();
    QString why;
    if (looksLikeWmf(data, path)) {
        p.image = readWmf(data, &why);
    } else {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(kAllocationLimitMb);
        p.image = reader.read();
        if (p.image.isNull())
            why = QStringLiteral("formato no reconocido o archivo dañado");
    }
    if (p.image.isNull()) {
        if (error)
            *error = QStringLiteral("La imagen %1 no se puede mostrar (%2).").arg(shown, why);
        return p;
    }
    p.naturalSize = p.image.size();
    return p;
}

} // namespace talvo
