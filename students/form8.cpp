#include "form8.h"

#include "marks.h"
#include "save_notice.h"
#include "session.h"
#include "user_files.h"
#include "widgets.h"

#include "app/pictures/color.h"
#include "app/dialogs/dialogs.h"
#include "app/windows/main_window_api.h"
#include "app/basics/numeric.h"
#include "app/windows/widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace talvo::students {

using namespace talvo;

namespace {

const QColor kBack = colorFromBgr(0x80C0FF);

QLabel *label(QWidget *parent, int left, int top, int width, int height, std::uint32_t back, std::uint32_t fore,
              const QFont &f)
{
    auto *l = new QLabel(parent);
    placeTwips(l, left, top, width, height);
    setColors(l, colorFromBgr(back), colorFromBgr(fore));
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The place on screen (0 top to 2 bottom) where the draw put `option` (0
// the right answer) in question `row`.
std::size_t placeOf(const DrawnQuestion &row, int option)
{
    return std::size_t(std::find(row.places.begin(), row.places.end(), option) - row.places.begin());
}

} // namespace

Form8::Form8(QWidget *parent) : QWidget(parent)
{
    buildWindow();

    // Load: the test is the one the main window offered, for its user.
    if (MainWindowApi *m = mainWindow()) {
        tema_test = m->tema();
        usuario_test = m->usuario();
        cuenta_ = sessionAccount(*m);
    }
    if (tema_test < 1 || tema_test > 8)
        return;
    QString why;
    WaitCursor wait; // the general pool is rebuilt under the folder's lock
    const auto questions = tema_test == 8 ? rebuildGeneralPool(&why) : readQuestions(tema_test, &why);
    wait.restore();
    if (!questions) {
        dialogs().message(why, QStringLiteral("Error"), MessageButtons::Ok, MessageIcon::Critical);
        return;
    }
    preguntas_ = *questions;
    preguntas_por_tema[std::size_t(tema_test)] = int(preguntas_.size());
    prepara_test();
}

void Form8::buildWindow()
{
    setWindowTitle(QStringLiteral("Test"));
    setFont(msSansSerif());
    setFixedSize(twipsToPixels(10815), twipsToPixels(7185));
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::NoFrame);
    setColors(Frame1, kBack, Qt::black);
    placeTwips(Frame1, 0, 0, 10815, 7215);
    Frame1->hide();

    Label2 = label(Frame1, 0, 0, 10815, 375, 0x800000, 0x80C0FF, designFont("Comic Sans MS", 12, true));
    Label5 = label(Frame1, 0, 360, 10815, 375, 0x800000, 0x80C0FF, designFont("Comic Sans MS", 12, true));
    // It takes the focus before each question, so that no focus frame stands
    // on an answer the student has not reached, and a screen reader says the
    // question there; the keys of the answers work from it: the arrows reach
    // the answer on top or at the bottom.
    Label3 = new QuestionText(Frame1);
    placeTwips(Label3, 270, 960, 10155, 1050);
    setColors(Label3, colorFromBgr(0x80C0FF), colorFromBgr(0xC00000));
    Label3->setFont(designFont("Arial", 14.25));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setWordWrap(true);
    Label3->installEventFilter(this);

    // The three places of the answers, top to bottom, made in that order:
    // the children's order, which an accessibility tree walks, is the
    // order on screen.
    const auto tops = answerTops(960, 1050, 1215, {0, 1, 2});
    for (int i = 0; i < 3; ++i) {
        // In the margin left of its answer, at the same height: made before
        // it, as it is read before it on screen.
        Marca[i] = new AnswerMark(Frame1);
        placeTwips(Marca[i], 0, tops[std::size_t(i)], 480, 1215);
        Marca[i]->hide();
        // One of three, as a screen reader tells it (a radio button, not a
        // check box); the arrows are the window's own (eventFilter).
        Option1[i] = new AnswerOption(Frame1);
        Option1[i]->setBackColor(kBack);
        placeTwips(Option1[i], 480, tops[std::size_t(i)], 9855, 1215);
        Option1[i]->installEventFilter(this);
        connect(Option1[i], &QAbstractButton::clicked, this, [this, i] { Option1_Click(i); });
    }

    Label4 = label(Frame1, 1080, 2400, 8895, 495, 0x800000, 0xC00000, designFont("Arial", 21.75));
    Label4->setWordWrap(true);
    Label4->hide();

    // Where the answers stood, below the verdict, clear of the buttons.
    Aviso = new SaveNotice(Frame1, kBack, colorFromBgr(0x800000), SaveNotice::Placement::Apart);
    placeTwips(Aviso, 1080, 3720, 8895, 1935);

    Frame2 = new QGroupBox(QStringLiteral("Leyenda de Colores"), Frame1);
    setColors(Frame2, kBack, Qt::black);
    placeTwips(Frame2, 1800, 5640, 6615, 735);
    const char *legend[3] = {"Opción Correcta", "Opción Elegida Correcta", "Opción Elegida Incorrecta"};
    const std::uint32_t legendColor[3] = {0xFF0000, 0xC000, 0xFF};
    const int legendLeft[3] = {240, 1920, 4200};
    const int legendWidth[3] = {1335, 1815, 2175};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(legend[i]), Frame2);
        setColors(Label1[i], kBack, colorFromBgr(legendColor[i]));
        placeTwips(Label1[i], legendLeft[i], 360, legendWidth[i], 255);
        // Never narrower than its text in the font at hand.
        Label1[i]->resize(std::max(Label1[i]->width(), Label1[i]->sizeHint().width()), Label1[i]->height());
    }
    Frame2->hide();

    struct Button {
        const char *caption;
        int left, width;
    };
    const Button buttons[6] = {{"Salir", 8880, 1695}, {"Aceptar", 3120, 1695}, {"Revisar Test", 3120, 1695},
                               {"", 4080, 735},       {"", 6720, 735},         {"Abandonar Revisión", 4920, 1695}};
    // Made left to right, the order a screen reader walks them in: Aceptar
    // (or Revisar Test), the review's arrows and Abandonar Revisión, Salir.
    for (int i : {1, 2, 3, 5, 4, 0}) {
        Command10[i] = new WrapButton(QString::fromUtf8(buttons[i].caption), Frame1);
        Command10[i]->setFont(designFont("Arial", 12, true));
        placeTwips(Command10[i], buttons[i].left, 6480, buttons[i].width, 615);
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    Command10[3]->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Command10[3]->setToolTip(QStringLiteral("Pregunta Anterior"));
    Command10[3]->setAccessibleName(Command10[3]->toolTip());
    Command10[4]->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Command10[4]->setToolTip(QStringLiteral("Pregunta Siguiente"));
    Command10[4]->setAccessibleName(Command10[4]->toolTip());
    for (int i = 2; i <= 5; ++i)
        Command10[i]->hide();

    // Tab goes from the question down the answers, then along the buttons
    // left to right as they stand (the arrows of a button follow Tab):
    // Aceptar or Revisar Test, then in the review Pregunta Anterior,
    // Abandonar Revisión and Pregunta Siguiente, and Salir.
    QWidget *before = Label3;
    for (QWidget *next :
         {static_cast<QWidget *>(Option1[0]), static_cast<QWidget *>(Option1[1]), static_cast<QWidget *>(Option1[2]),
          static_cast<QWidget *>(Command10[1]), static_cast<QWidget *>(Command10[2]),
          static_cast<QWidget *>(Command10[3]), static_cast<QWidget *>(Command10[5]),
          static_cast<QWidget *>(Command10[4]), static_cast<QWidget *>(Command10[0])}) {
        setTabOrder(before, next);
        before = next;
    }

    // Escape leaves as Salir does, asking first.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &Form8::escape);

    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &Form8::Timer2_Timer);
}

