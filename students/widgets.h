// The small controls the student windows need and Qt lacks: the command
// button whose caption wraps inside its designed size (shared, in app/), and
// an answer option whose text wraps beside its round mark.
#pragma once

#include "app/colour.h"
#include "app/widgets.h"

#include <QAbstractButton>
#include <QColor>
#include <cstdint>

namespace talvo {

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

// A colour code of the marks (marks.h) as the screen shows it.
QColor markColor(std::uint32_t code);

} // namespace talvo
