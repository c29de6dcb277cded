#include "form8.h"

#include "marks.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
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
    Label3 = label(Frame1, 270, 960, 10155, 1050, 0x80C0FF, 0xC00000, designFont("Arial", 14.25));
    Label3->setWordWrap(true);

    const int tops[3] = {1680, 3840, 2640};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new WrapOption(Frame1);
        // The window keeps one answer chosen itself, and clears all three for
        // each new question.
        Option1[i]->setAutoExclusive(false);
        Option1[i]->setBackColor(kBack);
        placeTwips(Option1[i], 480, tops[i], 9855, 1215);
        connect(Option1[i], &QAbstractButton::clicked, this, [this, i] { Option1_Click(i); });
    }

    Label4 = label(Frame1, 1080, 2400, 8895, 495, 0x800000, 0xC00000, designFont("Arial", 21.75));
    Label4->setWordWrap(true);
    Label4->hide();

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
    for (int i = 0; i < 6; ++i) {
        Command10[i] = new WrapButton(QString::fromUtf8(buttons[i].caption), Frame1);
        Command10[i]->setFont(designFont("Arial", 12, true));
        placeTwips(Command10[i], buttons[i].left, 6480, buttons[i].width, 615);
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    Command10[3]->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Command10[3]->setToolTip(QStringLiteral("Pregunta Anterior"));
    Command10[4]->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Command10[4]->setToolTip(QStringLiteral("Pregunta Siguiente"));
    for (int i = 2; i <= 5; ++i)
        Command10[i]->hide();

    // Out of sight: it takes the focus before each question.
    Text1 = new QLineEdit(this);
    placeTwips(Text1, 11040, 1320, 1695, 855);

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
    // Not on an answer: a focus frame on the first would tell it.
    Text1->setFocus();
}

