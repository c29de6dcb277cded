/*
 * Turns HTML into PDF files: a QTextDocument with 11 pt Arial is printed to a QPdfWriter set to
 * A4, 20 mm margins and 300 dpi. The same layout can be painted page by page into PNG previews.
 * The manual comes from manual.html, with its folder as the base for images; the glossary is HTML
 * built here from terms sorted by Spanish collation and grouped under their first letter.
 */
#include "pdf_documents.h"

#include <QCollator>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace talvo::tools {

bool writeHtmlPdf(const QString &html, const QString &title, const QString &file, QString *error,
                  const QString &baseFolder)
{
    QPdfWriter writer(file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("TALVO"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setResolution(300);
    QTextDocument doc;
    // The trailing slash makes the folder itself the base, so relative img sources resolve inside
    // it.
    if (!baseFolder.isEmpty())
        doc.setBaseUrl(QUrl::fromLocalFile(baseFolder + QLatin1Char('/')));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    doc.print(&writer);
    // print reports nothing, so an empty or absent file is the only failure sign checked.
    if (QFile(file).size() == 0) {
        if (error)
            *error = QStringLiteral("%1: the PDF was not written").arg(file);
        return false;
    }
    return true;
}

void previewPages(const QString &html, const QString &baseFolder, const QString &prefix, int pages)
{
    // A4 at 96 dpi less 20 mm margins.
    const QSizeF page(794 - 2 * 76, 1123 - 2 * 76);
    QTextDocument doc;
    if (!baseFolder.isEmpty())
        doc.setBaseUrl(QUrl::fromLocalFile(baseFolder + QLatin1Char('/')));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    doc.setPageSize(page);
    // Never more images than the layout has pages; pages ≤ 0 writes none.
    for (int i = 0; i < qMin(pages, doc.pageCount()); ++i) {
        QImage image(page.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // Shifting up by i page heights and drawing only that band paints page i alone at the
        // image's top.
        p.translate(0, -i * page.height());
        doc.drawContents(&p, QRectF(0, i * page.height(), page.width(), page.height()));
        p.end();
        image.save(QStringLiteral("%1-%2.png").arg(prefix).arg(i + 1));
    }
}

bool writeManualPdf(const QString &manualFolder, const QString &file, QString *error)
{
    const QString source = manualFolder + QStringLiteral("/manual.html");
    bool exists = false;
    // readSource sets exists; a missing source stops before any PDF is written.
    const QString html = readSource(source, &exists);
    if (!exists) {
        if (error)
            *error = QStringLiteral("%1: missing").arg(source);
        return false;
    }
    return writeHtmlPdf(html, QStringLiteral("TALVO — Manual de usuario"), file, error, manualFolder);
}

QString glossaryHtml(const QList<GlossaryTerm> &terms, const QStringList &titles)
{
    QList<GlossaryTerm> sorted = terms;
    QCollator collator(QLocale(QLocale::Spanish, QLocale::Spain));
    // Orders terms by QCollator rules for Spanish (Spain) rather than by code point.
    std::sort(sorted.begin(), sorted.end(),
              [&](const GlossaryTerm &a, const GlossaryTerm &b) { return collator.compare(a.term, b.term) < 0; });
    QString html = QStringLiteral("<html><body><h1 align=\"center\">TALVO</h1>"
                                  "<h2 align=\"center\">Glosario de conjuntos difusos y control difuso</h2>");
    if (sorted.isEmpty())
        html += QStringLiteral("<p>El glosario todavía no tiene términos.</p>");
    // A null QChar differs from every first letter, so the first term always opens a heading;
    // letters are compared exactly, so a and A, or Á and A, head separate groups.
    QChar letter;
    for (const auto &t : sorted) {
        const QChar first = t.term.at(0);
        if (first != letter) {
            letter = first;
            html += QStringLiteral("<h3>%1</h3>").arg(QString(letter).toHtmlEscaped());
        }
        // Term, definition and titles are escaped, so any markup in them shows as text.
        html += QStringLiteral("<p><b>%1</b><br/>%2").arg(t.term.toHtmlEscaped(), t.definition.toHtmlEscaped());
        if (!t.pages.isEmpty()) {
            QList<int> pages = t.pages;
            std::sort(pages.begin(), pages.end());
            QStringList where;
            for (int p : pages) {
                // When titleText gives nothing, only the number is listed: pages {12, 3}, where
                // titleText gives Conjuntos for page 3 alone, read "Páginas: 3 (Conjuntos), 12".
                const QString title = titleText(titles.value(p));
                where << (title.isEmpty() ? QString::number(p)
                                          : QStringLiteral("%1 (%2)").arg(p).arg(title.toHtmlEscaped()));
            }
            html += QStringLiteral("<br/><i>%1: %2</i>")
                        .arg(pages.size() == 1 ? QStringLiteral("Página") : QStringLiteral("Páginas"),
                             where.join(QStringLiteral(", ")));
        }
        html += QStringLiteral("</p>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

bool writeGlossaryPdf(const QList<GlossaryTerm> &terms, const QStringList &titles, const QString &file, QString *error)
{
    // No base folder: the glossary HTML contains no images.
    return writeHtmlPdf(glossaryHtml(terms, titles), QStringLiteral("TALVO — Glosario"), file, error);
}

} // namespace talvo::tools
