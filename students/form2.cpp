#include "form2.h"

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
#include "app/windows/windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QTimer>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <algorithm>

namespace talvo::students {

using namespace talvo;

namespace {

const QColor kWindowBack = colorFromBgr(0x80C0FF);
const QColor kPageBack = colorFromBgr(0xC00000);
const QColor kCaptionFore = colorFromBgr(0x80FF);

// A caption on a page, sized to its text, its left edge at `left`.
QLabel *caption(QWidget *page, const QString &text, int left, int top,
                const QFont &font = designFont(QStringLiteral("Comic Sans MS"), 9.75, true))
{
    auto *l = new QLabel(text, page);
    l->setFont(font);
    setColors(l, kPageBack, kCaptionFore);
    l->move(twipsToPixels(left), twipsToPixels(top));
    l->adjustSize();
    return l;
}

// A caption sized to its text whose right edge stands just left of `right`
// (the box or mark it names), so it never runs into it whatever the font.
QLabel *captionBefore(QWidget *page, const QString &text, int right, int top)
{
    QLabel *l = caption(page, text, 0, top);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->move(std::max(0, twipsToPixels(right) - 4 - l->width()), twipsToPixels(top));
    return l;
}

QFrame *page(QWidget *parent, int left, int top, int width, int height)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::NoFrame);
    setColors(f, kPageBack, kCaptionFore);
    placeTwips(f, left, top, width, height);
    return f;
}

QLineEdit *box(QWidget *parent, int left, int top, int width, int height, bool secret)
{
    auto *t = new QLineEdit(parent);
    placeTwips(t, left, top, width, height);
    if (secret) {
        t->setEchoMode(QLineEdit::Password);
        t->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    return t;
}

// The caption of mark `k` of a result file (0 the final exam, 8 the final
// assessment).
QString markCaption(int k)
{
    if (k == 0)
        return QStringLiteral("Examen final:");
    if (k == 8)
        return QStringLiteral("Evaluación final:");
    return QStringLiteral("Tema %1:").arg(k);
}

// What a password change's try came to, handed from the thread that made it.
struct PasswordChange {
    bool done = false;
    AccountState lost = AccountState::Held;
    QString why;
    QString newKey;
};

QPushButton *button(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    auto *b = new WrapButton(text, parent);
    placeTwips(b, left, top, width, height);
    return b;
}

} // namespace

Form2::Form2(QWidget *parent) : QWidget(parent)
{
    buildWindow();

    // Load: the users file exists from now on, and its records are counted
    // (the login page shows the count and the list of one read).
    QString why;
    if (!UsersFile::ensureExists(&why))
        error(why);
    else if (!UsersFile::read(&why))
        error(why);
    writeCountCaption();
    Command1[0]->setEnabled(true);
    Command1[2]->setEnabled(true);
    Frame1->hide();
    Frame2->hide();
    Command1_Click(1);
}