void Form8::muestra_pregunta(int q, int review)
{
    Command10[1]->setEnabled(false);
    Command10[0]->show();
    Label4->hide();
    for (WrapOption *o : Option1) {
        o->show();
        o->setChecked(false);
        o->setForeColor(colorFromBgr(12));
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
    Option1[0]->setText(respuesta_correcta);
    Option1[1]->setText(respuesta_incorrecta1);
    Option1[2]->setText(respuesta_incorrecta2);

    const auto tops = answerTops(960, 1050, 1215, row.places);
    for (int i = 0; i < 3; ++i)
        Option1[i]->move(Option1[i]->x(), twipsToPixels(tops[std::size_t(i)]));
    // The keys go through the answers as they stand on screen, top to
    // bottom, wherever the right one stands: the focus waits in Text1 before
    // each question, so the first Tab reaches the answer on top, whichever it is.
    QWidget *before = Text1;
    for (const int option : row.places) {
        setTabOrder(before, Option1[std::size_t(option)]);
        before = Option1[std::size_t(option)];
    }

    if (review == 0) {
        Frame2->hide();
        return;
    }
    Frame2->show();
    tic_revision = 0;
    Timer2->start();
    Command10[1]->hide();
    Command10[2]->setEnabled(false);
    Command10[3]->setEnabled(q != 1);
    Command10[4]->setEnabled(q != questionsInTest());
}

void Form8::Option1_Click(int index)
{
    for (int i = 0; i < 3; ++i)
        Option1[i]->setChecked(i == index);
    Command10[1]->setEnabled(true);
    if (!Command10[1]->isHidden()) {
        Command10[1]->setFocus();
        cuestionario[std::size_t(pregunta_actual - 1)].chosen = index;
    }
}

void Form8::Command10_Click(int index)
{
    Timer2->stop();
    switch (index) {
    case 0: {
        // A mark the disk refused was not registered: leaving then says so,
        // as leaving during the test does.
        const bool testing = !Command10[1]->isHidden() || !registrado_;
        const QString text =
            testing
                ? QStringLiteral(
                    "Está seguro de que desea abandonar el cuestionario, si lo hace los resultados obtnidos "
                    "hasta el momento no serán registrados")
                : QStringLiteral("Los resultados obtenidos en el cuestionario han sido registrados, para consultar su "
                                 "progresión consulte el Control de Usuarios. Pulse Aceptar para abandonar el test o "
                                 "cancelar para volver al mismo.");
        const QString title = testing ? QStringLiteral("¡¡¡Atención!!!") : QStringLiteral("Atención");
        if (dialogs().message(text, title, MessageButtons::OkCancel, MessageIcon::None) == MessageAnswer::Ok)
            close(); // unloads the window; its unload shows the main window
        break;
    }
    case 1: {
        if (pregunta_actual < questionsInTest()) {
            muestra_pregunta(pregunta_actual + 1, 0);
            Text1->setFocus();
            break;
        }
        const double score = testScore(tema_test, countCorrect(cuestionario));
        const QString scoreText = scoreToText(score);
        Label3->setText(QStringLiteral("Su puntuación es: ") + scoreText);
        Label5->setText(resultHeader(tema_test));
        for (WrapOption *o : Option1)
            o->hide();
        Frame2->hide();
        Command10[1]->hide();
        Command10[2]->show();
        Label4->show();
        const Verdict v = verdict(score);
        setForeColor(Label4, colorFromBgr(v.color));
        Label4->setText(v.text);
        // Word wrap within the designed width; the height follows the text.
        Label4->resize(Label4->width(), std::max(twipsToPixels(495), Label4->heightForWidth(Label4->width())));

        // A refused store keeps the mark on screen and is tried again as
        // often as the student asks, until it is stored or given up; but an
        // account deleted (or its name registered again) meanwhile can store
        // nothing more.
        QStringList written;
        AccountState lost = AccountState::Held;
        registrado_ = saveOrAskRetry(
                          [&](QString *why, bool *again) {
                              WaitCursor wait;
                              const bool stored =
                                  ResultFile::storeScore(cuenta_, tema_test, scoreText, &written, why, &lost);
                              *again = lost == AccountState::Held;
                              return stored;
                          },
                          QStringLiteral("Si cancela, la puntuación de este test no quedará registrada."))
                      == SaveOutcome::Saved;
        if (lost != AccountState::Held) {
            sayAccountLost(usuario_test, lost, QStringLiteral("la puntuación no se ha podido guardar."));
            const QString user = usuario_test;
            close(); // unloads the window
            backToLogIn(user);
            break;
        }
        if (!registrado_)
            break;
        if (MainWindowApi *m = mainWindow()) {
            if (QAction *a = m->menuItem(QStringLiteral("menutest"), 9))
                a->setEnabled(ResultFile::allTopicsMarked(written));
        }
        break;
    }
    case 2:
        Command10[3]->show();
        Command10[4]->show();
        Command10[5]->show();
        Command10[2]->hide();
        muestra_pregunta(1, 1);
        break;
    case 3: muestra_pregunta(pregunta_actual - 1, 1); break;
    case 4: muestra_pregunta(pregunta_actual + 1, 1); break;
    case 5:
        Command10[5]->hide();
        Command10[1]->show();
        Command10[2]->setEnabled(true);
        Command10[3]->hide();
        Command10[4]->hide();
        pregunta_actual = questionsInTest();
        Command10_Click(1);
        break;
    default: break;
    }
}

void Form8::Timer2_Timer()
{
    tic_revision += 1;
    switch (tic_revision) {
    case 2: Option1[0]->setForeColor(colorFromBgr(0xC00000)); break;
    case 3: {
        const int chosen = cuestionario[std::size_t(pregunta_actual - 1)].chosen;
        Option1[std::size_t(chosen)]->setForeColor(colorFromBgr(chosen == 0 ? 0xC000 : 0xFF));
        break;
    }
    case 4: Timer2->stop(); break;
    default: break;
    }
}

void Form8::closeEvent(QCloseEvent *event)
{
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
