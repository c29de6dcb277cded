// Pictures made from text: the lesson texts (HTML laid out by Qt's text
// engine) and the drafts that stand in for pictures not drawn yet.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace talvo::tools {

// A blank picture of `size` at 96 dpi, filled with `fill`.
QImage blankPicture(QSize size, QColor fill = Qt::white);

// The width a text source asks for in its first-line comment
// "<!-- ancho: 640 -->"; 0 when it has none.
int declaredWidth(const QString &html);

// Lays out `html` `width` pixels wide (default font Arial 12 pt, 96 dpi, black
// on white) and returns the picture, as high as its content.
QImage renderHtml(const QString &html, int width, QColor background = Qt::white);

// The words of `html` as a screen reader reads them beside its picture:
// each paragraph and each table cell on a line of its own, blanks run
// together, no markup.
QString plainText(const QString &html);

// The picture with every pixel of exactly `key` made transparent.
QImage keyedOut(const QImage &image, QColor key);

// Draws the SVG file `path` onto a white picture of `size`; null (with
// `error`) when the file is not a drawing Qt can read.
QImage renderSvg(const QString &path, QSize size, QString *error);

// A stand-in picture, plainly marked "BORRADOR", that shows what belongs
// there: the page's title and the picture's caption or role.
QImage drawDraft(QSize size, int page, const QString &pageTitle, const QString &what, const QString &caption);

} // namespace talvo::tools
