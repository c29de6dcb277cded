// What the student windows need beside the shared controls of app/ (the
// command button and the option whose captions wrap): the marks' colors and
// the answers of a test.
#pragma once

#include "app/pictures/color.h"
#include "app/windows/widgets.h"

#include <QColor>
#include <QLabel>
#include <cstdint>

namespace talvo::students {

// A color code of the marks (marks.h) as the screen shows it.
QColor markColor(std::uint32_t code);

// One answer of a test question: one of an exclusive group, as a screen
// reader announces it (a radio button), that nonetheless stays a Tab stop of
// its own. The toolkit's group keeps only the option focused last in the Tab
// chain, so that Tab would skip the answers below the first one reached.
class AnswerOption : public WrapOption {
    Q_OBJECT
public:
    using WrapOption::WrapOption;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

// The question of a test, where the focus waits before each question: a
// screen reader announces the question itself (a label's name is its text)
// and no answer holds the focus, or its frame, before the student reaches
// one. Its own focus frame shows while it has the focus.
class QuestionText : public QLabel {
    Q_OBJECT
public:
    explicit QuestionText(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace talvo::students