void Form2::buildWindow()
{
    setWindowTitle(QStringLiteral("Control de Usuarios de TALVO"));
    setFont(msSansSerif());
    setColors(this, kWindowBack, Qt::black);
    setFixedSize(twipsToPixels(7395), twipsToPixels(5310));
    move(twipsToPixels(3600), twipsToPixels(3570));

    Label1[0] = new QLabel(this);
    Label1[0]->setFont(designFont(QStringLiteral("Comic Sans MS"), 8.25, true));
    setColors(Label1[0], kWindowBack, colorFromBgr(0xFF0000));
    Label1[0]->move(twipsToPixels(1320), twipsToPixels(240));

    // Registration page.
    Frame1 = page(this, 600, 600, 6135, 4455);
    Label2[0] =
        caption(Frame1, QStringLiteral("Nuevo Usuario"), 1920, 120, designFont(QStringLiteral("Comic Sans MS"), 14.25));
    Label2[1] = caption(Frame1, QStringLiteral("Introduzca los siguientes datos:"), 360, 600);
    // Each caption, then the box it names: the children's order, which a
    // screen reader walks, is the order on screen, and each box is named
    // by its caption.
    const struct {
        int label;
        const char *caption;
        int top;
    } fields[4] = {
        {2, "Nombre:", 1080}, {3, "Apellidos:", 1680}, {5, "Contraseña:", 2280}, {4, "Rep. Contraseña:", 2880}};
    for (int i = 0; i < 4; ++i) {
        Label2[fields[i].label] = captionBefore(Frame1, QString::fromUtf8(fields[i].caption), 2040, fields[i].top);
        Text1[i] = box(Frame1, 2040, fields[i].top, 3255, 285, i >= 2);
        nameField(Label2[fields[i].label], Text1[i]);
    }
    Command2[0] = button(Frame1, QStringLiteral("Introducir Datos"), 840, 3480, 1935, 375);
    Command2[1] = button(Frame1, QStringLiteral("Cancelar"), 3240, 3480, 1935, 375);

    // Login page.
    Frame2 = page(this, 600, 600, 6135, 4455);
    Label2[7] = caption(Frame2, QStringLiteral("Abrir un Usuario Existente"), 1200, 0,
                        designFont(QStringLiteral("Comic Sans MS"), 14.25));
    Command1[1] = button(Frame2, QStringLiteral("Abrir Usuario Existente"), 5040, 0, 1215, 495);
    Command1[1]->hide();
    Label2[6] = caption(Frame2, QStringLiteral("Seleccione un Usuario de la siguiente Lista"), 360, 480);
    List1 = new QListWidget(Frame2);
    placeTwips(List1, 720, 840, 4575, 2010);
    nameField(Label2[6], List1);
    Label2[8] = caption(Frame2, QStringLiteral("Introduzca la Contraseña:"), 360, 3120);
    Text2 = box(Frame2, 3000, 3120, 2295, 375, true);
    nameField(Label2[8], Text2);
    Text2->setEnabled(false);
    Command3[0] = button(Frame2, QStringLiteral("Aceptar"), 480, 3720, 1455, 495);
    Command1[0] = button(Frame2, QStringLiteral("Crear un Nuevo Usuario"), 2640, 3720, 1215, 495);
    Command1[2] = button(Frame2, QStringLiteral("Salir"), 4440, 3720, 1215, 495);

    // The user's page and its three inner pages.
    Frame3 = page(this, 600, 600, 6135, 4455);
    Frame3->hide();
    // The page's heading, the user's name, is where the focus waits when
    // the page opens, before everything else on it in the order of Tab: a
    // screen reader says the name, and on the student's page his marks;
    // Return there starts the session, as Iniciar Sesión does.
    Label3[0] = new QuestionText(Frame3);
    Label3[0]->setFont(designFont(QStringLiteral("Comic Sans MS"), 14.25));
    setColors(Label3[0], kPageBack, kCaptionFore);
    Label3[0]->setAlignment(Qt::AlignCenter);
    Label3[0]->setContentsMargins(4, 1, 4, 1); // the focus frame clear of the name
    Frame4[1] = page(Frame3, 240, 480, 5415, 3135);
    Frame4[2] = page(Frame3, 240, 480, 5415, 3135);
    Frame4[0] = page(Frame3, 240, 720, 5415, 2895);

    // Student's progress.
    QWidget *p = Frame4[1];
    Label3[1] = caption(p, QStringLiteral("Progresión de usuario:"), 0, 240);
    struct Mark {
        int label, mark, markLeft, top;
    };
    // Row by row: each topic of the left column, then the one beside it.
    const Mark student[] = {{2, 1, 1080, 600},  {6, 5, 4080, 600},  {3, 2, 1080, 960},
                            {7, 6, 4080, 960},  {4, 3, 1080, 1320}, {8, 7, 4080, 1320},
                            {5, 4, 1080, 1680}, {9, 0, 4080, 1680}, {10, 8, 1800, 2160}};
    const Mark admin[] = {{14, 1, 1200, 1080}, {18, 5, 4200, 1080}, {15, 2, 1200, 1440},
                          {19, 6, 4200, 1440}, {16, 3, 1200, 1800}, {20, 7, 4200, 1800},
                          {17, 4, 1200, 2160}, {22, 0, 4200, 2160}, {21, 8, 1920, 2640}};
    // Row by row, as the page is read; the button stands a little above the
    // final mark's row.
    for (const Mark &m : student) {
        if (m.mark == 8)
            Command4[3] = button(p, QStringLiteral("¿Como se calcula?"), 3600, 2040, 855, 495);
        Label3[m.label] = captionBefore(p, markCaption(m.mark), m.markLeft, m.top);
        Label4[m.mark] = caption(p, QString(), m.markLeft, m.top);
    }

    // Administrator's view.
    p = Frame4[2];
    Label3[12] = caption(p, QStringLiteral("Seleccione un alumno:"), 120, 0);
    Combo1 = new QComboBox(p);
    placeTwips(Combo1, 240, 360, 4455, 315);
    nameField(Label3[12], Combo1);
    Label3[13] = caption(p, QStringLiteral("Progresión de usuario:"), 120, 720);
    Command4[6] = button(p, QStringLiteral("Eliminar Usuario"), 2640, 720, 2055, 375);
    for (const Mark &m : admin) {
        Label3[m.label] = captionBefore(p, markCaption(m.mark), m.markLeft, m.top);
        Label5[m.mark] = caption(p, QString(), m.markLeft, m.top);
    }

    // Password change.
    p = Frame4[0];
    // The three boxes in one column.
    const int passTops[3] = {240, 840, 1440};
    const char *passCaptions[3] = {"Contraseña Actual:", "Nueva Contraseña:", "Rep. N. Contraseña:"};
    for (int i = 0; i < 3; ++i) {
        Label2[std::size_t(9 + i)] = captionBefore(p, QString::fromUtf8(passCaptions[i]), 2040, passTops[i]);
        Text3[i] = box(p, 2040, passTops[i], 3255, 285, true);
        nameField(Label2[std::size_t(9 + i)], Text3[i]);
    }
    Command4[4] = button(p, QStringLiteral("Aceptar"), 1440, 2160, 855, 495);
    Command4[5] = button(p, QStringLiteral("Cancelar"), 2880, 2160, 855, 495);

    Command4[0] = button(Frame3, QStringLiteral("Iniciar Sesión"), 480, 3600, 1335, 495);
    Command4[1] = button(Frame3, QString(), 2040, 3600, 1935, 495);
    Command4[2] = button(Frame3, QStringLiteral("Volver Atrás"), 4200, 3600, 1335, 495);

    // Over the middle of the page, while a change of the users folder takes
    // a while.
    Aviso = new SaveNotice(this, kPageBack, kCaptionFore, SaveNotice::Placement::Over);
    placeTwips(Aviso, 900, 1680, 5535, 1935);

    for (int i = 0; i < 3; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    connect(Command3[0], &QPushButton::clicked, this, [this] { Command3_Click(0); });
    // Return in a form's box sends the form as its button does (and not
    // while that button is disabled): the registration, the password of the
    // login, the password change.
    for (QLineEdit *t : Text1)
        connect(t, &QLineEdit::returnPressed, Command2[0], &QPushButton::click);
    connect(Text2, &QLineEdit::returnPressed, Command3[0], &QPushButton::click);
    for (QLineEdit *t : Text3)
        connect(t, &QLineEdit::returnPressed, Command4[4], &QPushButton::click);
    for (int i = 0; i < 7; ++i)
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    // A name chosen by mouse or keys is the user to log in; a click takes
    // the focus on to his password, the keys keep it in the list (Return or
    // Tab go on).
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (List1->currentItem() && List1->currentItem()->isSelected())
            List1_Click();
    });
    connect(List1, &QListWidget::itemClicked, this, [this] {
        if (!Text2->isHidden() && Text2->isEnabled())
            Text2->setFocus(Qt::MouseFocusReason);
    });
    List1->installEventFilter(this);
    // Escape leaves the page shown as its own way out does: Cancelar of the
    // registration and of the password change, Volver Atrás of the user's
    // page, Salir of the log-in page, which closes the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!Frame1->isHidden())
            Command2[1]->click();
        else if (!Frame3->isHidden() && !Frame4[0]->isHidden())
            Command4[5]->click();
        else if (!Frame3->isHidden())
            Command4[2]->click();
        else
            Command1[2]->click();
    });
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    for (QLabel *l : Label3) {
        if (l)
            l->installEventFilter(this);
    }
}

bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List1 && event->type() == QEvent::KeyPress && listKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == Label3[0] && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !Command4[0]->isHidden()
            && Command4[0]->isEnabled()) {
            Command4[0]->click(); // "Iniciar Sesión"
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < int(Label3.size()); ++i) {
            if (Label3[i] && Label3[i] == watched)
                Label3_Click(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form2::writeCountCaption()
{
    Label1[0]->setText(countCaption(num_usuarios));
    Label1[0]->adjustSize();
}

bool Form2::confirm(const QString &text)
{
    return dialogs().message(text, QStringLiteral("¡¡¡ATENCIÓN!!!"), MessageButtons::OkCancel, MessageIcon::None)
           == MessageAnswer::Ok;
}

void Form2::conflict(const QString &text)
{
    dialogs().message(text, QStringLiteral("Conflicto"), MessageButtons::Ok, MessageIcon::Critical);
}

void Form2::error(const QString &text)
{
    dialogs().message(text, QStringLiteral("Error"), MessageButtons::Ok, MessageIcon::Critical);
}

void Form2::info(const QString &text)
{
    dialogs().message(text, QStringLiteral("Información"), MessageButtons::Ok, MessageIcon::None);
}

void Form2::clearMarks(std::array<QLabel *, 9> &labels)
{
    for (QLabel *l : labels) {
        l->clear();
        l->adjustSize();
    }
}

void Form2::errorOverPage(const QString &text)
{
    // A modal box opens before the window has painted what it just changed:
    // the page it speaks of is drawn first, so that the box never stands
    // over the page just left.
    if (isVisible())
        repaint();
    error(text);
}

void Form2::showMarks(std::array<QLabel *, 9> &labels, const QString &name)
{
    QString why;
    const auto fields = ResultFile::read(name, &why);
    if (!fields) {
        clearMarks(labels);
        if (&labels == &Label4)
            Label3[0]->setAccessibleDescription(QString());
        errorOverPage(why);
        return;
    }
    auto paint = [](QLabel *l, const MarkView &v) {
        l->setText(v.text);
        setColors(l, kPageBack, markColor(v.color));
        l->adjustSize();
    };
    for (int k = 0; k < kResultFields; ++k)
        paint(labels[k], markView(fields->at(k)));
    paint(labels[8], finalMarkView(*fields));
    if (&labels != &Label4)
        return;
    marcas_ = *fields;
    // What the heading, where the focus waits, tells a screen reader after
    // the name: the marks, topic by topic as the captions name them.
    QStringList said;
    for (int k : {1, 2, 3, 4, 5, 6, 7, 0, 8})
        said.append(markCaption(k) + QLatin1Char(' ') + labels[std::size_t(k)]->text());
    Label3[0]->setAccessibleDescription(QStringLiteral("Progresión de usuario: ") + said.join(QStringLiteral("; ")));
}

void Form2::showHeading()
{
    // At its designed place, moved left as far as a long name needs to stay on the page.
    QLabel *h = Label3[0];
    h->setText(usuario_actual);
    h->adjustSize();
    h->move(std::max(0, std::min(twipsToPixels(2040), Frame3->width() - h->width())), 0);
}

void Form2::muestra_progresion()
{
    showHeading();
    Label1[0]->clear();
    if (usuario_actual == kAdministrador) {
        Label3[0]->setAccessibleDescription(QString()); // his page shows a student's marks, not his
        Command4[0]->show();
        Command4[1]->show();
        Command4[2]->show();
        Command4[1]->setText(QStringLiteral("Cambiar Contraseña ADMINISTRADOR"));
        Frame4[0]->hide();
        Frame4[1]->hide();
        Frame4[2]->show();
        Combo1->clear();
        QString why;
        QStringList names;
        cuentas_listadas_.clear();
        if (const auto records = UsersFile::read(&why)) {
            for (const QString &n : UsersFile::names(*records)) {
                if (n != usuario_actual)
                    names.append(n);
            }
            // A name's account is its last record's (one pass, whatever
            // the number of students).
            for (const UserRecord &r : *records)
                cuentas_listadas_.insert(r.name, r.password);
        } else {
            error(why);
        }
        names = sortedNames(names);
        Combo1->addItems(names);
        if (names.isEmpty()) {
            clearMarks(Label5);
            Command4[6]->setEnabled(false);
        } else {
            Combo1->setCurrentIndex(0);
            Combo1_Click();
            Command4[6]->setEnabled(true);
        }
        focusOnPage();
        return;
    }
    marcas_.clear();
    for (int i = 0; i <= 3; ++i)
        Command4[i]->show();
    Command4[1]->setText(QStringLiteral("Eliminar Usuario"));
    Frame4[0]->hide();
    Frame4[2]->hide();
    Frame4[1]->show();
    showMarks(Label4, usuario_actual);
    focusOnPage();
}

void Form2::focusOnPage()
{
    // The control that had the focus (the log-in's password, a box of the
    // password change) is hidden now: the focus goes where the user sees it,
    // on the page's heading, first in the order of Tab, where Return starts
    // the session.
    Label3[0]->setFocus(Qt::OtherFocusReason);
}

void Form2::Combo1_Click()
{
    if (Aviso->running())
        return;
    if (Combo1->currentIndex() < 0)
        return;
    showMarks(Label5, Combo1->currentText());
}

void Form2::Label3_Click(int)
{
    showHeading();
}

void Form2::Command4_Click(int index)
{
    // While a change runs nothing else starts: not by a screen reader's
    // press either, which reaches a control without a key or a click.
    if (Aviso->running())
        return;
    const CloseWhenAsked closing(this);
    QString why;
    switch (index) {
    case 0: // "Iniciar Sesión"
        iniciarSesion();
        break;
    case 1:
        if (usuario_actual != kAdministrador) {
            if (!confirm(QStringLiteral("¿Está seguro de que desea eliminar todos los datos correspondientes a %1?")
                             .arg(usuario_actual)))
                return;
            if (!deleteUser(Account{usuario_actual, cuenta_},
                            true)) // still listed, or gone: his page stays or the log-in shows
                return;
            logOutIfLoggedIn(usuario_actual);
            Command4_Click(2);
        } else {
            if (!confirm(QStringLiteral("¿Está seguro de que desea cambiar la contraseña del ADMINISTRADOR?")))
                return;
            Frame4[0]->show();
            Frame4[1]->hide();
            Frame4[2]->hide();
            for (int i = 0; i <= 3; ++i)
                Command4[i]->hide();
            Text3[0]->setFocus();
        }
        break;
    case 2: // "Volver Atrás"
        Frame3->hide();
        Command1_Click(1);
        break;
    case 3:
        dialogs().message(
            QStringLiteral("En esta pantalla se muestra la puntuación (entre 0 y 10) obtenida en cada uno de los test "
                           "correspondientes a cada uno de los siete temas que componen el temario, así como la "
                           "puntuación correspondiente al examen final que contiene preguntas de todo el temario. La "
                           "evaluación final se obtiene en función de todas las puntuaciones del siguiente modo: el "
                           "50% corresponderá a la puntuación del examen final y el otro 50% se reparte "
                           "equitativamente entre las puntuaciones correspondientes a cada uno de los siete temas."),
            QStringLiteral("¿Como se Calcula?"), MessageButtons::Ok, MessageIcon::None);
        break;
    case 4: { // "Aceptar" of the password change
        for (QLineEdit *t : Text3)
            t->setText(t->text().trimmed());
        if (std::any_of(Text3.begin(), Text3.end(), [](QLineEdit *t) { return t->text().isEmpty(); })) {
            conflict(QStringLiteral("Uno o varios de los campos están en blanco, vuelva a introducir los datos"));
            return;
        }
        const auto records = UsersFile::read(&why);
        if (!records) {
            error(why);
            return;
        }
        const Account opened{usuario_actual, cuenta_};
        if (const AccountState state = UsersFile::stateOf(*records, opened); state != AccountState::Held) {
            accountGoneHere(state, QStringLiteral("la contraseña no se ha cambiado."));
            return;
        }
        if (!UsersFile::checkPassword(*records, usuario_actual, Text3[0]->text())) {
            conflict(QStringLiteral("La contraseña actual introducida no es válida, vuelva a introducirla."));
            Text3[0]->clear();
            Text3[0]->setFocus();
            return;
        }
        for (QLineEdit *t : Text3)
            t->setText(t->text().toUpper());
        if (Text3[1]->text() != Text3[2]->text()) {
            conflict(QStringLiteral("Los campos Nueva contraseña Contraseña y Rep. N. Contraseña no coinciden, "
                                    "vuelva a introducirlos."));
            Text3[1]->clear();
            Text3[2]->clear();
            return;
        }
        const QString refusal = passwordProblem(Text3[1]->text());
        if (!refusal.isEmpty()) {
            conflict(refusal);
            Text3[1]->clear();
            Text3[2]->clear();
            return;
        }
        AccountState lost = AccountState::Held;
        QString newKey;
        const SaveOutcome changed = saveOrAskRetry(
            [&](QString *refusal, bool *again) {
                const auto tried = runChange(Aviso, QStringLiteral("Cambiando la contraseña"),
                                             [opened, typed = Text3[1]->text()](ChangeTicket &ticket) {
                                                 PasswordChange c;
                                                 c.done = UsersFile::changePassword(opened, typed, &c.why, &c.lost,
                                                                                    &c.newKey, &ticket);
                                                 return c;
                                             });
                if (!tried) {
                    *refusal = ChangeTicket::stoppedWords();
                    return false;
                }
                lost = tried->lost;
                newKey = tried->newKey;
                *refusal = tried->why;
                *again = lost == AccountState::Held;
                return tried->done;
            },
            QStringLiteral("Si cancela, la contraseña no se cambiará."));
        if (lost != AccountState::Held) {
            accountGoneHere(lost, QStringLiteral("la contraseña no se ha cambiado."));
            return;
        }
        if (changed != SaveOutcome::Saved) // the stored password stays; the page stays, with what was typed
            return;
        // The same account, told by its new password from now on, here and
        // in a session it already holds at the main window.
        cuenta_ = newKey;
        if (MainWindowApi *m = mainWindow()) {
            if (m->usuario() == opened.name && m->accountKey() == opened.key)
                m->setAccountKey(newKey);
        }
        info(QStringLiteral("La operación se ha realizado correctamente."));
        muestra_progresion();
        break;
    }
    case 5: // "Cancelar" of the password change: what was typed goes
        for (QLineEdit *t : Text3)
            t->clear();
        muestra_progresion();
        break;
    case 6: { // "Eliminar Usuario" of the administrator's view
        if (Combo1->currentIndex() < 0)
            return;
        usuario_actual = Combo1->currentText();
        if (!confirm(QStringLiteral("¿Está seguro de que desea eliminar todos los datos correspondientes a %1?")
                         .arg(usuario_actual))) {
            usuario_actual = kAdministrador;
            return;
        }
        const QString deleted = usuario_actual;
        usuario_actual = kAdministrador;
        if (!deleteUser(Account{deleted, cuentas_listadas_.value(deleted)}, false)) // still listed: still chosen
            return;
        logOutIfLoggedIn(deleted);
        showUsers(false);
        muestra_progresion();
        break;
    }
    default: break;
    }
}

void Form2::accountGoneHere(AccountState state, const QString &lost)
{
    // No account left to change: no session either.
    clearPasswordBoxes();
    const QString gone = usuario_actual;
    sayAccountLost(gone, state, lost);
    backToLogIn(gone);
}

void Form2::clearPasswordBoxes()
{
    Text1[2]->clear();
    Text1[3]->clear();
    Text2->clear();
    for (QLineEdit *t : Text3)
        t->clear();
}

void Form2::hideEvent(QHideEvent *event)
{
    // Whoever sits down next must not find a password typed in.
    clearPasswordBoxes();
    // Hidden, the window reads the users file again when shown.
    if (usersTimer_)
        usersTimer_->stop();
    QWidget::hideEvent(event);
}

} // namespace talvo::students
