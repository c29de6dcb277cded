// A group box whose repaint under a changing box inside it costs little.
// The style lays the caption out again at every paint, to find where the
// frame and the caption go, and draws the caption even where the dirty area
// leaves nothing of it; the boxes inside the result frames change several
// times a second. This group box keeps the style's rectangles while nothing
// they depend on changes and leaves the caption alone when the dirty area
// does not reach it. What it shows is the plain group box's picture.
#pragma once

#include <QGroupBox>

namespace talvo::traffic {

class MarcoGrupo : public QGroupBox {
public:
    MarcoGrupo(const QString &titulo, QWidget *padre);
    ~MarcoGrupo() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    class Estilo;
    Estilo *estilo_;
};

} // namespace talvo::traffic
