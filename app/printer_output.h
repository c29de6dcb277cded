// Qt's printer behind the page-output interface.
#pragma once

#include "page_output.h"

#include <memory>

class QPrinter;
class QPainter;

namespace talvo {

// Qt's printer (the system printer, or a PDF file when `pdfFile` is given).
class PrinterOutput final : public PageOutput {
public:
    explicit PrinterOutput(const QString &pdfFile = QString());
    ~PrinterOutput() override;
    bool begin(const QString &documentName, int copies, const QString &printerName = QString()) override;
    void setOutputFile(const QString &file) override { outputFile_ = file; }
    void drawText(double left, double top, const QString &text, const QFont &font) override;
    void drawPicture(double left, double top, double width, double height, const QImage &picture) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    QSizeF pageSizeTwips() const override;
    void newPage() override;
    void end() override;

private:
    QString pdfFile_;
    QString outputFile_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

} // namespace talvo
