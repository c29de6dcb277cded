// Small controls several windows need and Qt lacks.
#pragma once

#include <QFont>
#include <QPushButton>
#include <functional>

namespace talvo {

// The free fonts that stand in for the designed ones run wider and taller: a
// caption that would overflow its designed box is drawn a little smaller
// rather than cut. Returns `font` eased down by `step` points until `fits`
// accepts it or it reaches `smallest` points, whichever comes first.
QFont shrinkToFit(QFont font, double smallest, double step, const std::function<bool(const QFont &)> &fits);

// A font of a window design: its family (as the design names it), size in
// points and weight.
QFont designFont(const char *family, double points, bool bold = false);

// A widget's size and place from a design rectangle in twips.
void placeTwips(QWidget *w, double left, double top, double width, double height);

// A command button whose caption wraps inside the button's designed size and,
// where it would still overflow, is set a little smaller (shrinkToFit).
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace talvo
