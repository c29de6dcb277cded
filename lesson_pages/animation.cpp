/*
 * Plays the frame-by-frame figures of the lesson pages. figures() lists, per page and button, a
 * file stem, extension, frame count and target, some with a second sequence played alongside and
 * the files left on show at the end; figureOf finds the entry for a page and button. A button
 * click resets paso_animacion to 1, loads frame 1 and enables the timer; each Timer1_Timer tick
 * loads the next frame, and the tick that finishes disables the timer. On pages 61 and 62, which
 * hold two figures, the other button is disabled while one plays, and that state tells the timer
 * which figure runs.
 */
#include "animation.h"

namespace talvo::lesson_pages {

const std::vector<Figure> &figures()
{
    using S = Slot;
    // Pages 61 and 62 each have one entry per button, Command4 and Command5; the others have a
    // single Command4 entry.
    static const std::vector<Figure> list = {
        {19, S::C4, S::I2, "imagenes\\triangular representacion", ".gif", 5, false, S::I1, ".bmp",
         "imagenes\\triangular.gif", "imagenes\\triangular.jpg"},
        {20, S::C4, S::I2, "imagenes\\gamma representacion", ".gif", 3, false, S::I1, ".bmp", "imagenes\\gamma.gif",
         "imagenes\\gamma.jpg"},
        {21, S::C4, S::I2, "imagenes\\funcionS representacion", ".gif", 5, false, S::I1, ".bmp",
         "imagenes\\funcionS.gif", "imagenes\\funcionS.jpg"},
        {22, S::C4, S::I2, "imagenes\\gausiana representacion", ".gif", 2, false, S::I1, ".bmp",
         "imagenes\\gausiana.gif", "imagenes\\gausiana.jpg"},
        {23, S::C4, S::I2, "imagenes\\pseudo representacion", ".gif", 2, false, S::I1, ".bmp", "imagenes\\pseudo.gif",
         "imagenes\\pseudo.jpg"},
        {24, S::C4, S::I2, "imagenes\\trapezoidal representacion", ".gif", 5, false, S::I1, ".bmp",
         "imagenes\\trapezoidal.gif", "imagenes\\trapezoidal.jpg"},
        {46, S::C4, S::I2, "imagenes\\normalizacion representacion", ".bmp", 4, false},
        {47, S::C4, S::I2, "imagenes\\concentracion representacion", ".bmp", 2, false},
        {48, S::C4, S::I2, "imagenes\\dilatacion representacion", ".bmp", 2, false},
        {49, S::C4, S::I2, "imagenes\\intensificacion representacion", ".bmp", 2, false},
        {50, S::C4, S::I2, "imagenes\\difuminacion representacion", ".bmp", 2, true},
        {53, S::C4, S::I1, "imagenes\\minmax representacion", ".bmp", 14, true},
        {61, S::C4, S::I3, "imagenes\\posibilidad", ".bmp", 3, true},
        {61, S::C5, S::I4, "imagenes\\necesidad", ".bmp", 4, true},
        {62, S::C4, S::I3, "imagenes\\compatibilidad", ".bmp", 12, true},
        {62, S::C5, S::I4, "imagenes\\compatibi", ".bmp", 9, true},
        {124, S::C4, S::I1, "imagenes\\ejemplo inferencia", ".bmp", 6, true},
    };
    return list;
}

const Figure *figureOf(int page, Slot button)
{
    // The first match wins; no match gives null, so clicks on pages without a figure do nothing.
    for (const Figure &f : figures())
        if (f.page == page && f.button == button)
            return &f;
    return nullptr;
}

QString frameName(const Figure &f, int k, bool tick, bool second)
{
    QString name = QString::fromUtf8(f.stem) + QString::number(k) + QString::fromUtf8(second ? f.ext2 : f.ext);
    // Names join stem, number and extension with no separator; frames from 2 on, when ticked, gain
    // a trailing blank for the entries that ask for it.
    if (tick && f.blankAfterFirst && k >= 2)
        name += QLatin1Char(' ');
    return name;
}

QStringList animationFrameNames()
{
    QStringList names;
    for (const Figure &f : figures())
        for (int k = 1; k <= f.frames; ++k) {
            // Uses the same tick rule as the timer, k ≥ 2, so the list holds the very names it
            // loads, both sequences where there are two.
            names << frameName(f, k, k >= 2);
            if (f.ext2)
                names << frameName(f, k, k >= 2, true);
        }
    return names;
}

void Animacion::stop(PageArea &area)
{
    // Both buttons are hidden yet left enabled, so a disabled state from a two-figure page does
    // not carry over.
    timerEnabled = false;
    interval = 3000;
    for (Element *b : {&area.Command4, &area.Command5}) {
        b->visible = false;
        b->enabled = true;
    }
}

void Animacion::start(PageArea &area, PageHost &host, const Figure &f)
{
    // The formula first, then the plot.
    loadInto(element(area, f.target), frameName(f, 1, false), host);
    if (f.ext2)
        loadInto(element(area, f.target2), frameName(f, 1, false, true), host);
    // Page 53 runs at 1000 ms; other pages keep the interval as they find it.
    if (f.page == 53)
        interval = 1000;
    timerEnabled = true;
    // On the two-figure pages the other button waits for this figure's end.
    if (f.page == 61 || f.page == 62)
        (f.button == Slot::C4 ? area.Command5 : area.Command4).enabled = false;
}

void Animacion::Command4_Click(PageArea &area, PageHost &host, int pagina)
{
    // Reset before start, so the first tick loads frame 2.
    paso_animacion = 1;
    if (const Figure *f = figureOf(pagina, Slot::C4))
        start(area, host, *f);
}

void Animacion::Command5_Click(PageArea &area, PageHost &host, int pagina)
{
    paso_animacion = 1;
    if (const Figure *f = figureOf(pagina, Slot::C5))
        start(area, host, *f);
}

void Animacion::Timer1_Timer(PageArea &area, PageHost &host, int pagina)
{
    const int k = paso_animacion;
    // On the two-figure pages the enabled first button tells which one plays.
    const Slot playing = area.Command4.enabled ? Slot::C4 : Slot::C5;
    if (const Figure *f = figureOf(pagina, playing)) {
        if (f->ext2) {
            // With 5 frames, ticks 1 to 4 load frames 2 to 5 in both targets, and tick 5 loads the
            // final images and stops.
            if (k < f->frames) {
                loadInto(element(area, f->target), frameName(*f, k + 1, true), host);
                loadInto(element(area, f->target2), frameName(*f, k + 1, true, true), host);
            } else if (k == f->frames) {
                loadInto(element(area, f->target), QString::fromUtf8(f->own), host);
                loadInto(element(area, f->target2), QString::fromUtf8(f->own2), host);
                timerEnabled = false;
            }
        } else if (k >= 1 && k < f->frames) {
            loadInto(element(area, f->target), frameName(*f, k + 1, true), host);
            if (k + 1 == f->frames) {
                timerEnabled = false;
                if (pagina == 61 || pagina == 62)
                    (playing == Slot::C4 ? area.Command5 : area.Command4).enabled = true;
            }
        }
    }
    // The step advances on every tick, even one that loads nothing.
    paso_animacion = k + 1;
}

} // namespace talvo::lesson_pages
