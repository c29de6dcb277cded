// Qt's printer behind the page-output interface.
#pragma once

#include "page_output.h"

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace talvo {

class StreamedReplacement;

// Qt's printer (the system printer), or a PDF file when `pdfFile` is given or
// the print dialog names one. A PDF goes to a temporary file in the target's
// folder page by page as it is printed, so memory stays flat however many
// pages and copies there are; end() renames it over the target only when it
// is whole. A failure or abort() leaves no partial file, and an old file of
// that name as it was.
class PrinterOutput final : public PageOutput {
public:
    // Makes the printer a document is sent to: the system's by default; a
    // test may give one with engines of its own.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;

    explicit PrinterOutput(const QString &pdfFile = QString(), PrinterFactory printers = {});
    ~PrinterOutput() override;
    bool begin(const QString &documentName, int copies, const QString &printerName = QString(),
               QString *error = nullptr) override;
    void setOutputFile(const QString &file) override { outputFile_ = file; }
    void drawText(double left, double top, const QString &text, const QFont &font) override;
    void drawPicture(double left, double top, double width, double height, const QImage &picture) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    QSizeF pageSizeTwips() const override;
    void newPage() override;
    bool failed() const override;
    void abort() override;
    bool end(QString *error = nullptr) override;

private:
    void discard();

    QString pdfFile_;
    QString outputFile_;
    PrinterFactory printers_;
    QString file_;        // the PDF being made; empty: a printer
    QString printerName_; // the printer being used, for messages
    bool failed_ = false; // a step of the device failed before end()
    std::unique_ptr<StreamedReplacement> stream_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPagedPaintDevice> pdf_;
    QPagedPaintDevice *device_ = nullptr; // printer_ or pdf_
    std::unique_ptr<QPainter> painter_;
};

} // namespace talvo
