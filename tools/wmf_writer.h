// Writes Windows metafiles, record by record: the data generator draws the
// course's metafiles with it, and tests build metafiles for the reader.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>

namespace talvo::tools {

// Builds a placeable metafile, record by record, in logical units. Coordinates
// are 16-bit in the file: values outside -32768..32767 are clamped.
class WmfWriter {
public:
    // The picture covers width x height logical units at `unitsPerInch`; the
    // window starts at 0,0 with that extent.
    WmfWriter(int width, int height, int unitsPerInch = 1440);
    void setWindow(int x, int y, int w, int h);
    // Pen styles as the metafile has them: 0 solid, 1 dash, 2 dot, 5 null.
    int createPen(int style, int width, QRgb color); // returns object index
    int createBrush(int style, QRgb color);          // style 0 solid, 1 null
    // `height` negative gives the character height, positive the cell height;
    // `weight` 400 normal, 700 bold. The face name is stored in Windows-1252.
    int createFont(int height, int weight, bool italic, const QString &face);
    // Index of an object that exists; other indexes are ignored (no record written).
    void selectObject(int index);
    void deleteObject(int index);
    void setTextColor(QRgb color);
    void setBkColor(QRgb color);
    void setBkMode(bool transparent);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    void polyline(const QVector<QPoint> &points);
    void polygon(const QVector<QPoint> &points);
    // Text with its top left corner at x, y, in Windows-1252 (a character it
    // cannot hold is written as "?").
    void textOut(int x, int y, const QString &text);
    void extTextOut(int x, int y, const QString &text);
    // Embeds a bitmap stretched into the destination rectangle (StretchDIB).
    // An Indexed8 image is stored with its palette, any other as 24-bit color
    // (alpha is dropped).
    void stretchDib(int x, int y, int w, int h, const QImage &image);
    // The same with a DIBStretchBlt record.
    void dibStretchBlt(int x, int y, int w, int h, const QImage &image);
    QByteArray finish() const;

private:
    void record(quint16 function, const QVector<quint16> &params);
    void recordBytes(quint16 function, const QByteArray &params);
    void bitmapRecord(quint16 function, int x, int y, int w, int h, const QImage &image);
    int addObject();
    bool isObject(int index) const;
    QByteArray records_;
    int width_, height_, unitsPerInch_;
    quint32 maxRecord_ = 0;
    int objects_ = 0;
    QVector<bool> slots_;
};

} // namespace talvo::tools
