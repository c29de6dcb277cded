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

// The mark the review of a test draws beside an answer, there for whoever
// cannot tell the answers' colors apart: a tick beside the right answer, a
// cross beside a wrong one the student chose (his own choice shows as the
// option's dot). It says nothing to a screen reader, which hears the same in
// the answer's own description, and takes no click.
class AnswerMark : public QWidget {
    Q_OBJECT
public:
    enum class Kind { None, Right, Wrong };
    explicit AnswerMark(QWidget *parent = nullptr);
    void setKind(Kind kind);
    Kind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind kind_ = Kind::None;
};

// A text where the focus waits, which a screen reader announces itself (a
// label's name is its text): the question of a test, before each question,
// so that no answer holds the focus, or its frame, before the student
// reaches one; and the heading of a user's page, first of the page. Its own
// focus frame, in the color of its text, shows while it has the focus.
class QuestionText : public QLabel {
    Q_OBJECT
public:
    explicit QuestionText(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace talvo::students
