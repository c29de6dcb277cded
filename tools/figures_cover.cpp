// The cover's emblems and the portrait of chapter 1.
#include "figure_chapters.h"
#include "figure_kit.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace talvo::tools::figures {

namespace {

QImage emblemSets(QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    p.setPen(QPen(QColor(0xC0, 0xCC, 0xE0), 1.5));
    p.setBrush(kEmblemGround);
    // The frame is inset by 1 px, so its 1.5 px border lies within the picture.
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 16, 16);
    // The clip keeps the three filled hills inside the frame's border.
    p.setClipRect(QRectF(3, 3, w - 6, h - 6));
    // y maps a degree to a pixel row: 0 sits 6 px above the bottom and 1 sits 8 px below the top.
    // With h = 100, mu = 0.5 gives 100 − 6 − 0.5·86 = 51.
    auto y = [&](double mu) { return h - 6 - mu * (h - 14); };
    const QColor colors[] = {QColor(0xC9, 0xD8, 0xF2), QColor(0xD6, 0xE8, 0xD6), QColor(0xF2, 0xDE, 0xC9)};
    const double centres[] = {0.22, 0.5, 0.78};
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        path.moveTo(0, y(0));
        // Each hill is sampled once per pixel column. x is divided by w, so the centres are
        // fractions of the width. The path is closed along the baseline so it can be filled.
        for (int px = 0; px <= int(w); ++px)
            path.lineTo(px, y(membership::gaussian(px / w, centres[i], 60)));
        path.lineTo(w, y(0));
        path.closeSubpath();
        // Each outline is a slightly darker shade of its own fill.
        p.setPen(QPen(colors[i].darker(115), 1.5));
        p.setBrush(colors[i]);
        p.drawPath(path);
    }
    // The baseline is drawn last, over the feet of the three hills.
    p.setPen(QPen(QColor(0xB8, 0xC4, 0xDA), 1));
    p.drawLine(QPointF(0, y(0)), QPointF(w, y(0)));
    p.end();
    return image;
}

QImage emblemTalvo(QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(4, 4, size.width() - 8, size.height() - 8);
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, QColor(0x3A, 0x70, 0xD0));
    g.setColorAt(1, QColor(0x10, 0x2A, 0x7A));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xF0, 0xC0, 0x80), 3));
    p.drawEllipse(r);
    // A bell curve of white with its core in orange.
    QPainterPath bell;
    // The bell spans the disc less 12 px on each side. Its base sits 28% of the height above the
    // bottom and its peak 24% below the top, which leaves the band under the base for the word.
    const double x0 = r.left() + 12, x1 = r.right() - 12, base = r.bottom() - r.height() * 0.28,
                 top = r.top() + r.height() * 0.24;
    for (int i = 0; i <= 100; ++i) {
        // There are 101 points; the curve uses i/100 as its input, so its shape does not depend on
        // the picture size.
        const double x = x0 + (x1 - x0) * i / 100;
        const double yv = base - (base - top) * membership::gaussian(i / 100.0, 0.5, 18);
        i ? bell.lineTo(x, yv) : bell.moveTo(x, yv);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(bell);
    // The line under the bell repeats the orange of the rim.
    p.setPen(QPen(QColor(0xF0, 0xC0, 0x80), 1.5));
    p.drawLine(QPointF(x0, base), QPointF(x1, base));
    p.setPen(Qt::white);
    p.setFont(sans(size.height() * 0.17, true));
    // The word fills the band from 1 px under the base to 6 px above the disc's bottom edge, in a
    // bold face 17% of the picture height.
    p.drawText(QRectF(r.left(), base + 1, r.width(), r.bottom() - base - 6), Qt::AlignCenter, QStringLiteral("TALVO"));
    p.end();
    return image;
}

QImage emblemControl(QSize size)
{
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(4, 4, size.width() - 8, size.height() - 8);
    p.setBrush(QColor(0xF7, 0xEE, 0xDD));
    p.setPen(QPen(QColor(0x10, 0x2A, 0x7A), 3));
    p.drawRoundedRect(r, 14, 14);
    // A feedback loop: block, arrow round, summing point.
    const double cx = r.center().x(), cy = r.center().y();
    // The block takes 60% of the width, centred. It starts 28% of the height above the centre and
    // is 24% tall.
    const QRectF block(cx - r.width() * 0.3, cy - r.height() * 0.28, r.width() * 0.6, r.height() * 0.24);
    p.setBrush(QColor(0x20, 0x60, 0xC0));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(block, 4, 4);
    p.setPen(Qt::white);
    p.setFont(sans(size.height() * 0.10, true));
    p.drawText(block, Qt::AlignCenter, QStringLiteral("REGLAS"));
    p.setPen(QPen(QColor(0x10, 0x2A, 0x7A), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double loopY = cy + r.height() * 0.22;
    QPainterPath loop;
    // The loop leaves the block's right edge at mid-height and runs 10 px inside the frame on the
    // right. It goes down to loopY, 22% below the centre, crosses to 10 px inside the left and
    // returns, stopping 4 px short of the block for the arrowhead.
    loop.moveTo(block.right(), block.center().y());
    loop.lineTo(r.right() - 10, block.center().y());
    loop.lineTo(r.right() - 10, loopY);
    loop.lineTo(r.left() + 10, loopY);
    loop.lineTo(r.left() + 10, block.center().y());
    loop.lineTo(block.left() - 4, block.center().y());
    p.drawPath(loop);
    p.setBrush(QColor(0x10, 0x2A, 0x7A));
    // The arrowhead is 7 px long and 8 px wide and points right. Its tip is 1 px left of the
    // block, and it is filled with the loop's colour.
    const QPointF tip(block.left() - 1, block.center().y());
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-7, -4), tip + QPointF(-7, 4)}));
    p.end();
    return image;
}

