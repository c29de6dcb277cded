// Small controls several windows need and Qt lacks.
#pragma once

#include <QPushButton>

namespace talvo {

// A command button whose caption wraps inside the button's designed size.
// The free fonts run wider than the ones the designs were drawn with: a
// caption that would still overflow its button is set a little smaller.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace talvo
