// Windows metafiles: a small reader for the records the course uses and a
// writer that the data generator uses to produce them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace talvo {

// Plays a placeable metafile onto an image of its natural size (the bounding
// box scaled by units per inch to 96 pixels per inch). Null image, with
// `error` set, when the data is not a metafile we can read.
QImage readWmf(const QByteArray &data, QString *error = nullptr);

// Builds a placeable metafile, record by record, in logical units.
class WmfWriter {
public:
    // The picture covers width x height logical units at `unitsPerInch`.
    WmfWriter(int width, int height, int unitsPerInch = 1440);
    void setWindow(int x, int y, int w, int h);
    int createPen(int style, int width, QRgb color);   // returns object index
    int createBrush(int style, QRgb color);            // style 0 solid, 1 null
    int createFont(int height, int weight, bool italic, const QString &face);
    void selectObject(int index);
    void deleteObject(int index);
    void setTextColor(QRgb color);
    void setBkMode(bool transparent);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    void polyline(const QVector<QPoint> &points);
    void polygon(const QVector<QPoint> &points);
    void textOut(int x, int y, const QString &text);
    void extTextOut(int x, int y, const QString &text);
    // Embeds a bitmap stretched into the destination rectangle (StretchDIB).
    void stretchDib(int x, int y, int w, int h, const QImage &image);
    QByteArray finish() const;

private:
    void record(quint16 function, const QVector<quint16> &params);
    void recordBytes(quint16 function, const QByteArray &params);
    QByteArray records_;
    int width_, height_, unitsPerInch_;
    quint32 maxRecord_ = 0;
    int objects_ = 0;
    QVector<bool> slots_;
};

} // namespace talvo