// ---------------------------------------------------------------- portrait

QImage portrait(QSize size)
{
    // A drawn portrait (not a photograph): a man in his sixties with glasses,
    // grey hair, jacket and tie, as in the well-known pictures of the field's founder.
    const double w = size.width(), h = size.height();
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The background is a vertical gradient, lighter at the top.
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0xE4, 0xEC, 0xF6));
    bg.setColorAt(1, QColor(0xB8, 0xC8, 0xDE));
    p.fillRect(QRectF(0, 0, w, h), bg);
    const QColor line(0x30, 0x28, 0x28);
    // The head starts 10% down, is 40% of the height tall and 46% of the width wide. chin, its
    // lower end, anchors the collar, tie and neck.
    const double cx = w / 2, headTop = h * 0.10, headH = h * 0.40, headW = w * 0.46;
    const double chin = headTop + headH;
    // Jacket and shoulders.
    QPainterPath jacket;
    // The jacket rises from the bottom corners to 80% of the height. It curves over the shoulders
    // to collar points 16% of the width either side of centre, 6% of the height below the chin.
    jacket.moveTo(0, h);
    jacket.lineTo(0, h * 0.80);
    jacket.cubicTo(w * 0.05, h * 0.68, w * 0.25, h * 0.64, cx - w * 0.16, chin + h * 0.06);
    jacket.lineTo(cx + w * 0.16, chin + h * 0.06);
    jacket.cubicTo(w * 0.75, h * 0.64, w * 0.95, h * 0.68, w, h * 0.80);
    jacket.lineTo(w, h);
    jacket.closeSubpath();
    p.setPen(QPen(line, 1.2));
    p.setBrush(QColor(0x4A, 0x52, 0x60));
    p.drawPath(jacket);
    // Shirt and tie.
    QPainterPath shirt;
    shirt.moveTo(cx - w * 0.15, chin + h * 0.06);
    // The shirt is a triangle between the collar points with its tip at 90% of the height. The
    // tie's point, at 89%, stays just inside it.
    shirt.lineTo(cx, h * 0.90);
    shirt.lineTo(cx + w * 0.15, chin + h * 0.06);
    shirt.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(shirt);
    QPainterPath tie;
    tie.moveTo(cx - w * 0.035, chin + h * 0.07);
    tie.lineTo(cx + w * 0.035, chin + h * 0.07);
    tie.lineTo(cx + w * 0.05, h * 0.84);
    tie.lineTo(cx, h * 0.89);
    tie.lineTo(cx - w * 0.05, h * 0.84);
    tie.closeSubpath();
    p.setBrush(QColor(0x8A, 0x20, 0x28));
    p.drawPath(tie);
    // Neck.
    p.setBrush(QColor(0xE2, 0xB8, 0x98));
    // The neck runs from 4% above the chin to the collar line. It is painted before the head, so
    // the head covers its top.
    p.drawRect(QRectF(cx - w * 0.09, chin - h * 0.04, w * 0.18, h * 0.10));
    // Ears and head.
    const QColor skin(0xEC, 0xC6, 0xA6);
    p.setBrush(skin);
    // The ears are centred on the head's side edges and painted first, so the head hides their
    // inner halves.
    p.drawEllipse(QRectF(cx - headW / 2 - w * 0.05, headTop + headH * 0.38, w * 0.10, headH * 0.24));
    p.drawEllipse(QRectF(cx + headW / 2 - w * 0.05, headTop + headH * 0.38, w * 0.10, headH * 0.24));
    QPainterPath head;
    // The head is two mirrored cubic curves from the crown down to the chin.
    head.moveTo(cx, headTop);
    head.cubicTo(cx + headW * 0.62, headTop, cx + headW * 0.55, chin - headH * 0.25, cx, chin);
    head.cubicTo(cx - headW * 0.55, chin - headH * 0.25, cx - headW * 0.62, headTop, cx, headTop);
    p.drawPath(head);
    // Grey hair, receding, combed back at the sides.
    QPainterPath hair;
    // The hair runs from the left temple, 40% down the head, over a crown slightly above headTop
    // to the right temple. It comes back along a hairline that dips to 13% of the head height at
    // the centre, and it is painted over the head.
    hair.moveTo(cx - headW * 0.50, headTop + headH * 0.40);
    hair.cubicTo(cx - headW * 0.58, headTop - headH * 0.02, cx - headW * 0.1, headTop - headH * 0.08, cx + headW * 0.05,
                 headTop - headH * 0.03);
    hair.cubicTo(cx + headW * 0.45, headTop - headH * 0.02, cx + headW * 0.6, headTop + headH * 0.15, cx + headW * 0.50,
                 headTop + headH * 0.40);
    hair.cubicTo(cx + headW * 0.42, headTop + headH * 0.22, cx + headW * 0.25, headTop + headH * 0.12, cx,
                 headTop + headH * 0.13);
    hair.cubicTo(cx - headW * 0.25, headTop + headH * 0.12, cx - headW * 0.42, headTop + headH * 0.22,
                 cx - headW * 0.50, headTop + headH * 0.40);
    p.setBrush(QColor(0xB4, 0xB4, 0xB8));
    p.setPen(QPen(line.lighter(150), 1));
    p.drawPath(hair);
    // Eyebrows, glasses and eyes.
    const double eyeY = headTop + headH * 0.45, eyeDx = headW * 0.21;
    p.setPen(QPen(QColor(0x60, 0x58, 0x58), 2.2, Qt::SolidLine, Qt::RoundCap));
    // The eyebrows, nose and cheek lines use fixed pixel offsets, so they do not scale with the
    // picture.
    p.drawLine(QPointF(cx - eyeDx - 9, eyeY - 11), QPointF(cx - eyeDx + 8, eyeY - 13));
    p.drawLine(QPointF(cx + eyeDx - 8, eyeY - 13), QPointF(cx + eyeDx + 9, eyeY - 11));
    p.setPen(QPen(line, 1.1));
    p.setBrush(QColor(0x30, 0x28, 0x28));
    p.drawEllipse(QPointF(cx - eyeDx, eyeY), 2.4, 2.0);
    p.drawEllipse(QPointF(cx + eyeDx, eyeY), 2.4, 2.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.8));
    // Each lens is 34% of the head width by 17% of the head height, centred on its eye. The bridge
    // joins the inner edges, and the arms reach the head's sides.
    const QSizeF lens(headW * 0.34, headH * 0.17);
    p.drawRoundedRect(QRectF(QPointF(cx - eyeDx - lens.width() / 2, eyeY - lens.height() / 2), lens), 5, 5);
    p.drawRoundedRect(QRectF(QPointF(cx + eyeDx - lens.width() / 2, eyeY - lens.height() / 2), lens), 5, 5);
    p.drawLine(QPointF(cx - eyeDx + lens.width() / 2, eyeY - 2), QPointF(cx + eyeDx - lens.width() / 2, eyeY - 2));
    p.drawLine(QPointF(cx - eyeDx - lens.width() / 2, eyeY - 3), QPointF(cx - headW / 2, eyeY - 5));
    p.drawLine(QPointF(cx + eyeDx + lens.width() / 2, eyeY - 3), QPointF(cx + headW / 2, eyeY - 5));
    // Nose, smile and the lines of the face.
    p.setPen(QPen(line.lighter(130), 1.3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath nose;
    nose.moveTo(cx - 1, eyeY + 4);
    nose.cubicTo(cx - 2, eyeY + 16, cx - 7, eyeY + 22, cx - 3, eyeY + 25);
    nose.lineTo(cx + 5, eyeY + 24);
    p.drawPath(nose);
    QPainterPath mouth;
    // The mouth sits at 80% of the head height. Its control point lies 8 px below the ends, so the
    // curve bows downward on screen.
    const double my = headTop + headH * 0.80;
    mouth.moveTo(cx - headW * 0.17, my - 2);
    mouth.quadTo(cx, my + 6, cx + headW * 0.17, my - 2);
    p.setPen(QPen(QColor(0x9A, 0x50, 0x50), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(mouth);
    p.setPen(QPen(line.lighter(170), 1));
    // drawArc takes angles in sixteenths of a degree, so each arc starts at 200° or 260° and spans
    // 80°.
    p.drawArc(QRectF(cx - headW * 0.36, my - 16, 12, 22), 200 * 16, 80 * 16);
    p.drawArc(QRectF(cx + headW * 0.36 - 12, my - 16, 12, 22), 260 * 16, 80 * 16);
    // Name plate.
    const QRectF plate(6, h - 24, w - 12, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    p.drawRoundedRect(plate, 4, 4);
    p.setPen(kInk);
    p.setFont(sans(12, true));
    p.drawText(plate, Qt::AlignCenter, QStringLiteral("Lotfi A. Zadeh"));
    p.end();
    return image;
}

} // namespace

void addCoverFigures(QHash<QString, Drawer> &d)
{
    // Each drawer is stored under its installed path in lower case.
    d.insert(QStringLiteral("imagenes/emblema1.jpg"), emblemTalvo);
    d.insert(QStringLiteral("imagenes/emblema2.jpg"), emblemSets);
    d.insert(QStringLiteral("imagenes/emblema3.jpg"), emblemControl);
    d.insert(QStringLiteral("imagenes/zadeh.jpg"), portrait);
}

} // namespace talvo::tools::figures
