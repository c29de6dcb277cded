// A page output that records what is printed, for printing tests.
#pragma once

#include "app/printing/page_output.h"

#include <QList>
#include <QString>
#include <memory>

namespace talvo::test {

class RecordingPageOutput : public PageOutput {
public:
    static std::shared_ptr<RecordingPageOutput> install();
    struct Item {
        QString kind; // "begin", "text", "picture", "line", "newPage", "end", "abort"
        double left = 0, top = 0, width = 0, height = 0; // a line: from left, top
        QString text;
        int copies = 0;
        double fontSize = 0;   // text: the font's point size
        double x2 = 0, y2 = 0; // line: where it ends
    };
    bool begin(const QString &documentName, int copies, const QString &printerName = QString(),
               QString *error = nullptr) override;
    void drawText(double left, double top, const QString &text, const QFont &font) override;
    void drawPicture(double left, double top, double width, double height, const QImage &picture) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    QSizeF pageSizeTwips() const override { return pageSize; }
    void newPage() override;
    bool end(QString *error = nullptr) override;
    void abort() override;
    QList<Item> items;
    bool beginResult = true;       // false: begin() refuses, as a printer that cannot start
    QString beginError;            // the reason a refused begin() gives
    QSizeF pageSize{11520, 15840}; // the printable area reported, twips
    QString printerName;           // the printer the last begin() asked for
    int pages() const;             // pages begun, counting the first
};

} // namespace talvo::test
