#include "picture.h"

#include "data_path.h"
#include "numeric.h"
#include "wmf.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace talvo {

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
    const QString shown = name.trimmed();
    const QString path = DataPath::resolve(name);
    if (path.isEmpty()) {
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
    if (QFileInfo(path).suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0) {
        p.image = readWmf(data, &why);
    } else {
        p.image = QImage::fromData(data);
        if (p.image.isNull())
            why = QStringLiteral("formato no reconocido");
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