int Form8::questionsInTest() const
{
    return questionCount(tema_test);
}

void Form8::prepara_test()
{
    const int n = questionsInTest();
    const int available = preguntas_por_tema[std::size_t(tema_test)];
    if (available < n) {
        dialogs().message(tooFewQuestionsMessage(tema_test), QStringLiteral("Error"), MessageButtons::Ok,
                          MessageIcon::None);
        return;
    }
    Frame1->show();
    Frame1->raise();
    Command10[1]->show();
    for (int i = 2; i <= 5; ++i)
        Command10[i]->hide();
    cuestionario = drawTest(available, n, RandomSource::instance());
    muestra_pregunta(1, 0);
    // On no answer: the student reaches them by a key or the mouse.
    Label3->setFocus();
}

void Form8::muestra_pregunta(int q, int review)
{
    Command10[1]->setEnabled(false);
    Command10[0]->show();
    Label4->hide();
    for (std::size_t i = 0; i < 3; ++i) {
        WrapOption *o = Option1[i];
        o->show();
        // None chosen for each new question: one of an exclusive group
        // cannot be cleared while it is exclusive.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
        o->setForeColor(colorFromBgr(12));
        // Nothing tells the right answer during the test.
        o->setAccessibleDescription(QString());
        Marca[i]->setKind(AnswerMark::Kind::None);
        Marca[i]->hide();
    }
    pregunta_actual = q;
    const DrawnQuestion &row = cuestionario[std::size_t(q - 1)];
    const Question &record = preguntas_[row.record - 1];
    enunciado = record.enunciado;
    respuesta_correcta = record.respuesta_correcta;
    respuesta_incorrecta1 = record.respuesta_incorrecta1;
    respuesta_incorrecta2 = record.respuesta_incorrecta2;
    if (MainWindowApi *m = mainWindow())
        Label2->setText(m->usuario());
    Label5->setText(questionHeader(tema_test, q));
    Label3->setText(enunciado);
    // Said after the question: which question of the test it is.
    Label3->setAccessibleDescription(Label5->text());
    // Each place shows the answer the draw put there.
    const QString answers[3] = {respuesta_correcta, respuesta_incorrecta1, respuesta_incorrecta2};
    for (std::size_t place = 0; place < 3; ++place)
        Option1[place]->setText(answers[row.places[place]]);

    if (review == 0) {
        Frame2->hide();
        return;
    }
    Frame2->show();
    // The student's answer shows as chosen, and a screen reader hears at
    // once which answer was right and which was his; the colors and the
    // marks follow on the timer.
    for (std::size_t place = 0; place < 3; ++place) {
        Option1[place]->setChecked(row.places[place] == row.chosen);
        Option1[place]->setAccessibleDescription(reviewWords(row, place));
    }
    tic_revision = 0;
    Timer2->start();
    Command10[1]->hide();
    Command10[2]->setEnabled(false);
    // An arrow that can go no further hands the focus to the other one,
    // not to the next button, which would leave the review at a key.
    const bool first = q == 1;
    const bool last = q == questionsInTest();
    if (first && Command10[3]->hasFocus() && !last)
        Command10[4]->setFocus(Qt::OtherFocusReason);
    if (last && Command10[4]->hasFocus() && !first)
        Command10[3]->setFocus(Qt::OtherFocusReason);
    Command10[3]->setEnabled(!first);
    Command10[4]->setEnabled(!last);
}

