// The steps a page is built from, written as data: each element of a page is
// one step (load a picture, place its Top, then its Left, show it, set its
// tooltip), and each page is one row of steps run in order. A placement reads
// the other elements as they stand at that moment, so the order matters.
#pragma once

#include "page_area.h"

#include <QString>
#include <vector>

namespace talvo::lesson_pages {

// The elements of the page area a step can name.
enum class Slot { None, T1, T2, T3, T4, I1, I2, I3, I4, I5, C4, C5 };

// How a Top is set ("X" is the step's reference element).
enum class TopRule {
    Keep,
    AtTop,           // Top = ScaleTop
    Below,           // Top = X.Top + X.Height
    Above,           // Top = X.Top - Height
    LevelWith,       // Top = X.Top
    VCentredOn,      // Top = X.Top + (X.Height - Height) / 2
    LowerLeftOf,     // inside the lower-left corner of X: Top = X.Top + X.Height - Height (Left = X.Left)
    TenthBelowTopOf, // Top = X.Top + 0.1 * Height (the cover's second emblem)
    PartOfHeight,    // Top = ScaleHeight * factor
};

// How a Left is set.
enum class LeftRule {
    Keep,
    LeftEdge,           // Left = ScaleLeft
    RightOf,            // Left = X.Left + X.Width
    Centred,            // Left = (ScaleWidth - Width) / 2
    CentredOn,          // Left = X.Left + (X.Width - Width) / 2
    LeftHalf,           // Left = (ScaleWidth / 2 - Width) / 2
    RightHalf,          // Left = ScaleWidth / 2 + (ScaleWidth / 2 - Width) / 2
    OwnWidthPast,       // Left = X.Left + Width
    AlignedWithCentred, // Left = (ScaleWidth - X.Width) / 2, where X would stand centred
    SameLeftAs,         // Left = X.Left
};

struct Step {
    enum class Kind { Element, Pair, Index, HideTitle, HideNavigation };
    Kind kind = Kind::Element;
    Slot slot = Slot::None;
    QString file; // loaded first when not empty
    TopRule top = TopRule::Keep;
    Slot topRef = Slot::None;
    LeftRule left = LeftRule::Keep;
    Slot leftRef = Slot::None;
    bool show = true;
    bool setTooltip = false;
    QString tooltip;
    Slot second = Slot::None; // Pair: the right element
    float factor = 0;
    int first = 0, count = 0; // Index: compone_indice(first, count); HideNavigation: first = button

    Step &atTop()
    {
        top = TopRule::AtTop;
        return *this;
    }
    Step &below(Slot x)
    {
        top = TopRule::Below;
        topRef = x;
        return *this;
    }
    Step &above(Slot x)
    {
        top = TopRule::Above;
        topRef = x;
        return *this;
    }
    Step &levelWith(Slot x)
    {
        top = TopRule::LevelWith;
        topRef = x;
        return *this;
    }
    Step &vCentredOn(Slot x)
    {
        top = TopRule::VCentredOn;
        topRef = x;
        return *this;
    }
    Step &tenthBelowTopOf(Slot x)
    {
        top = TopRule::TenthBelowTopOf;
        topRef = x;
        return *this;
    }
    Step &lowerLeftOf(Slot x)
    {
        top = TopRule::LowerLeftOf;
        topRef = x;
        return sameLeftAs(x);
    }
    Step &sameLeftAs(Slot x)
    {
        left = LeftRule::SameLeftAs;
        leftRef = x;
        return *this;
    }
    Step &atPartOfHeight(float f)
    {
        top = TopRule::PartOfHeight;
        factor = f;
        return *this;
    }
    Step &leftEdge()
    {
        left = LeftRule::LeftEdge;
        return *this;
    }
    Step &rightOf(Slot x)
    {
        left = LeftRule::RightOf;
        leftRef = x;
        return *this;
    }
    Step &centred()
    {
        left = LeftRule::Centred;
        return *this;
    }
    Step &centredOn(Slot x)
    {
        left = LeftRule::CentredOn;
        leftRef = x;
        return *this;
    }
    Step &centredUnder(Slot x) { return below(x).centredOn(x); }
    Step &leftHalf()
    {
        left = LeftRule::LeftHalf;
        return *this;
    }
    Step &rightHalf()
    {
        left = LeftRule::RightHalf;
        return *this;
    }
    Step &ownWidthPast(Slot x)
    {
        left = LeftRule::OwnWidthPast;
        leftRef = x;
        return *this;
    }
    Step &alignedWithCentred(Slot x)
    {
        left = LeftRule::AlignedWithCentred;
        leftRef = x;
        return *this;
    }
    Step &hidden()
    {
        show = false;
        return *this;
    }
    Step &tip(const QString &t)
    {
        setTooltip = true;
        tooltip = t;
        return *this;
    }
};

// An element step: `file` (when given) is loaded into `slot`, then placed.
Step pic(Slot slot, const QString &file = QString());
// A "Representación" button: shown, then placed.
Step button(Slot slot);
// Two elements placed by Top already, set apart with equal gaps (A left).
Step pair(Slot a, Slot b);
// compone_indice(first, count).
Step index(int first, int count);
Step hideTitle();
Step hideNavigation(int button);

// The element a slot names.
Element &element(PageArea &area, Slot slot);

// Runs the steps in order.
void runSteps(PageArea &area, PageHost &host, const std::vector<Step> &steps);

} // namespace talvo::lesson_pages
