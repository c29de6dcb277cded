/*
 * Turns rows of Step values into changes on a PageArea. The small factories build steps, element()
 * maps a Slot to the area's field, and runSteps walks a row in order and dispatches on each step's
 * kind. An element step loads its picture first and then computes Top and Left from the area as it
 * stands, so the rules read the size just loaded and the places earlier steps set. Pair steps lay
 * two elements out side by side, and index and hide steps are handed to the host.
 */
#include "page_steps.h"

namespace talvo::lesson_pages {

Step pic(Slot slot, const QString &file)
{
    Step s;
    s.slot = slot;
    s.file = file;
    return s;
}

Step button(Slot slot)
{
    // No file is given, so running the step only places and shows the button; it keeps whatever
    // picture it already holds.
    return pic(slot);
}

Step pair(Slot a, Slot b)
{
    Step s;
    s.kind = Step::Kind::Pair;
    s.slot = a;
    s.second = b;
    return s;
}

Step index(int first, int count)
{
    Step s;
    s.kind = Step::Kind::Index;
    s.first = first;
    s.count = count;
    return s;
}

Step hideTitle()
{
    Step s;
    s.kind = Step::Kind::HideTitle;
    return s;
}

Step hideNavigation(int button)
{
    Step s;
    s.kind = Step::Kind::HideNavigation;
    s.first = button;
    return s;
}

Element &element(PageArea &area, Slot slot)
{
    switch (slot) {
    case Slot::T1: return area.texto1[1];
    case Slot::T2: return area.texto1[2];
    case Slot::T3: return area.texto1[3];
    case Slot::T4: return area.texto1[4];
    case Slot::I1: return area.Imagen[1];
    case Slot::I2: return area.Imagen[2];
    case Slot::I3: return area.Imagen[3];
    case Slot::I4: return area.Imagen[4];
    case Slot::I5: return area.Imagen[5];
    case Slot::C4: return area.Command4;
    case Slot::C5: return area.Command5;
    case Slot::None: break;
    }
    // Index 0 of the arrays is never used by a page; it stands in for "none".
    return area.Imagen[0];
}

namespace {

float topFor(PageArea &area, const Step &s, const Element &e)
{
    // The reference is looked up even for rules that ignore it; a topRef of None yields Imagen[0],
    // which only rules naming a reference read.
    const Element &x = element(area, s.topRef);
    switch (s.top) {
    case TopRule::AtTop: return area.scaleTop;
    case TopRule::Below: return x.top + x.height;
    case TopRule::Above: return x.top - e.height;
    case TopRule::LevelWith: return x.top;
    case TopRule::VCentredOn: return x.top + (x.height - e.height) / 2;
    case TopRule::LowerLeftOf: return x.top + x.height - e.height;
    // This uses the element's own height, not X's: with X.top 100 and e.height 50, Top is 105.
    case TopRule::TenthBelowTopOf: return x.top + 0.1f * e.height;
    case TopRule::PartOfHeight: return area.scaleHeight * s.factor;
    case TopRule::Keep: break;
    }
    return e.top;
}

float leftFor(PageArea &area, const Step &s, const Element &e)
{
    const Element &x = element(area, s.leftRef);
    const float sw = area.scaleWidth;
    switch (s.left) {
    case LeftRule::LeftEdge: return area.scaleLeft;
    case LeftRule::RightOf: return x.left + x.width;
    // Centred ignores scaleLeft: with scaleWidth 800 and e.width 200, Left is 300.
    case LeftRule::Centred: return (sw - e.width) / 2;
    case LeftRule::CentredOn: return x.left + (x.width - e.width) / 2;
    case LeftRule::LeftHalf: return (sw / 2 - e.width) / 2;
    case LeftRule::RightHalf: return sw / 2 + (sw / 2 - e.width) / 2;
    // This adds the element's own width to X's left, not X's width.
    case LeftRule::OwnWidthPast: return x.left + e.width;
    case LeftRule::AlignedWithCentred: return (sw - x.width) / 2;
    case LeftRule::SameLeftAs: return x.left;
    case LeftRule::Keep: break;
    }
    return e.left;
}

void runElement(PageArea &area, PageHost &host, const Step &s)
{
    Element &e = element(area, s.slot);
    // The load comes before both placements, so the Top and Left rules read the new picture's
    // height and width.
    if (!s.file.isEmpty())
        loadInto(e, s.file, host);
    e.top = topFor(area, s, e);
    e.left = leftFor(area, s, e);
    if (s.show)
        e.visible = true;
    if (s.setTooltip)
        e.tooltip = s.tooltip;
}

void runPair(PageArea &area, const Step &s)
{
    Element &a = element(area, s.slot);
    Element &b = element(area, s.second);
    // Tops are left as they are. With scaleWidth 900 and widths 300 and 200, the gap is 133.3,
    // a.left is 133.3 and b.left is 566.7, leaving 133.3 on the right; the gap is kept in
    // separacion.
    const float gap = (area.scaleWidth - a.width - b.width) / 3;
    area.separacion = gap;
    a.left = gap;
    b.left = gap + a.left + a.width;
}

} // namespace

void runSteps(PageArea &area, PageHost &host, const std::vector<Step> &steps)
{
    // Steps run strictly in row order, and a later step reads the positions earlier ones have just
    // set.
    for (const Step &s : steps) {
        switch (s.kind) {
        case Step::Kind::Element: runElement(area, host, s); break;
        case Step::Kind::Pair: runPair(area, s); break;
        case Step::Kind::Index: host.compone_indice(s.first, s.count); break;
        case Step::Kind::HideTitle: host.hideTitle(); break;
        case Step::Kind::HideNavigation: host.hideNavigationButton(s.first); break;
        }
    }
}

} // namespace talvo::lesson_pages
