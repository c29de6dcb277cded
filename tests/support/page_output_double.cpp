/*
 * Records every page-output call as an Item appended in call order to items, so a printing test
 * can check text positions, font sizes, lines, pictures and page breaks. begin() notes the
 * document, copies and printer, and can be made to refuse through beginResult and beginError;
 * end() always succeeds. pages() derives the page count from the recorded items.
 */
#include "page_output_double.h"

namespace talvo::test {

std::shared_ptr<RecordingPageOutput> RecordingPageOutput::install()
{
    auto p = std::make_shared<RecordingPageOutput>();
    // The test keeps the returned pointer to read items after printing.
    setPageOutput(p);
    return p;
}

bool RecordingPageOutput::begin(const QString &documentName, int copies, const QString &printer, QString *error)
{
    printerName = printer;
    Item i;
    i.kind = QStringLiteral("begin");
    i.text = documentName;
    i.copies = copies;
    items.append(i);
    // The reason is written only when begin refuses and the caller passed somewhere to put it.
    if (!beginResult && error)
        *error = beginError;
    return beginResult;
}

void RecordingPageOutput::drawText(double left, double top, const QString &text, const QFont &font)
{
    Item i;
    i.kind = QStringLiteral("text");
    i.left = left;
    i.top = top;
    i.text = text;
    i.fontSize = font.pointSizeF();
    items.append(i);
}

void RecordingPageOutput::drawLine(double x1, double y1, double x2, double y2)
{
    Item i;
    i.kind = QStringLiteral("line");
    i.left = x1;
    i.top = y1;
    i.x2 = x2;
    i.y2 = y2;
    items.append(i);
}

void RecordingPageOutput::drawPicture(double left, double top, double width, double height, const QImage &)
{
    // Aggregate order is kind, left, top, width, height, text, copies; the picture's pixels are
    // not kept.
    items.append({QStringLiteral("picture"), left, top, width, height, QString(), 0});
}

void RecordingPageOutput::newPage()
{
    items.append({QStringLiteral("newPage"), 0, 0, 0, 0, QString(), 0});
}

bool RecordingPageOutput::end(QString *)
{
    items.append({QStringLiteral("end"), 0, 0, 0, 0, QString(), 0});
    return true;
}

void RecordingPageOutput::abort()
{
    items.append({QStringLiteral("abort"), 0, 0, 0, 0, QString(), 0});
}

int RecordingPageOutput::pages() const
{
    int n = 0;
    // Each begin and each newPage opens a page: begin, text, newPage, text, end gives 2.
    for (const Item &i : items) {
        if (i.kind == QLatin1String("begin") || i.kind == QLatin1String("newPage"))
            ++n;
    }
    return n;
}

} // namespace talvo::test
