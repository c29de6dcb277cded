// The two PDF documents installed in the program's folder: the user manual
// (from data/manual/) and the glossary document (from the glossary itself).
#pragma once

#include "course_sources.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace talvo::tools {

// Lays out `html` on A4 pages and writes the PDF `file`; relative image
// sources are found in `baseFolder`.
bool writeHtmlPdf(const QString &html, const QString &title, const QString &file, QString *error,
                  const QString &baseFolder = QString());

// Saves the first `pages` pages of `html`, laid out as in the PDF, as PNG
// files `prefix`-1.png ... (for looking at a document without a PDF viewer).
void previewPages(const QString &html, const QString &baseFolder, const QString &prefix, int pages);

// The manual from `manualFolder`/manual.html (images beside it are found
// through relative <img> sources).
bool writeManualPdf(const QString &manualFolder, const QString &file, QString *error);

// The HTML of the glossary document: every term in alphabetical order with its
// definition and the pages (number and title) that offer it.
QString glossaryHtml(const QList<GlossaryTerm> &terms, const QStringList &titles);
bool writeGlossaryPdf(const QList<GlossaryTerm> &terms, const QStringList &titles, const QString &file, QString *error);

} // namespace talvo::tools
