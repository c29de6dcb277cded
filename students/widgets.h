// Two small controls the student windows need and Qt lacks: a command button
// whose caption wraps inside its designed size, and an answer option whose
// text wraps beside its round mark.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPushButton>

namespace talvo {

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class AnswerOption : public QAbstractButton {
    Q_OBJECT
public:
    explicit AnswerOption(QWidget *parent = nullptr);
    void setForeColor(const QColor &c);
    QColor foreColor() const { return foreColor_; }
    void setBackColor(const QColor &c);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // A click always selects; it never clears a selected option.
    void nextCheckState() override { setChecked(true); }

private:
    QColor foreColor_;
};

// Back and fore colours through the palette, the background filled.
void setColors(QWidget *w, const QColor &back, const QColor &fore);
// Places a widget in twips relative to its parent.
void placeTwips(QWidget *w, int left, int top, int width, int height);

} // namespace talvo
