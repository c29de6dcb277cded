/*
 * Sends pages laid out in twips to the system printer or to a PDF file written through a
 * StreamedReplacement. begin() picks the target (the constructor's file first, then the one from
 * setOutputFile(), otherwise a printer) and opens a QPainter on it. It scales that painter so one
 * twip maps to the device's pixels. The draw calls and newPage() then use that painter, with
 * failures gathered in failed_ or in the stream. end() closes the painter, stores or drops the
 * file and calls discard(), so the object can begin again.
 */
#include "printer_output.h"

#include "app/storage/durable_file.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace talvo {

namespace {
// At a logical resolution of 1200 dpi a twip is 1200 / 1440 ≈ 0.833 device pixels.
constexpr double kTwipsPerInch = 1440.0;
constexpr int kPdfResolution = 1200;
} // namespace

PrinterOutput::PrinterOutput(const QString &pdfFile, PrinterFactory printers)
    : pdfFile_(pdfFile), printers_(std::move(printers))
{}

PrinterOutput::~PrinterOutput()
{
    // A document never ended is not stored.
    discard();
}

void PrinterOutput::discard()
{
    // The painter is ended before the device it paints on is released.
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    device_ = nullptr;
    // The writer goes before the stream it writes into, which must outlive it.
    pdf_.reset();
    printer_.reset();
    if (stream_)
        stream_->discard();
    stream_.reset();
    file_.clear();
    printerName_.clear();
    failed_ = false;
}

bool PrinterOutput::begin(const QString &documentName, int copies, const QString &printerName, QString *error)
{
    // A document begun and never ended is dropped first.
    discard();
    file_ = !pdfFile_.isEmpty() ? pdfFile_ : outputFile_;
    if (!file_.isEmpty()) {
        // The page as the system printer's PDF output lays it out, margins
        // included, so that a file and a sheet look alike.
        stream_ = std::make_unique<StreamedReplacement>();
        // Why the file cannot be made (a folder without permission, a full
        // disk) is the user's to know: it names the file and the cause.
        if (!stream_->start(file_, error, QDir::toNativeSeparators(file_))) {
            discard();
            return false;
        }
        // This printer only supplies the page layout; nothing is printed through it.
        QPrinter model(QPrinter::HighResolution);
        model.setOutputFormat(QPrinter::PdfFormat);
        auto writer = std::make_unique<QPdfWriter>(stream_.get());
        writer->setResolution(kPdfResolution);
        writer->setPageLayout(model.pageLayout());
        writer->setTitle(documentName);
        writer->setCreator(documentName);
        pdf_ = std::move(writer);
        device_ = pdf_.get();
    } else {
        printer_ = printers_ ? printers_() : std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(documentName);
        // A copy count below 1 is raised to 1; for example, 0 gives 1.
        printer_->setCopyCount(copies < 1 ? 1 : copies);
        if (!printerName.isEmpty())
            printer_->setPrinterName(printerName);
        // Read back from the printer, so messages name the printer in use, even when none was
        // asked for.
        printerName_ = printer_->printerName();
        device_ = printer_.get();
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device_)) {
        // For a printer, `error` is left untouched.
        if (error && !file_.isEmpty())
            *error = QStringLiteral("No se ha podido componer el documento para el archivo %1.")
                         .arg(QDir::toNativeSeparators(file_));
        discard();
        return false;
    }
    // Everything the program prints is placed in twips.
    const double scale = device_->logicalDpiX() / kTwipsPerInch;
    // For example, at 1200 dpi the scale is 0.833, so 1440 twips span 1200 pixels, one inch.
    painter_->scale(scale, scale);
    return true;
}

void PrinterOutput::drawText(double left, double top, const QString &text, const QFont &font)
{
    if (!painter_)
        return;
    QFont f(font);
    // Point sizes are 20 twips a point whatever the device.
    f.setPixelSize(int(font.pointSizeF() > 0 ? font.pointSizeF() * 20 : 240));
    painter_->setFont(f);
    // QPainter places text by its baseline; adding the ascent makes `top` the top of the text.
    painter_->drawText(QPointF(left, top + QFontMetricsF(f).ascent()), text);
}

void PrinterOutput::drawPicture(double left, double top, double width, double height, const QImage &picture)
{
    if (painter_)
        painter_->drawImage(QRectF(left, top, width, height), picture);
}

void PrinterOutput::drawLine(double x1, double y1, double x2, double y2)
{
    if (painter_)
        painter_->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

QSizeF PrinterOutput::pageSizeTwips() const
{
    if (!device_)
        return PageOutput::pageSizeTwips();
    const double toTwips = kTwipsPerInch / device_->logicalDpiX();
    return QSizeF(device_->width() * toTwips, device_->height() * toTwips);
}

void PrinterOutput::newPage()
{
    // Recorded here and reported by failed() and end().
    if (device_ && !device_->newPage())
        failed_ = true;
}

bool PrinterOutput::failed() const
{
    // With no document begun, nothing has failed.
    if (!painter_)
        return false;
    if (failed_ || (stream_ && stream_->failed()))
        return true;
    return printer_ && (printer_->printerState() == QPrinter::Error || printer_->printerState() == QPrinter::Aborted);
}

void PrinterOutput::abort()
{
    // Only a printer is told to abort; a file is dropped by discard().
    if (printer_ && painter_)
        printer_->abort();
    discard();
}

bool PrinterOutput::end(QString *error)
{
    if (!painter_)
        return true;
    const bool ended = painter_->end();
    bool ok = ended && !failed_;
    QString why;
    if (!file_.isEmpty()) {
        const QString file = file_;
        // Destroying the writer finishes the document in the stream before the stream's state is
        // read.
        pdf_.reset(); // the writer has written the document's end
        if (stream_->failed()) {
            QString cause;
            // commit() is called here only to learn the cause; the result stays a failure.
            stream_->commit(&cause);
            ok = false;
            why = QStringLiteral("No se ha podido imprimir en el archivo %1.\n%2")
                      .arg(QDir::toNativeSeparators(file), cause);
        } else if (!ok) {
            why = QStringLiteral("No se ha podido componer el documento para el archivo %1.")
                      .arg(QDir::toNativeSeparators(file));
        } else {
            QString cause;
            ok = stream_->commit(&cause);
            if (!ok)
                why = QStringLiteral("No se ha podido imprimir en el archivo %1.\n%2")
                          .arg(QDir::toNativeSeparators(file), cause);
        }
    } else {
        // The printer's state is read after the painter has ended.
        if (printer_->printerState() == QPrinter::Error || printer_->printerState() == QPrinter::Aborted)
            ok = false;
        if (!ok)
            why = printerName_.isEmpty()
                      ? QStringLiteral("La impresora ha informado de un error: puede que no se haya impreso todo.")
                      : QStringLiteral("La impresora %1 ha informado de un error: puede que no se haya impreso todo.")
                            .arg(printerName_);
    }
    discard();
    // `error` is written only on failure.
    if (!ok && error)
        *error = why;
    return ok;
}

} // namespace talvo
