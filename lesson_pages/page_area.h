// The page area of the main window as a model in twips: the text pictures,
// illustrations, "Representación" buttons and index lines of the page shown,
// with their pictures, positions, sizes, visibility and tooltips. The page
// builders fill it; the main window draws it.
#pragma once

#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>

namespace talvo::lesson_pages {

// An image control or a button of the page area. Image controls take the
// natural size of the picture loaded into them.
struct Element {
    QString picture; // the name the picture was loaded by ("" = none yet)
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    bool enabled = true;
    QString tooltip;
};

// One line of the clickable index: an auto-sized label.
struct IndexLine {
    QString caption = QStringLiteral("indice");
    float left = 0, top = 0;
    float width = 0, height = 0; // as auto-sized for caption, font size and weight
    int fontSize = 12;
    bool bold = false;
    bool visible = false;
};

struct PageArea {
    // The designed sheet the page area is laid over (twips).
    static constexpr float kLeft = 840, kTop = 600, kWidth = 10575, kHeight = 6855;
    static constexpr float kButtonWidth = 2055, kButtonHeight = 375;
    static constexpr int kIndexLines = 53;

    // The area's own scale: twips with the origin at its top-left corner.
    float scaleLeft = 0, scaleTop = 0, scaleWidth = kWidth, scaleHeight = kHeight;

    std::array<Element, 9> texto1{}; // text pictures; the builders use 1..4
    std::array<Element, 6> Imagen{}; // illustrations; the builders use 1..5
    Element Command4, Command5;      // the "Representación" buttons
    std::array<IndexLine, kIndexLines> indice{};

    // Layout scratch shared by the index layout and the builders.
    double separacion = kWidth / 60.0f;
    std::int16_t pos_x = 0, pos_y = 0;

    PageArea();
};

// What the builders need from the window that shows the page.
class PageHost {
public:
    virtual ~PageHost() = default;
    // Opens the picture `name` (as the program writes it) and gives its natural
    // size in twips; false when it cannot be shown (the host tells the user).
    virtual bool openPicture(const QString &name, QSizeF *sizeTwips) = 0;
    // Lays out the index of pages inicio .. inicio + cantidad.
    virtual void compone_indice(int inicio, int cantidad) = 0;
    // The page title above the sheet (hidden on the cover).
    virtual void hideTitle() = 0;
    // The navigation buttons: 1 "Página Anterior", 2 "Página Siguiente".
    virtual void hideNavigationButton(int index) = 0;
};

// What every page starts from before its builder runs: no text picture or
// illustration shown, the text pictures back at the area's left edge, and
// no illustration tooltip left from the page before.
void clearPictures(PageArea &area);

// Loads `name` into `e`: it takes the picture's natural size. A picture that
// cannot be opened leaves the element empty (0 x 0) so the page still builds.
void loadInto(Element &e, const QString &name, PageHost &host);

} // namespace talvo::lesson_pages
