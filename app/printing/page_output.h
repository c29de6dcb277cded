// The printer as the program uses it: a scale in twips, text and pictures
// placed on a page, new page and end of document. Qt's printer behind it is
// in printer_output.h.
#pragma once

#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

namespace talvo {

class PageOutput {
public:
    virtual ~PageOutput() = default;
    // `printerName` as the print dialog reported it; empty for the default
    // printer. False when the document cannot be started, with the reason
    // for the user in `error` where the output knows it (a file that cannot
    // be made in its folder), else left empty.
    virtual bool begin(const QString &documentName, int copies, const QString &printerName = QString(),
                       QString *error = nullptr) = 0;
    // The PDF file the next begin() writes instead of a printer (the print
    // dialog's print-to-file choice); empty: the printer.
    virtual void setOutputFile(const QString &file) { (void)file; }
    // Positions and sizes in twips from the page's top-left corner.
    virtual void drawText(double left, double top, const QString &text, const QFont &font) = 0;
    virtual void drawPicture(double left, double top, double width, double height, const QImage &picture) = 0;
    // A thin line from (x1, y1) to (x2, y2), in twips.
    virtual void drawLine(double x1, double y1, double x2, double y2) { (void)x1, (void)y1, (void)x2, (void)y2; }
    // The printable area of a page in twips (A4 when the output does not know better).
    virtual QSizeF pageSizeTwips() const { return QSizeF(11906, 16838); }
    virtual void newPage() = 0;
    // True once something of the document could not be printed or stored
    // (a full disk, a printer in error): printing more is useless, and
    // end() says why.
    virtual bool failed() const { return false; }
    // Drops the document begun: nothing is sent to a printer, and a file
    // keeps what it held before (a new file is not made).
    virtual void abort() {}
    // Ends the document and sends it. False when anything of it was not
    // printed or stored, with the reason for the user in `error`.
    virtual bool end(QString *error = nullptr) = 0;
};

// The page output in use; the program installs a printer at start, tests a
// recorder. Printing before any is installed stops the program.
PageOutput &pageOutput();
void setPageOutput(std::shared_ptr<PageOutput> p);

} // namespace talvo
