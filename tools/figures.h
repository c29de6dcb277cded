// The course's own illustrations, drawn by small programs: plots computed
// from the membership functions they show, their formulas, the cover's title
// art and emblems and the portrait of chapter 1.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace talvo::tools {

using Drawer = std::function<QImage(QSize)>;

// The ground color of the cover emblem that stands behind the title.
inline const QColor kEmblemGround(0xEE, 0xF3, 0xFB);

// Every picture we can draw, keyed by its installed path in lower case
// ("imagenes/triangular.jpg", "imagenes/triangular representacion3.bmp").
const QHash<QString, Drawer> &figureDrawers();

// A formula written in HTML (data/imagenes/<name>.html), centred in a white
// picture of `size` at the largest type size that fits, at most 18 px. A first
// line "<!-- izquierda libre: N -->" keeps the left N pixels white.
QImage formulaPicture(const QString &html, QSize size);

} // namespace talvo::tools
