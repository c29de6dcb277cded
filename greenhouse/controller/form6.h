// The help window of the greenhouse simulation: seven pages of text and
// pictures; page 2 has five sub-pages, pages 3 to 7 alternate two pictures
// every five seconds.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTimer;

namespace talvo::greenhouse {

// A box that shows a picture at its own size from its top left corner,
// clipped to the box.
class PictureView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPicture(const QImage &image);
    const QImage &picture() const { return image_; }
    // The file last loaded into the box ("" when none).
    QString loadedName;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage image_;
};

// The help window's controls, named as designed. The window holds them;
// everything outside it reads them through Form6::controls(), which hands
// out the controls but never lets a pointer be reseated.
struct Form6Controls {
    QFrame *Frame9 = nullptr;
    QTabBar *TabStrip2 = nullptr;
    std::array<QFrame *, 8> frame10{}; // 1 to 7
    PictureView *Picture11 = nullptr;
    QTabBar *TabStrip3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label10 = nullptr;
    PictureView *Picture12 = nullptr, *Picture13 = nullptr, *Picture14 = nullptr, *Picture15 = nullptr,
                *Picture16 = nullptr;
    std::array<QLabel *, 5> Label9{};
    std::array<QLabel *, 6> Label11{};
    std::array<QLabel *, 4> Label12{};
    std::array<QLabel *, 4> Label13{};
    std::array<QLabel *, 3> Label14{};
    QLabel *Label15 = nullptr;
    QPushButton *Command4 = nullptr;
    QTimer *Timer1 = nullptr;

    // The slideshow box of page k (3 to 7); null for any other page.
    PictureView *slideBox(int k) const;
};

// The top left corner of a window of frame size `size` centred over the
// frame `owner`, moved back inside `screen` (the screen's available area)
// as far as it fits there: its title bar is never lost past an edge.
QPoint centredOver(const QRect &owner, const QSize &size, const QRect &screen);

class Form6 : public QWidget, private Form6Controls {
    Q_OBJECT
public:
    explicit Form6(QWidget *parent = nullptr);
    ~Form6() override;

    // Handlers.
    void TabStrip2_Click();
    void TabStrip3_Click();
    void Timer1_Timer();
    void Command4_Click();

    // The picture file of picture n (1 to 15).
    static QString pictureName(int n);
    // The help text of sub-page j (1 to 5) of page 2.
    static QString subPageText(int j);

    // Centres the window over `owner`'s frame within its screen; with no
    // owner, on the primary screen. The owner is the window the help goes
    // back to when it closes.
    void standOver(QWidget *owner);

    // 0 while the shown page's first picture is on display, -1 for its second.
    std::int16_t presentationPhase() const { return fase_presentacion; }

    // The window's controls, to read (see Form6Controls).
    const Form6Controls &controls() const { return *this; }

protected:
    // The close box leaves as Salir does.
    void closeEvent(QCloseEvent *event) override;

private:
    // Back to the window that opened the help, where the focus is as the
    // user left it, when it still shows.
    void vuelveAlDueno();
    void loadInto(PictureView *box, int n);
    // The label of member `index` of page `page`'s text array.
    QLabel *&textSlot(int page, int index);

    std::int16_t fase_presentacion = 0;
    QPointer<QWidget> dueno_;
};

} // namespace talvo::greenhouse