bool Form8::reviewing() const
{
    return !Frame2->isHidden();
}

void Form8::escape()
{
    if (!Frame1->isHidden() && !Command10[0]->isHidden())
        Command10[0]->click();
    else
        close(); // no test shown (too few questions, a file not read)
}

void Form8::Option1_Click(int index)
{
    if (reviewing()) {
        // The review changes no answer: the one chosen stays marked.
        const DrawnQuestion &row = cuestionario[std::size_t(pregunta_actual - 1)];
        for (std::size_t place = 0; place < 3; ++place)
            Option1[place]->setChecked(row.places[place] == row.chosen);
        return;
    }
    for (int i = 0; i < 3; ++i)
        Option1[i]->setChecked(i == index);
    Command10[1]->setEnabled(true);
    // The focus stays on the answer: the arrows still move among the
    // answers to change it, and Return accepts it from there.
    if (!Command10[1]->isHidden()) {
        DrawnQuestion &row = cuestionario[std::size_t(pregunta_actual - 1)];
        row.chosen = row.places[std::size_t(index)];
    }
}

int Form8::focusedPlace() const
{
    for (int i = 0; i < 3; ++i) {
        if (Option1[std::size_t(i)]->hasFocus())
            return i;
    }
    return -1;
}

bool Form8::answerKey(QWidget *target, int key)
{
    const bool answering = !Option1[0]->isHidden();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: {
        if (!answering)
            return false;
        // Through the answers in their order on screen, round from the last
        // to the first; from no answer, the first arrow reaches the one on
        // top (Down, Right) or at the bottom (Up, Left).
        const bool down = key == Qt::Key_Down || key == Qt::Key_Right;
        const int from = focusedPlace();
        const int to = from < 0 ? (down ? 0 : 2) : (from + (down ? 1 : 2)) % 3;
        // Reached by a key: the focus frame shows, as after Tab.
        setAttribute(Qt::WA_KeyboardFocusChange);
        Option1[std::size_t(to)]->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    case Qt::Key_Space:
        // Space picks the answer reached (the option's own key); from no
        // answer it reaches the one on top, picking nothing yet.
        if (target != Label3 || !answering)
            return false;
        setAttribute(Qt::WA_KeyboardFocusChange);
        Option1[0]->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return accepts the answer picked, as Aceptar does.
        if (Command10[1]->isHidden() || !Command10[1]->isEnabled())
            return target == Label3; // nothing to accept yet
        Command10[1]->click();
        return true;
    default: return false;
    }
}

