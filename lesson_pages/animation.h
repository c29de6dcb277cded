// The step-by-step "Representación" figures: a click shows frame 1 of the
// page's figure, every tick of the main window's timer the next frame, until
// the last (or, on the membership-function pages, until the page's own
// pictures come back).
#pragma once

#include "page_area.h"
#include "page_steps.h"

#include <QStringList>
#include <vector>

namespace talvo::lesson_pages {

// One animated figure: the frames of one button on one page.
struct Figure {
    int page;
    Slot button;      // C4 or C5
    Slot target;      // the picture that plays
    const char *stem; // "imagenes\triangular representacion"
    const char *ext;  // ".gif"
    int frames;
    bool blankAfterFirst; // the tick names its frames with a blank after the extension
    // Membership-function pages: the plot plays along with the formula, and
    // both get the page's own pictures back one tick after the last frame.
    Slot target2 = Slot::None;
    const char *ext2 = nullptr;
    const char *own = nullptr;
    const char *own2 = nullptr;
};

const std::vector<Figure> &figures();
// The figure a button plays on a page; nullptr when it plays none there.
const Figure *figureOf(int page, Slot button);
// Frame k of a figure as the program names it (tick: as the timer names it).
QString frameName(const Figure &f, int k, bool tick, bool second = false);
// Every frame name the animation uses.
QStringList animationFrameNames();

// The main window's animation state: the step counter and its timer.
struct Animacion {
    int paso_animacion = 0;
    bool timerEnabled = false;
    int interval = 3000;

    // What a page change does: the timer stops, back to 3000 ms, buttons
    // hidden and enabled.
    void stop(PageArea &area);
    void Command4_Click(PageArea &area, PageHost &host, int pagina);
    void Command5_Click(PageArea &area, PageHost &host, int pagina);
    void Timer1_Timer(PageArea &area, PageHost &host, int pagina);

private:
    void start(PageArea &area, PageHost &host, const Figure &f);
};

} // namespace talvo::lesson_pages
