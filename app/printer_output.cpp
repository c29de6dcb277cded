/*
 * Sends the program's twip-placed text, pictures and lines to a Qt printer or a PDF file. begin()
 * makes a new printer and painter, scaled so one unit is one twip. The draw calls and newPage() do
 * nothing until then. end(), which begin() and the destructor also run, ends the painter before it
 * drops the printer.
 */
#include "printer_output.h"

#include <QPainter>
#include <QPrinter>

namespace talvo {

namespace {
constexpr double kTwipsPerInch = 1440.0;
} // namespace

PrinterOutput::PrinterOutput(const QString &pdfFile) : pdfFile_(pdfFile) {}

PrinterOutput::~PrinterOutput()
{
    end();
}

bool PrinterOutput::begin(const QString &documentName, int copies, const QString &printerName)
{
    // Ending first drops any document still open, so a second begin() starts afresh.
    end();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(documentName);
    printer_->setCopyCount(copies < 1 ? 1 : copies);
    // A file given at construction wins over one set by setOutputFile(); with neither and no
    // printer name, Qt's default printer is used.
    const QString file = !pdfFile_.isEmpty() ? pdfFile_ : outputFile_;
    if (!file.isEmpty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(file);
    } else if (!printerName.isEmpty()) {
        printer_->setPrinterName(printerName);
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        printer_.reset();
        return false;
    }
    // Everything the program prints is placed in twips.
    const double scale = printer_->resolution() / kTwipsPerInch;
    // At 1200 dpi, for example, one twip is 1200 / 1440 ≈ 0.83 device pixels.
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
    // QPainter places text by its baseline, so adding the ascent makes `top` the top of the text.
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
    // Before begin() there is no printer to ask, so the base class's A4 size is used.
    if (!printer_)
        return PageOutput::pageSizeTwips();
    // For example, a page 9921 pixels wide at 1200 dpi is 9921 × 1440 / 1200 ≈ 11905 twips.
    const double toTwips = kTwipsPerInch / printer_->resolution();
    return QSizeF(printer_->width() * toTwips, printer_->height() * toTwips);
}

void PrinterOutput::newPage()
{
    if (printer_)
        printer_->newPage();
}

void PrinterOutput::end()
{
    if (painter_) {
        // Ending the painter completes the document while its printer still exists.
        painter_->end();
        painter_.reset();
    }
    printer_.reset();
}

} // namespace talvo
