// The test window: one topic test of ten questions or the general test of
// twenty, its score, verdict and stored mark, and the timed review.
#pragma once

#include "questions.h"
#include "user_files.h"

#include <QList>
#include <QWidget>
#include <array>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace talvo {
class WrapOption;
}

namespace talvo::students {

class AnswerMark;
class SaveNotice;

class Form8 : public QWidget {
    Q_OBJECT
public:
    explicit Form8(QWidget *parent = nullptr);

    void prepara_test();
    void muestra_pregunta(int q, int review);
    void Option1_Click(int index);
    void Command10_Click(int index);
    void Timer2_Timer();

    int tema_test = 0;
    QString usuario_test;
    std::array<int, 9> preguntas_por_tema{};
    // Row i - 1 is question i of the test.
    std::vector<DrawnQuestion> cuestionario;
    int pregunta_actual = 0;
    QString enunciado, respuesta_correcta, respuesta_incorrecta1, respuesta_incorrecta2;
    int tic_revision = 0;

    QFrame *Frame1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label5 = nullptr;
    // The question (and then the score): the focus waits here before each
    // question, on no answer, and a screen reader announces the question.
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    // Option1[i] is the answer standing in place i, top to bottom: the
    // widgets never move and each question writes its answers into them in
    // the drawn order, so nothing a program or a screen reader reads in the
    // window (the children's order, names, focus order) tells the right one.
    // Which one it is lives only in the draw (cuestionario).
    std::array<WrapOption *, 3> Option1{};
    // Marca[i] stands just left of Option1[i]: in the review, the tick of
    // the right answer and the cross of a wrong one chosen, drawn with their
    // colors; during the test it is hidden, the same in every place.
    std::array<AnswerMark *, 3> Marca{};
    QGroupBox *Frame2 = nullptr;
    std::array<QLabel *, 3> Label1{};
    std::array<QPushButton *, 6> Command10{};
    QTimer *Timer2 = nullptr;
    // Below the verdict: while the mark is saved, what the window waits for
    // and the way to stop waiting; then what became of the mark, when that
    // took a while or the mark is not stored.
    SaveNotice *Aviso = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    // The keys of a group of options, for the answers and for the question
    // (Label3), where the focus waits before each question; true when the
    // key was used.
    bool answerKey(QWidget *target, int key);
    // The place (0 top to 2 bottom) of the answer that has the focus, or -1.
    int focusedPlace() const;
    // True while the review of the answers is shown.
    bool reviewing() const;
    // Escape: the window's own way out (Salir, which asks first), or the
    // window closed when it shows no test.
    void escape();
    int questionsInTest() const;
    // The score and verdict of the test taken, on the result page; stores
    // nothing.
    void showResult();
    // Stores the mark shown, off the window's thread, offering to try again
    // while it is refused; the window's words then say what the file holds.
    // False when the account is gone and the window has closed.
    bool storeMark();
    // What became of the mark, on the result page: always when it is not
    // stored, and when its save took a while.
    void sayMark();
    // The questions of the test's file, read once when the window loads.
    QList<Question> preguntas_;
    // What the result file holds of this test's mark, as the window knows
    // it: nothing yet while the test goes on; the mark stored; not stored
    // (a store given up, the file read without it); not known (given up
    // while the file could not be read).
    enum class Mark { Testing, Stored, AlreadyHeld, NotStored, Unknown };
    Mark mark_ = Mark::Testing;
    QString scoreText_;
    // The save of the mark showed the notice, or a box.
    bool markWaited_ = false;
    // The account whose test this is: its mark goes to no other of its name.
    Account cuenta_;
};

} // namespace talvo::students