bool Form8::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (answerKey(static_cast<QWidget *>(watched), key->key()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form8::Command10_Click(int index)
{
    // While a change runs nothing else starts: not by a screen reader's
    // press either, which reaches a control without a key or a click.
    if (Aviso->running())
        return;
    Timer2->stop();
    switch (index) {
    case 0: {
        // Leaving says what the result file holds of the mark: nothing
        // during the test or after a store given up, the mark once stored
        // (or found there), and a mark not known to be there as such.
        const bool stored = mark_ == Mark::Stored || mark_ == Mark::AlreadyHeld;
        const bool testing = !stored && mark_ != Mark::Unknown;
        QString text =
            testing
                ? QStringLiteral(
                    "Está seguro de que desea abandonar el cuestionario, si lo hace los resultados obtnidos "
                    "hasta el momento no serán registrados")
                : QStringLiteral("Los resultados obtenidos en el cuestionario han sido registrados, para consultar su "
                                 "progresión consulte el Control de Usuarios. Pulse Aceptar para abandonar el test o "
                                 "cancelar para volver al mismo.");
        if (mark_ == Mark::Unknown)
            text = QStringLiteral("No se sabe si la puntuación de este test ha quedado registrada: consulte el Control "
                                  "de Usuarios. Pulse Aceptar para abandonar el test o cancelar para volver al mismo.");
        const QString title = testing ? QStringLiteral("¡¡¡Atención!!!") : QStringLiteral("Atención");
        if (dialogs().message(text, title, MessageButtons::OkCancel, MessageIcon::None) == MessageAnswer::Ok)
            close(); // unloads the window; its unload shows the main window
        break;
    }
    case 1: {
        if (pregunta_actual < questionsInTest()) {
            muestra_pregunta(pregunta_actual + 1, 0);
            Label3->setFocus();
            break;
        }
        showResult();
        if (storeMark() && Aviso->takeCloseAsked())
            close(); // asked while the mark was saved
        break;
    }
    case 2:
        Command10[3]->show();
        Command10[4]->show();
        Command10[5]->show();
        Command10[2]->hide();
        Aviso->say(QString()); // the answers stand there
        muestra_pregunta(1, 1);
        // The review is read from its first question, as the test was.
        Label3->setFocus();
        break;
    case 3: muestra_pregunta(pregunta_actual - 1, 1); break;
    case 4: muestra_pregunta(pregunta_actual + 1, 1); break;
    case 5:
        // Back to the result, as it was left: the mark was stored (or
        // given up) once, when the test ended, and is not stored again.
        Command10[5]->hide();
        Command10[2]->setEnabled(true);
        Command10[3]->hide();
        Command10[4]->hide();
        pregunta_actual = questionsInTest();
        showResult();
        sayMark();
        break;
    default: break;
    }
}

void Form8::showResult()
{
    const double score = testScore(tema_test, countCorrect(cuestionario));
    scoreText_ = scoreToText(score);
    Label3->setText(QStringLiteral("Su puntuación es: ") + scoreText_);
    Label5->setText(resultHeader(tema_test));
    Label3->setAccessibleDescription(Label5->text());
    for (WrapOption *o : Option1)
        o->hide();
    for (AnswerMark *m : Marca)
        m->hide();
    Frame2->hide();
    Command10[1]->hide();
    Command10[2]->show();
    Label4->show();
    const Verdict v = verdict(score);
    setForeColor(Label4, colorFromBgr(v.color));
    Label4->setText(v.text);
    // Word wrap within the designed width; the height follows the text.
    Label4->resize(Label4->width(), std::max(twipsToPixels(495), Label4->heightForWidth(Label4->width())));
    // The focus, which was on a button now hidden, goes to the score,
    // which a screen reader then says.
    Label3->setFocus();
}

namespace {

// What one try to store a mark came to, handed from the thread that made it.
struct MarkAttempt {
    bool stored = false;
    QString why;
    AccountState lost = AccountState::Held;
    // The result file's fields after the try: those written, or as read
    // after a refusal; none when it could not be read.
    std::optional<QStringList> fields;
};

// The result file as it stands, read without waiting for its lock: a
// rewrite replaces it whole, so that a read finds the old or the new.
std::optional<QStringList> fieldsNow(const QString &name)
{
    return ResultFile::read(name);
}

} // namespace

bool Form8::storeMark()
{
    const QString busy = QStringLiteral("Guardando la puntuación");
    bool &waited = markWaited_;
    waited = false;
    for (;;) {
        auto attempt =
            runChange(Aviso, busy, [account = cuenta_, tema = tema_test, score = scoreText_](ChangeTicket &ticket) {
                MarkAttempt a;
                QStringList written;
                a.stored = ResultFile::storeScore(account, tema, score, &written, &a.why, &a.lost, &ticket);
                if (a.stored)
                    a.fields = written;
                else if (a.lost == AccountState::Held)
                    a.fields = fieldsNow(account.name);
                return a;
            });
        waited = waited || Aviso->wasShown();
        if (!attempt) {
            // Stopped while it waited: nothing was written, and the file
            // holds what it held.
            MarkAttempt a;
            a.why = ChangeTicket::stoppedWords();
            a.fields = runChange(
                           Aviso, QStringLiteral("Leyendo su archivo de resultados"),
                           [name = cuenta_.name](ChangeTicket &) { return fieldsNow(name); }, false)
                           .value_or(std::nullopt);
            attempt = a;
        }
        // An account deleted (or its name registered again) meanwhile can
        // store nothing more.
        if (attempt->lost != AccountState::Held) {
            mark_ = Mark::NotStored;
            sayAccountLost(usuario_test, attempt->lost, QStringLiteral("la puntuación no se ha podido guardar."));
            const QString user = usuario_test;
            close(); // unloads the window
            backToLogIn(user);
            return false;
        }
        const int field = ResultFile::fieldIndex(tema_test);
        const bool held = attempt->fields && attempt->fields->value(field) == scoreText_;
        if (attempt->stored || held) {
            // Refused, but the file holds this very mark for the test (a
            // rename whose answer was lost, or the same mark stored before):
            // it is registered, and said so.
            mark_ = attempt->stored ? Mark::Stored : Mark::AlreadyHeld;
            if (MainWindowApi *m = mainWindow()) {
                if (QAction *a = m->menuItem(QStringLiteral("menutest"), 9))
                    a->setEnabled(ResultFile::allTopicsMarked(*attempt->fields));
            }
            break;
        }
        // A refused store keeps the mark on screen and is tried again as
        // often as the student asks; what Cancelar gives up is said as the
        // file stands.
        const QString ifCancelled =
            attempt->fields
                ? QStringLiteral("Si cancela, la puntuación de este test no quedará registrada.")
                : QStringLiteral("Si cancela, no se volverá a intentar; no se sabe si la puntuación de este test ha "
                                 "quedado registrada: consulte el Control de Usuarios.");
        const QString text =
            QStringLiteral("%1\n\nPulse Reintentar para volver a intentarlo. %2").arg(attempt->why, ifCancelled);
        waited = true;
        if (dialogs().message(text, QStringLiteral("Error"), MessageButtons::RetryCancel, MessageIcon::Critical)
            != MessageAnswer::Retry) {
            mark_ = attempt->fields ? Mark::NotStored : Mark::Unknown;
            break;
        }
    }
    sayMark();
    return true;
}

void Form8::sayMark()
{
    const bool waited = markWaited_;
    QString words;
    switch (mark_) {
    case Mark::Stored:
        if (waited)
            words = QStringLiteral("La puntuación se ha guardado.");
        break;
    case Mark::AlreadyHeld:
        words = QStringLiteral("Su archivo de resultados ya tiene esta puntuación para este test.");
        break;
    case Mark::NotStored: words = QStringLiteral("La puntuación de este test no se ha guardado."); break;
    case Mark::Unknown:
        words = QStringLiteral("No se sabe si la puntuación de este test se ha guardado: consulte el Control de "
                               "Usuarios.");
        break;
    case Mark::Testing: break;
    }
    Aviso->say(words);
    // Said after the score, where the focus waits.
    Label3->setAccessibleDescription(words.isEmpty() ? Label5->text() : Label5->text() + QStringLiteral(". ") + words);
}

void Form8::Timer2_Timer()
{
    const DrawnQuestion &row = cuestionario[std::size_t(pregunta_actual - 1)];
    tic_revision += 1;
    switch (tic_revision) {
    case 2:
        Option1[placeOf(row, 0)]->setForeColor(colorFromBgr(0xC00000));
        Marca[placeOf(row, 0)]->setKind(AnswerMark::Kind::Right);
        Marca[placeOf(row, 0)]->show();
        break;
    case 3:
        Option1[placeOf(row, row.chosen)]->setForeColor(colorFromBgr(row.chosen == 0 ? 0xC000 : 0xFF));
        if (row.chosen != 0) {
            Marca[placeOf(row, row.chosen)]->setKind(AnswerMark::Kind::Wrong);
            Marca[placeOf(row, row.chosen)]->show();
        }
        break;
    case 4: Timer2->stop(); break;
    default: break;
    }
}

void Form8::closeEvent(QCloseEvent *event)
{
    // Not while the mark is saved: the window closes once that is over,
    // and says so meanwhile.
    if (Aviso->running()) {
        Aviso->askClose();
        event->ignore();
        return;
    }
    Timer2->stop();
    if (MainWindowApi *m = mainWindow()) {
        QWidget *w = m->window();
        w->show();
        w->raise();
        w->activateWindow();
    }
    event->accept();
}

} // namespace talvo::students
