/*
 * Turns a page number into a built page area. buildPage asks chapterOf for the chapter, whose
 * bounds come from kFirst and kLast, and calls that chapter's builder. Each builder runs the
 * page's row of steps, taken from the cover table for pages 0 to 7 and from chapterTables for the
 * rest. Chapters 2 to 7 first place text picture 1 at the top; chapter 1 loads it hidden and
 * leaves placing it to its rows.
 */
#include "page_builders.h"

#include "animation.h"
#include "chapter_tables.h"

#include <map>

namespace talvo::lesson_pages {

namespace {
// Indexed by chapter 1 to 7; element 0 is unused. Each chapter starts one page after the previous
// one ends (13 then 14, 33 then 34), and chapterOf needs kFirst ascending.
constexpr int kFirst[] = {0, 8, 14, 34, 64, 79, 86, 138};
constexpr int kLast[] = {0, 13, 33, 63, 78, 85, 137, 150};

using S = Slot;
constexpr S T1 = S::T1, T2 = S::T2;
constexpr S I1 = S::I1, I2 = S::I2, I3 = S::I3;

using Rows = std::map<int, std::vector<Step>>;

// Cover and contents pages: the cover shows its two text pictures and the
// makers' emblems; a contents page shows its chapter's index alone.
const Rows &portadaRows()
{
    // Page 0 also hides the title and navigation button 1. Pages 1 to 7 repeat the index step of
    // their chapter's first page; for example, pages 2 and 14 both run index(14, 19).
    static const Rows rows = {
        {0,
         {hideTitle(), pic(T1, QStringLiteral("textos\\0_1.gif")).atTop().centred(), hideNavigation(1),
          pic(T2, QStringLiteral("textos\\0_2.wmf")).below(T1).centred(),
          pic(I1, QString::fromUtf8(kEmblema1))
              .above(T2)
              .rightOf(T1)
              .tip(QStringLiteral("TALVO: curso de conjuntos difusos y control difuso")),
          pic(I2, QString::fromUtf8(kEmblema2))
              .tenthBelowTopOf(T1)
              .centredOn(T1)
              .tip(QStringLiteral("Conjuntos difusos: grados de pertenencia entre 0 y 1")),
          pic(I3, QString::fromUtf8(kEmblema3))
              .above(T2)
              .alignedWithCentred(T2)
              .tip(QStringLiteral("Control difuso: reglas SI-ENTONCES sobre variables lingüísticas"))}},
        {1, {index(8, 5)}},
        {2, {index(14, 19)}},
        {3, {index(34, 29)}},
        {4, {index(64, 14)}},
        {5, {index(79, 6)}},
        {6, {index(86, 51)}},
        {7, {index(138, 12)}},
    };
    return rows;
}

const Rows &chapterRows()
{
    return chapterTables();
}

const std::vector<Step> *rowOf(const Rows &rows, int page)
{
    const auto it = rows.find(page);
    // nullptr for a page with no row, which runRow turns into doing nothing.
    return it == rows.end() ? nullptr : &it->second;
}

void runRow(PageArea &area, PageHost &host, int page)
{
    if (const std::vector<Step> *row = pageRow(page))
        runSteps(area, host, *row);
}

// The prologue of chapters 2 to 7: the first text picture at the top, shown.
void prologue(PageArea &area, PageHost &host, int pagina)
{
    // Runs as its own one-step list before the row, so the row's steps can place pictures below
    // T1.
    runSteps(area, host, {pic(T1, textPicture(pagina, 1)).atTop()});
}

void chapterBuilder(int chapter, PageArea &area, PageHost &host, int pagina)
{
    prologue(area, host, pagina);
    // A page outside the chapter's range gets only the prologue. Through buildPage this happens
    // only to pages above 150, which chapterOf puts in chapter 7.
    if (pagina >= kFirst[chapter] && pagina <= kLast[chapter])
        runRow(area, host, pagina);
}

} // namespace

const char *const kEmblema1 = "imagenes\\emblema1.jpg";
const char *const kEmblema2 = "imagenes\\emblema2.jpg";
const char *const kEmblema3 = "imagenes\\emblema3.jpg";
const char *const kRetrato = "imagenes\\zadeh.jpg";
const char *const kRetratoTooltip = "Lotfi A. Zadeh, creador de la teoría de los conjuntos difusos (1965)";

QString textPicture(int page, int k)
{
    // %1 takes the page and %2 the index, so textPicture(42, 2) gives textos\42_2.gif.
    return QStringLiteral("textos\\%1_%2.gif").arg(page).arg(k);
}

QStringList animationFrames()
{
    return animationFrameNames();
}

const std::vector<Step> *pageRow(int page)
{
    // Negative pages fall through to chapterTables, which has no such key, so they get nullptr.
    if (page >= 0 && page <= 7)
        return rowOf(portadaRows(), page);
    return rowOf(chapterRows(), page);
}

void carga_portada(PageArea &area, PageHost &host, int pagina)
{
    if (pagina >= 0 && pagina <= 7)
        runRow(area, host, pagina);
}

// Chapter 1 loads its first text picture on every page but places and shows
// it in each page's own row.
void carga_tema1(PageArea &area, PageHost &host, int pagina)
{
    runSteps(area, host, {pic(T1, textPicture(pagina, 1)).hidden()});
    if (pagina >= kFirst[1] && pagina <= kLast[1])
        runRow(area, host, pagina);
}

void carga_tema2(PageArea &area, PageHost &host, int pagina)
{
    chapterBuilder(2, area, host, pagina);
}
void carga_tema3(PageArea &area, PageHost &host, int pagina)
{
    chapterBuilder(3, area, host, pagina);
}
void carga_tema4(PageArea &area, PageHost &host, int pagina)
{
    chapterBuilder(4, area, host, pagina);
}
void carga_tema5(PageArea &area, PageHost &host, int pagina)
{
    chapterBuilder(5, area, host, pagina);
}
void carga_tema6(PageArea &area, PageHost &host, int pagina)
{
    chapterBuilder(6, area, host, pagina);
}
void carga_tema7(PageArea &area, PageHost &host, int pagina)
{
    chapterBuilder(7, area, host, pagina);
}

void buildPage(PageArea &area, PageHost &host, int pagina)
{
    using Builder = void (*)(PageArea &, PageHost &, int);
    static constexpr Builder kBuilders[] = {carga_portada, carga_tema1, carga_tema2, carga_tema3,
                                            carga_tema4,   carga_tema5, carga_tema6, carga_tema7};
    // chapterOf returns 0 to 7 for any int, so the index always falls inside kBuilders.
    kBuilders[chapterOf(pagina)](area, host, pagina);
}

int chapterOf(int pagina)
{
    // Scans down from chapter 7 and returns the first chapter whose start is not past the page.
    // Page 40 fails 138, 86, 79 and 64, then passes 34 and gives 3; pages below 8 give 0, the
    // cover.
    for (int c = 7; c >= 1; --c)
        if (pagina >= kFirst[c])
            return c;
    return 0;
}

int firstPageOf(int chapter)
{
    // Out-of-range chapters, including 0, give 0.
    return (chapter >= 1 && chapter <= 7) ? kFirst[chapter] : 0;
}

int lastPageOf(int chapter)
{
    return (chapter >= 1 && chapter <= 7) ? kLast[chapter] : 0;
}

} // namespace talvo::lesson_pages
