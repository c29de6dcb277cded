/*
 * Turns text and drawings into pictures at 96 dpi. blankPicture makes the premultiplied canvas
 * that renderHtml, renderSvg and drawDraft paint on. renderHtml lays HTML out at a fixed width and
 * makes the picture as tall as the result, while plainText flattens the same HTML into trimmed,
 * non-empty lines. keyedOut works on a finished picture, clearing one exact color, and
 * declaredWidth reads a width from a leading HTML comment. The functions share no state beyond the
 * one compiled regular expression.
 */
#include "render.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextDocument>

namespace talvo::tools {

namespace {
// 96 dots per inch over 0.0254 m per inch is about 3779.5, rounded to 3780.
constexpr int kDotsPerMeter96 = 3780; // 96 dpi
}

QImage blankPicture(QSize size, QColor fill)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Qt computes the image's logical dpi from these values, so text measured against this image
    // uses 96 dpi on both axes.
    image.setDotsPerMeterX(kDotsPerMeter96);
    image.setDotsPerMeterY(kDotsPerMeter96);
    image.fill(fill);
    return image;
}

int declaredWidth(const QString &html)
{
    // The pattern is anchored at the start, with only whitespace allowed first: "  <!-- ancho: 640
    // -->" gives 640, but "<p><!-- ancho: 640 -->" gives 0. A digit run too long for int makes
    // toInt fail, which also gives 0.
    static const QRegularExpression re(QStringLiteral("^\\s*<!--\\s*ancho\\s*:\\s*(\\d+)\\s*-->"));
    const auto m = re.match(html);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QImage renderHtml(const QString &html, int width, QColor background)
{
    // A 1x1 image at the same dpi acts as the layout's paint device, so fonts are measured at 96
    // dpi before the real picture's height is known.
    QImage probe = blankPicture(QSize(1, 1));
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&probe);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(4);
    doc.setHtml(html);
    // The text width is fixed first, so size() returns the wrapped height.
    doc.setTextWidth(width);
    // The height is rounded up to keep the last partial pixel row and is at least 1 so an empty
    // document still makes a valid image: 37.2 becomes 38, and 0 becomes 1.
    const int height = qMax(1, int(std::ceil(doc.size().height())));
    QImage image = blankPicture(QSize(width, height), background);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    doc.drawContents(&p);
    p.end();
    return image;
}

// Each line of Qt's plain text goes through simplified(), which trims it and collapses runs of
// whitespace, and lines left empty are dropped: "  a \n\n b  c" becomes "a\nb c".
QString plainText(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    QStringList lines;
    for (const QString &line : doc.toPlainText().split(QLatin1Char('\n'))) {
        const QString words = line.simplified();
        if (!words.isEmpty())
            lines.append(words);
    }
    return lines.join(QLatin1Char('\n'));
}

QImage renderSvg(const QString &path, QSize size, QString *error)
{
    QSvgRenderer svg(path);
    // For an unreadable file the result is a null QImage, and a message naming the path is written
    // only when error is non-null.
    if (!svg.isValid()) {
        if (error)
            *error = QStringLiteral("%1 is not a readable SVG drawing").arg(path);
        return QImage();
    }
    QImage image = blankPicture(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, size.width(), size.height()));
    p.end();
    return image;
}

QImage keyedOut(const QImage &image, QColor key)
{
    // The image is converted to non-premultiplied ARGB32 so each pixel's RGB bits can be compared
    // with the key directly.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb k = key.rgb();
    for (int y = 0; y < out.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] | 0xFF000000u) == k)
                row[x] = 0;
    }
    return out;
}

QImage drawDraft(QSize size, int page, const QString &pageTitle, const QString &what, const QString &caption)
{
    QImage image = blankPicture(size, QColor(0xFA, 0xFA, 0xF2));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 1, Qt::DashLine));
    p.drawRect(r);

    const QString head = QStringLiteral("BORRADOR");
    const QString titleLine = QStringLiteral("Página %1: %2").arg(page).arg(pageTitle);
    QString body = what;
    if (!caption.isEmpty())
        body += QStringLiteral(" — ") + caption;

    // A picture under 48 pixels high gets a single line, shrunk as needed. A taller one gets a
    // shaded band with the mark, then the title and body wrapped at the largest size that fits.
    if (size.height() < 48) {
        // A strip: one line, shrunk until it fits.
        QString line = head + QStringLiteral(" · ") + titleLine + QStringLiteral(" · ") + body;
        QFont f(QStringLiteral("Arial"));
        // The font starts 10 pixels below the height and never below 8. A 30-pixel strip starts at
        // 20 px and drops one pixel at a time until the line fits the width less 8; if 8 px is
        // still too wide, the end is elided.
        f.setPixelSize(qMax(8, size.height() - 10));
        QFontMetricsF fm(f);
        while (f.pixelSize() > 8 && fm.horizontalAdvance(line) > size.width() - 8) {
            f.setPixelSize(f.pixelSize() - 1);
            fm = QFontMetricsF(f);
        }
        line = fm.elidedText(line, Qt::ElideRight, size.width() - 8);
        p.setFont(f);
        p.setPen(QColor(0x70, 0x10, 0x10));
        p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, line);
        return image;
    }

    // A band with the mark, then the title and what the picture will show,
    // wrapped and shrunk until they fit.
    QFont headFont(QStringLiteral("Arial"));
    headFont.setBold(true);
    // The mark is a sixth of the height, held within 10..22 pixels: 90 high gives 15, and 300 high
    // gives 22.
    headFont.setPixelSize(qBound(10, size.height() / 6, 22));
    const qreal band = QFontMetricsF(headFont).height() + 4;
    p.fillRect(QRectF(1, 1, size.width() - 2, band), QColor(0xF3, 0xD6, 0xD6));
    p.setFont(headFont);
    p.setPen(QColor(0xA0, 0x10, 0x10));
    p.drawText(QRectF(1, 1, size.width() - 2, band), Qt::AlignCenter, head);

    const QRectF area(6, band + 4, size.width() - 12, size.height() - band - 8);
    // The first size from 16 down at which the title, a 4-pixel gap and the body fit the area's
    // height is used. At 7 px the text is drawn even if it overflows.
    for (int px = 16; px >= 7; --px) {
        QFont tf(QStringLiteral("Arial"));
        tf.setPixelSize(px);
        tf.setBold(true);
        QFont bf(QStringLiteral("Arial"));
        bf.setPixelSize(px);
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        const QRectF t = QFontMetricsF(tf).boundingRect(area, flags, titleLine);
        const QRectF b = QFontMetricsF(bf).boundingRect(area, flags, body);
        if (t.height() + b.height() + 4 <= area.height() || px == 7) {
            // The block is centred vertically when it fits. qMax keeps a block that overflows
            // pinned to the area's top.
            const qreal top = area.top() + qMax<qreal>(0, (area.height() - t.height() - b.height() - 4) / 2);
            p.setPen(QColor(0x20, 0x20, 0x60));
            p.setFont(tf);
            p.drawText(QRectF(area.left(), top, area.width(), t.height()), flags, titleLine);
            p.setFont(bf);
            p.setPen(QColor(0x30, 0x30, 0x30));
            p.drawText(QRectF(area.left(), top + t.height() + 4, area.width(), area.bottom() - top - t.height() - 4),
                       flags, body);
            break;
        }
    }
    return image;
}

} // namespace talvo::tools
