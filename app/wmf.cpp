/*
 * readWmf turns down every input: it sets `error`, when one is given, to a fixed message and
 * returns a null image. WmfWriter keeps only the width, height and units per inch it was built
 * with. Each drawing, object and record call takes its arguments and changes nothing, and finish()
 * returns an empty byte array.
 */
#include "wmf.h"

namespace talvo {

QImage readWmf(const QByteArray &, QString *error)
{
    if (error)
        *error = QStringLiteral("metarchivo no admitido");
    return QImage();
}

WmfWriter::WmfWriter(int width, int height, int unitsPerInch)
    : width_(width), height_(height), unitsPerInch_(unitsPerInch) {}
void WmfWriter::setWindow(int, int, int, int) {}
// Each create call returns index 0, whatever style, width or color it is given.
int WmfWriter::createPen(int, int, QRgb) { return 0; }
int WmfWriter::createBrush(int, QRgb) { return 0; }
int WmfWriter::createFont(int, int, bool, const QString &) { return 0; }
void WmfWriter::selectObject(int) {}
void WmfWriter::deleteObject(int) {}
void WmfWriter::setTextColor(QRgb) {}
void WmfWriter::setBkMode(bool) {}
void WmfWriter::moveTo(int, int) {}
void WmfWriter::lineTo(int, int) {}
void WmfWriter::rectangle(int, int, int, int) {}
void WmfWriter::ellipse(int, int, int, int) {}
void WmfWriter::polyline(const QVector<QPoint> &) {}
void WmfWriter::polygon(const QVector<QPoint> &) {}
void WmfWriter::textOut(int, int, const QString &) {}
void WmfWriter::extTextOut(int, int, const QString &) {}
void WmfWriter::stretchDib(int, int, int, int, const QImage &) {}
QByteArray WmfWriter::finish() const { return QByteArray(); }
void WmfWriter::record(quint16, const QVector<quint16> &) {}
void WmfWriter::recordBytes(quint16, const QByteArray &) {}

} // namespace talvo
