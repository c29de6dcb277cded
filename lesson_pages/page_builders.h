// The builders of the 151 lesson pages. Each page is one row of steps (see
// page_steps.h); a builder per range of pages runs its prologue and then the
// page's row. The cover and the seven contents pages share carga_portada.
#pragma once

#include "page_area.h"
#include "page_steps.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace talvo::lesson_pages {

// "textos\<page>_<k>.gif": the k-th text picture of a page.
QString textPicture(int page, int k);

// The cover's emblems and their captions.
extern const char *const kEmblema1;
extern const char *const kEmblema2;
extern const char *const kEmblema3;

// The page's own row of steps (after the builder's prologue); nullptr for a
// page without a row.
const std::vector<Step> *pageRow(int page);

void carga_portada(PageArea &area, PageHost &host, int pagina);
void carga_tema1(PageArea &area, PageHost &host, int pagina);
void carga_tema2(PageArea &area, PageHost &host, int pagina);
void carga_tema3(PageArea &area, PageHost &host, int pagina);
void carga_tema4(PageArea &area, PageHost &host, int pagina);
void carga_tema5(PageArea &area, PageHost &host, int pagina);
void carga_tema6(PageArea &area, PageHost &host, int pagina);
void carga_tema7(PageArea &area, PageHost &host, int pagina);

// Every frame file the representation animation names.
QStringList animationFrames();

// Runs the one builder whose range holds `pagina` (0 to 150).
void buildPage(PageArea &area, PageHost &host, int pagina);

// The chapter (1 to 7) a page belongs to; 0 for the cover and contents pages.
int chapterOf(int pagina);
// First and last page of chapter 1..7.
int firstPageOf(int chapter);
int lastPageOf(int chapter);

} // namespace talvo::lesson_pages
