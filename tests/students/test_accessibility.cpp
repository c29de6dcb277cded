// The student windows as a screen reader and a keyboard user meet them: the
// accessibility tree names every field and lists what is shown in its order
// on screen, the test's question holds the focus before an answer is
// reached, every button shows its focus and answers to Return, and Escape
// leaves each page of the user window as its own Cancelar or Salir does.
#include "window_fixture.h"

#include "students/form2.h"
#include "students/form8.h"
#include "students/widgets.h"
#include "students/user_files.h"

#include "app/basics/password.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

using namespace talvo;
using namespace talvo::students;
using namespace talvo::test::students;

namespace {

const QString kAdminPassword = QStringLiteral("CLAVE ADMIN");
const QString kStudent = QStringLiteral("RUIZ ANA");

// What a screen reader finds at one place of the tree.
struct Node {
    QAccessible::Role role;
    QString name;
    QString description;
    QRect rect;
    QStringList labelledBy; // the names of the labels it is labelled by
};

bool isContainer(QAccessible::Role role)
{
    return role == QAccessible::Client || role == QAccessible::Border || role == QAccessible::Grouping
           || role == QAccessible::Pane || role == QAccessible::Window || role == QAccessible::Dialog;
}

bool isField(QAccessible::Role role)
{
    return role == QAccessible::EditableText || role == QAccessible::List || role == QAccessible::ComboBox
           || role == QAccessible::SpinBox || role == QAccessible::ScrollBar;
}

// What a reader walks in `window`, depth first in the children's order: the
// shown controls and texts (a container is walked into, not listed; a text
// with nothing to say is left out, as a reader leaves it).
QList<Node> walk(QWidget *window)
{
    QList<Node> out;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        if (!node || node->state().invisible || node->rect().isEmpty())
            continue;
        if (isContainer(node->role())) {
            QList<QAccessibleInterface *> children;
            for (int i = 0; i < node->childCount(); ++i)
                children.append(node->child(i));
            pending = children + pending;
            continue;
        }
        Node n{node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description), node->rect(), {}};
        if (n.role == QAccessible::StaticText && n.name.isEmpty())
            continue;
        for (const auto &relation : node->relations(QAccessible::Label))
            n.labelledBy.append(relation.first->text(QAccessible::Name));
        out.append(n);
    }
    return out;
}

// The names of the nodes, in the tree's order and in the screen's (top, then
// left).
QStringList names(const QList<Node> &nodes)
{
    QStringList out;
    for (const Node &n : nodes)
        out.append(n.name);
    return out;
}

QStringList namesOnScreen(QList<Node> nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node &a, const Node &b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    return names(nodes);
}

// What a reader says for each field of the tree, into `out`: the caption it
// is labelled by, which is its name too, or its name where no caption
// stands; each field checked to lie within the window.
void fields(QWidget *window, const QList<Node> &nodes, QStringList *out)
{
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (const Node &n : nodes) {
        if (!isField(n.role))
            continue;
        // A reader says the caption it is labelled by, else its name (a
        // drop-down list's name is the entry it shows).
        const QString said = n.labelledBy.isEmpty() ? n.name : spokenName(n.labelledBy.first());
        out->append(said);
        if (said.isEmpty())
            continue;
        if (n.role != QAccessible::ComboBox)
            QCOMPARE(n.name, said);
        else
            QVERIFY2(!n.labelledBy.isEmpty(), "a drop-down list labelled by nothing");
        QVERIFY2(inside.contains(n.rect), qPrintable(n.name + QStringLiteral(" lies outside its window")));
    }
}

// The pixels of a button's picture, inside its edge, in a blue of the focus
// color (the style's highlight) rather than the grey, white and black of its
// face and caption. A frame round the caption has at least as many as the
// button is wide (its top and bottom lines, less the corners and what the
// style draws faintly).
int framePixels(const QImage &picture)
{
    int n = 0;
    for (int y = 2; y < picture.height() - 2; ++y)
        for (int x = 2; x < picture.width() - 2; ++x) {
            const QColor c = picture.pixelColor(x, y);
            n += c.blue() - c.red() > 40;
        }
    return n;
}

Form2 *openForm2()
{
    return windows().show(talvo::window::Form2) ? windows().find<Form2>(talvo::window::Form2) : nullptr;
}

// The shown window made the active one, where the keys go.
QWindow *activeWindow(QWidget *w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w) ? w->windowHandle() : nullptr;
}

void logIn(Form2 *f, const QString &name, const QString &password)
{
    userChooseRow(f->List1, name);
    userType(f->Text2, password);
    userClick(f->Command3[0]);
    QVERIFY(!f->Frame3->isHidden());
}

// The pages of the user window, each as the user reaches it.
enum class Page { Registration, LogIn, StudentPage, AdminPage, PasswordChange };

// The user window opened on `page` (null when it could not be reached).
void openAt(WindowFixture &fx, Page page, Form2 **out)
{
    *out = nullptr;
    writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "A"}});
    writeResults(fx.dir, kStudent, vacios());
    Form2 *f = openForm2();
    QVERIFY(f);
    switch (page) {
    case Page::Registration: userClick(f->Command1[0]); break;
    case Page::LogIn: userChooseRow(f->List1, kStudent); break; // its password box shows
    case Page::StudentPage: logIn(f, kStudent, QStringLiteral("a")); break;
    case Page::AdminPage: logIn(f, QStringLiteral("ADMINISTRADOR"), kAdminPassword); break;
    case Page::PasswordChange:
        logIn(f, QStringLiteral("ADMINISTRADOR"), kAdminPassword);
        fx.dialogs->answer(MessageAnswer::Ok); // "¿Está seguro…?"
        userClick(f->Command4[1]);
        QVERIFY(!f->Frame4[0]->isHidden());
        break;
    }
    if (!QTest::currentTestFailed())
        *out = f;
}

// The test of topic 5 opened for the student, on its first question.
Form8 *openTest(WindowFixture &fx)
{
    writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "A"}});
    writeResults(fx.dir, kStudent, vacios());
    writeQuestions(fx.dir, 5, 10);
    fx.main->setUsuario(kStudent);
    fx.main->setAccountKey(loggedIn(kStudent).key);
    fx.main->setTema(5);
    fx.main->hide();
    windows().show(talvo::window::Form8);
    return windows().find<Form8>(talvo::window::Form8);
}

// The answers of the test window as a reader finds them, in the tree's order.
QList<QAccessibleInterface *> accessibleAnswers(QWidget *window)
{
    QList<QAccessibleInterface *> out;
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        if (!node)
            continue;
        if (node->role() == QAccessible::RadioButton && !node->state().invisible)
            out.append(node);
        QList<QAccessibleInterface *> children;
        for (int i = 0; i < node->childCount(); ++i)
            children.append(node->child(i));
        pending = children + pending;
    }
    return out;
}

// The picture of the window's margin left of `answer`, from the window's
// edge up to the answer, as high as the answer.
QImage marginOf(Form8 *f, QWidget *answer)
{
    const QImage picture = f->grab().toImage();
    const QPoint at = answer->mapTo(f, QPoint(0, 0));
    const qreal ratio = picture.devicePixelRatio();
    return picture.copy(QRect(0, int(at.y() * ratio), int(at.x() * ratio), int(answer->height() * ratio)));
}

// The pixels of a picture dark enough to be a mark on the window's light
// ground, whatever their color.
int darkPixels(const QImage &picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += qGray(picture.pixel(x, y)) < 110;
    return n;
}

// The widgets the focus goes through from the one it is on, key after key,
// until it comes back to it or has gone `most` times.
QList<QWidget *> focusRound(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                            int most = 30)
{
    QList<QWidget *> out{QApplication::focusWidget()};
    for (int i = 0; i < most; ++i) {
        QTest::keyClick(window, key, modifiers);
        if (QApplication::focusWidget() == out.first())
            break;
        out.append(QApplication::focusWidget());
    }
    return out;
}

// What a reader says each widget is: its accessible name.
QStringList spoken(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (QWidget *w : widgets) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        out.append(a ? a->text(QAccessible::Name) : QString());
    }
    return out;
}

// The names a reader says are chosen in the log-in list.
QStringList chosenInList(QListWidget *list)
{
    QStringList out;
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; a && i < a->childCount(); ++i) {
        QAccessibleInterface *row = a->child(i);
        if (row && row->state().selected)
            out.append(row->text(QAccessible::Name));
    }
    return out;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setPasswordHashCost(PasswordHashCost::minimal()); }

    void spokenNames_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("colon") << "Rep. Contraseña:"
                               << "Rep. Contraseña";
        QTest::newRow("shortcut mark") << "&Nombre:"
                                       << "Nombre";
        QTest::newRow("a shown ampersand") << "Lectura && Escritura"
                                           << "Lectura & Escritura";
        QTest::newRow("blanks round") << "  Apellidos : "
                                      << "Apellidos";
        QTest::newRow("no colon") << "Seleccione un alumno"
                                  << "Seleccione un alumno";
    }
    void spokenNames()
    {
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QCOMPARE(spokenName(caption), spoken);
    }

    // Each page of the user window as a screen reader walks it: every field
    // named by the caption beside it, which it is labelled by, and every
    // shown text and control in the order it stands on screen.
    void userWindowTree_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("expectedFields");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("registration") << int(Page::Registration)
                                      << QStringList{"Nombre", "Apellidos", "Contraseña", "Rep. Contraseña"}
                                      << QStringList{"Introducir Datos", "Cancelar"};
        QTest::newRow("log-in") << int(
            Page::LogIn) << QStringList{"Seleccione un Usuario de la siguiente Lista", "Introduzca la Contraseña"}
                                << QStringList{"Aceptar", "Crear un Nuevo Usuario", "Salir"};
        QTest::newRow("password change") << int(Page::PasswordChange)
                                         << QStringList{"Contraseña Actual", "Nueva Contraseña", "Rep. N. Contraseña"}
                                         << QStringList{"Aceptar", "Cancelar"};
        QTest::newRow("administrator's page")
            << int(Page::AdminPage) << QStringList{"Seleccione un alumno"}
            << QStringList{"Eliminar Usuario", "Iniciar Sesión", "Cambiar Contraseña ADMINISTRADOR", "Volver Atrás"};
        QTest::newRow("student's page") << int(Page::StudentPage) << QStringList{}
                                        << QStringList{"¿Como se calcula?", "Iniciar Sesión", "Eliminar Usuario",
                                                       "Volver Atrás"};
    }
    void userWindowTree()
    {
        QFETCH(int, page);
        QFETCH(QStringList, expectedFields);
        QFETCH(QStringList, buttons);
        WindowFixture fx;
        Form2 *f = nullptr;
        openAt(fx, Page(page), &f);
        QVERIFY(f);
        const QList<Node> nodes = walk(f);
        QStringList named;
        fields(f, nodes, &named);
        QCOMPARE(named, expectedFields);
        QStringList pressed;
        for (const Node &n : nodes) {
            if (n.role == QAccessible::Button)
                pressed.append(n.name);
        }
        QCOMPARE(pressed, buttons);
        QCOMPARE(names(nodes), namesOnScreen(nodes));
    }

    // The test window as a reader walks it: the focus waits on the question,
    // which is said (with which question it is) inside the window, never on
    // a field; the answers and the buttons follow in their order on screen,
    // every button named, the review's arrows too.
    void testWindowTree()
    {
        WindowFixture fx;
        Form8 *f = openTest(fx);
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        for (int q = 1; q <= 10; ++q) {
            QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            QVERIFY(focus);
            const QString question = f->Label3->text();
            QVERIFY(question.startsWith(QStringLiteral("Pregunta 5.")));
            QCOMPARE(focus->text(QAccessible::Name), question);
            QCOMPARE(focus->text(QAccessible::Description), QStringLiteral("Test Tema5, Pregunta %1 / 10").arg(q));
            QVERIFY(focus->role() != QAccessible::EditableText);
            QVERIFY(focus->state().focused);
            QVERIFY(QRect(f->mapToGlobal(QPoint(0, 0)), f->size()).contains(focus->rect()));
            // Nothing said of the question tells the right answer.
            const QString right = answerOf(f, 0)->text();
            QVERIFY(!focus->text(QAccessible::Name).contains(right));
            QVERIFY(!focus->text(QAccessible::Description).contains(right));

            const QList<Node> nodes = walk(f);
            QStringList named;
            fields(f, nodes, &named);
            QCOMPARE(named, QStringList{});
            QCOMPARE(names(nodes), namesOnScreen(nodes));
            QStringList pressed;
            for (const Node &n : nodes) {
                if (n.role == QAccessible::Button)
                    pressed.append(n.name);
            }
            QCOMPARE(pressed, (QStringList{"Aceptar", "Salir"}));
            QTest::keyClick(window, Qt::Key_Down);
            QTest::keyClick(window, Qt::Key_Space);
            QTest::keyClick(window, Qt::Key_Return);
        }
        QVERIFY(f->Label3->text().startsWith(QStringLiteral("Su puntuación es: ")));
        userClick(f->Command10[2]); // "Revisar Test"
        userClick(f->Command10[4]); // on to question 2, where both arrows work
        const QList<Node> nodes = walk(f);
        QCOMPARE(names(nodes), namesOnScreen(nodes));
        QStringList pressed;
        for (const Node &n : nodes) {
            if (n.role == QAccessible::Button)
                pressed.append(n.name);
        }
        QCOMPARE(pressed, (QStringList{"Pregunta Anterior", "Abandonar Revisión", "Pregunta Siguiente", "Salir"}));
    }

    // Every button of the student's page, of the log-in and of the test
    // shows its focus: reached by Tab, or given the focus by the window
    // itself, it looks otherwise than without it. Return then presses it.
    void buttonsShowTheirFocus_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("button"); // Command4's index on the student's page
        QTest::addColumn<bool>("pressedByReturn");
        QTest::newRow("Iniciar Sesión") << int(Page::StudentPage) << 0 << true;
        QTest::newRow("Eliminar Usuario") << int(Page::StudentPage) << 1 << true;
        QTest::newRow("Volver Atrás") << int(Page::StudentPage) << 2 << true;
        QTest::newRow("¿Como se calcula?") << int(Page::StudentPage) << 3 << true;
    }
    void buttonsShowTheirFocus()
    {
        QFETCH(int, page);
        QFETCH(int, button);
        WindowFixture fx;
        Form2 *f = nullptr;
        openAt(fx, Page(page), &f);
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QPushButton *b = f->Command4[std::size_t(button)];
        // The mouse away from every button: what changes is the focus alone.
        talvo::test::moveAt(f, QPoint(1, f->height() - 2));
        // Without the focus, then with it given by the window, then by Tab.
        if (QApplication::focusWidget() == b)
            f->Command4[std::size_t((button + 1) % 3)]->setFocus();
        const QImage unfocused = b->grab().toImage();
        b->setFocus();
        QVERIFY2(framePixels(b->grab().toImage()) >= b->width(),
                 "no focus frame on a button the window gave the focus");
        f->Command4[std::size_t((button + 1) % 3)]->setFocus();
        QCOMPARE(b->grab().toImage(), unfocused);
        for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != b; ++tabs)
            QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b));
        const QImage focused = b->grab().toImage();
        QVERIFY2(focused != unfocused, "no focus frame on a button reached by Tab");
        // A frame in the focus color round the caption, inside the button's
        // edge: not the slight change of the edge's own color alone.
        QCOMPARE(framePixels(unfocused), 0);
        QVERIFY2(framePixels(focused) >= focused.width(), "no focus frame inside the button");

        const int boxes = int(fx.dialogs->boxes().size());
        if (button == 1)
            fx.dialogs->answer(MessageAnswer::Cancel); // "¿Está seguro…?"
        else if (button == 3)
            fx.dialogs->answer(MessageAnswer::Ok);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(fx.dialogs->pending(), 0);
        switch (button) {
        case 0: // the session starts and the window closes
            QCOMPARE(int(fx.dialogs->boxes().size()), boxes);
            QCOMPARE(fx.main->usuario(), kStudent);
            QVERIFY(!windows().find(talvo::window::Form2) || !f->isVisible());
            break;
        case 1: // asks first; cancelled, she stays
            QVERIFY(fx.dialogs->last().text.startsWith(QStringLiteral("¿Está seguro de que desea eliminar")));
            QVERIFY(UsersFile::isTaken(*UsersFile::read(), kStudent));
            break;
        case 2: // back to the log-in
            QVERIFY(f->Frame3->isHidden());
            QVERIFY(!f->Frame2->isHidden());
            break;
        case 3: QCOMPARE(fx.dialogs->last().title, QStringLiteral("¿Como se Calcula?")); break;
        }
    }

    // A log-in by the keys alone: the arrows choose the name, Return goes on
    // to the password and Return opens the page; the focus is then seen on
    // the page's heading, first of the page, where a reader says the name
    // and Return starts the session, as Iniciar Sesión does.
    void logInAndSessionByTheKeys()
    {
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "A"}});
        writeResults(fx.dir, kStudent, vacios());
        Form2 *f = openForm2();
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QCOMPARE(f->usuario_actual, QStringLiteral("ADMINISTRADOR")); // chosen as the list opens
        QTest::keyClick(window, Qt::Key_Down);                        // RUIZ ANA
        QCOMPARE(f->usuario_actual, kStudent);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_A);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!f->Frame3->isHidden());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->isVisible(), "the focus is on nothing the user sees");
        QCOMPARE(focus, static_cast<QWidget *>(f->Label3[0]));
        QAccessibleInterface *said = QAccessible::queryAccessibleInterface(focus);
        QVERIFY(said && said->state().focused);
        QCOMPARE(said->text(QAccessible::Name), kStudent);
        // Its frame, in the color of the name, round the name.
        const QImage framed = focus->grab().toImage();
        const QColor ink = focus->palette().color(QPalette::WindowText);
        for (const QPoint &edge : {QPoint(framed.width() / 2, 1), QPoint(1, framed.height() / 2),
                                   QPoint(framed.width() / 2, framed.height() - 2)})
            QVERIFY2(framed.pixelColor(edge * framed.devicePixelRatio()) == ink, "no focus frame round the heading");
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(fx.main->usuario(), kStudent);
        QCOMPARE(fx.dialogs->boxes().size(), 0);
    }

    // Escape leaves each page as its own way out does, from the field where
    // the user was typing, and stores nothing: the registration and the
    // password change as their Cancelar (the passwords typed are cleared),
    // the user's page as Volver Atrás, the log-in as Salir, which closes the
    // window.
    void escapeLeaves_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("registration") << int(Page::Registration);
        QTest::newRow("password change") << int(Page::PasswordChange);
        QTest::newRow("student's page") << int(Page::StudentPage);
        QTest::newRow("administrator's page") << int(Page::AdminPage);
        QTest::newRow("log-in") << int(Page::LogIn);
    }
    void escapeLeaves()
    {
        QFETCH(int, page);
        WindowFixture fx;
        Form2 *f = nullptr;
        openAt(fx, Page(page), &f);
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        const QByteArray usersBefore = fx.dir.read(QStringLiteral("usuarios/registro.dat"));
        switch (Page(page)) {
        case Page::Registration: userType(f->Text1[1], QStringLiteral("GIL")); break;
        case Page::PasswordChange: userType(f->Text3[1], QStringLiteral("otra")); break;
        case Page::LogIn: userType(f->Text2, QStringLiteral("a")); break;
        default: break;
        }
        fx.main->hide();
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(fx.dialogs->pending(), 0);
        QCOMPARE(fx.dir.read(QStringLiteral("usuarios/registro.dat")), usersBefore);
        switch (Page(page)) {
        case Page::Registration:
        case Page::StudentPage:
        case Page::AdminPage:
            QVERIFY(f->Frame1->isHidden());
            QVERIFY(f->Frame3->isHidden());
            QVERIFY(!f->Frame2->isHidden());
            QVERIFY(f->isVisible());
            break;
        case Page::PasswordChange: // the administrator's page again
            QVERIFY(f->Frame4[0]->isHidden());
            QVERIFY(!f->Frame4[2]->isHidden());
            QCOMPARE(f->Text3[1]->text(), QString());
            break;
        case Page::LogIn:
            QVERIFY(!f->isVisible());
            QVERIFY(fx.main->isVisible());
            QVERIFY(f->Text2->text().isEmpty());
            break;
        }
    }

    // The review after the test tells which answer was right and which the
    // student chose without the colors: a reader hears it in each answer's
    // description and finds the student's own answer checked, and a mark
    // drawn beside the answer shows it in black (a tick beside the right
    // one, a cross beside a wrong one chosen). During the test nothing of
    // it shows, before or after an answer is picked.
    void reviewTellsTheAnswersWithoutColor()
    {
        WindowFixture fx;
        Form8 *f = openTest(fx);
        QVERIFY(f);
        QVERIFY(activeWindow(f));
        // Odd questions answered right, even ones with "Incorrecta A".
        const auto picked = [](int q) { return q % 2 == 1 ? 0 : 1; };
        for (int q = 1; q <= 10; ++q) {
            for (int step = 0; step < 2; ++step) { // before the pick, then after it
                const QList<QAccessibleInterface *> answers = accessibleAnswers(f);
                QCOMPARE(answers.size(), 3);
                for (QAccessibleInterface *a : answers) {
                    QCOMPARE(a->text(QAccessible::Description), QString());
                    QCOMPARE(bool(a->state().checked), step == 1 && a->object() == answerOf(f, picked(q)));
                }
                for (int option = 0; option < 3; ++option)
                    QCOMPARE(darkPixels(marginOf(f, answerOf(f, option))), 0);
                if (step == 0)
                    userClick(answerOf(f, picked(q)));
            }
            userClick(f->Command10[1]); // "Aceptar"
        }
        userClick(f->Command10[2]); // "Revisar Test"
        for (int q = 1; q <= 10; ++q) {
            QCOMPARE(f->pregunta_actual, q);
            // Said at once, before the colors come.
            const QList<QAccessibleInterface *> answers = accessibleAnswers(f);
            QCOMPARE(answers.size(), 3);
            for (QAccessibleInterface *a : answers) {
                const QString name = a->text(QAccessible::Name);
                const bool right = name.startsWith(QStringLiteral("Correcta "));
                const bool chosen =
                    name.startsWith(picked(q) == 0 ? QStringLiteral("Correcta ") : QStringLiteral("Incorrecta A "));
                const QString words = chosen ? (right ? QStringLiteral("Su respuesta (correcta)")
                                                      : QStringLiteral("Su respuesta (incorrecta)"))
                                             : (right ? QStringLiteral("Respuesta correcta") : QString());
                QCOMPARE(a->text(QAccessible::Description), words);
                QCOMPARE(bool(a->state().checked), chosen);
            }
            if (q <= 2) {
                // The marks come with the colors, as the review's clock shows them.
                QTRY_VERIFY_WITH_TIMEOUT(!f->Timer2->isActive(), 30000);
                const QImage tick = marginOf(f, answerOf(f, 0));
                const QImage cross = marginOf(f, answerOf(f, 1));
                QVERIFY2(darkPixels(tick) >= 40, "no mark beside the right answer");
                QCOMPARE(darkPixels(marginOf(f, answerOf(f, 2))), 0);
                if (q == 1) {
                    QCOMPARE(darkPixels(cross), 0); // the right one was chosen: no cross
                } else {
                    QVERIFY2(darkPixels(cross) >= 40, "no mark beside the wrong answer chosen");
                    QVERIFY2(tick != cross, "the same mark beside the right answer and the wrong one");
                    // Whole within the margin, over nothing else.
                    fx.shot(f, QStringLiteral("form8_review_marks"), f->Frame1, colorFromBgr(0x80C0FF),
                            {{f->Frame2, f->Option1[2]}});
                }
            }
            // A click in the review changes no answer.
            userClick(answerOf(f, 2));
            QVERIFY(!answerOf(f, 2)->isChecked());
            QVERIFY(answerOf(f, picked(q))->isChecked());
            if (q < 10)
                userClick(f->Command10[4]); // "Pregunta Siguiente"
        }
        QCOMPARE(f->cuestionario[0].chosen, 0);
        QCOMPARE(f->cuestionario[1].chosen, 1);
    }

    // Tab in the review goes from the question down the answers, then along
    // the buttons as they stand left to right, and round; Shift+Tab goes
    // back the same way, and the arrows on a button go to the one beside.
    void reviewKeysFollowTheScreen_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("first question") << 1 << QStringList{"Abandonar Revisión", "Pregunta Siguiente", "Salir"};
        QTest::newRow("a middle question")
            << 5 << QStringList{"Pregunta Anterior", "Abandonar Revisión", "Pregunta Siguiente", "Salir"};
        QTest::newRow("last question") << 10 << QStringList{"Pregunta Anterior", "Abandonar Revisión", "Salir"};
    }
    void reviewKeysFollowTheScreen()
    {
        QFETCH(int, question);
        QFETCH(QStringList, buttons);
        WindowFixture fx;
        Form8 *f = openTest(fx);
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        for (int q = 1; q <= 10; ++q) {
            QTest::keyClick(window, Qt::Key_Down);
            QTest::keyClick(window, Qt::Key_Space);
            QTest::keyClick(window, Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Label3)); // the score
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Command10[2]));
        QTest::keyClick(window, Qt::Key_Return);                                  // "Revisar Test"
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Label3)); // the first question
        while (f->pregunta_actual < question)
            userClick(f->Command10[4]);
        // At the last question Pregunta Siguiente, done, hands the focus to
        // Pregunta Anterior, not on to Salir.
        if (question == 10)
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Command10[3]));
        userClick(f->Label3); // the question, where a reader starts
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Label3));

        QList<QWidget *> expected{f->Label3};
        for (QWidget *answer : QList<QWidget *>(f->Option1.begin(), f->Option1.end()))
            expected.append(answer);
        std::stable_sort(expected.begin() + 1, expected.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        const QList<QWidget *> round = focusRound(window, Qt::Key_Tab);
        QCOMPARE(round.mid(0, 4), expected);
        QCOMPARE(spoken(round.mid(4)), buttons);
        QList<QWidget *> row = round.mid(4);
        for (int i = 1; i < row.size(); ++i)
            QVERIFY2(row[i]->mapTo(f, QPoint(0, 0)).x() > row[i - 1]->mapTo(f, QPoint(0, 0)).x(),
                     "Tab goes along the buttons out of their order on screen");
        QList<QWidget *> back = focusRound(window, Qt::Key_Tab, Qt::ShiftModifier);
        std::reverse(back.begin() + 1, back.end());
        QCOMPARE(back, round);

        // The arrows along the row of buttons, from the leftmost.
        row.first()->setFocus();
        for (int i = 1; i < row.size(); ++i) {
            QTest::keyClick(window, Qt::Key_Right);
            QCOMPARE(QApplication::focusWidget(), row[i]);
        }
        for (int i = row.size() - 2; i >= 0; --i) {
            QTest::keyClick(window, Qt::Key_Left);
            QCOMPARE(QApplication::focusWidget(), row[i]);
        }
    }

    // Escape in the test window does what Salir does, from wherever the
    // focus is: it asks first, as Salir asks, and leaves only when the
    // student agrees, the main window back and nothing stored that the
    // test had not stored. A window that shows no test closes at once.
    void escapeInTheTestWindow_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("agree");
        QTest::newRow("test, stays") << "test" << false;
        QTest::newRow("test, leaves") << "test" << true;
        QTest::newRow("score, stays") << "score" << false;
        QTest::newRow("score, leaves") << "score" << true;
        QTest::newRow("review, leaves") << "review" << true;
        QTest::newRow("no test") << "none" << true;
    }
    void escapeInTheTestWindow()
    {
        QFETCH(QString, stage);
        QFETCH(bool, agree);
        WindowFixture fx;
        if (stage == QLatin1String("none"))
            fx.dialogs->answer(MessageAnswer::Ok); // the topic's file is missing
        Form8 *f = stage == QLatin1String("none") ? nullptr : openTest(fx);
        if (!f) {
            writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "A"}});
            writeResults(fx.dir, kStudent, vacios());
            fx.main->setUsuario(kStudent);
            fx.main->setAccountKey(loggedIn(kStudent).key);
            fx.main->setTema(3);
            fx.main->hide();
            windows().show(talvo::window::Form8);
            f = windows().find<Form8>(talvo::window::Form8);
        }
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        const int questions = stage == QLatin1String("test") ? 3 : stage == QLatin1String("none") ? 0 : 10;
        for (int q = 1; q <= questions; ++q) {
            QTest::keyClick(window, Qt::Key_Down);
            QTest::keyClick(window, Qt::Key_Space);
            QTest::keyClick(window, Qt::Key_Return);
        }
        if (stage == QLatin1String("review"))
            userClick(f->Command10[2]); // "Revisar Test"
        if (stage == QLatin1String("test"))
            QTest::keyClick(window, Qt::Key_Down); // the focus on an answer
        const QStringList marks = readResults(fx.dir, kStudent);
        const int boxes = int(fx.dialogs->boxes().size());
        if (stage != QLatin1String("none"))
            fx.dialogs->answer(agree ? MessageAnswer::Ok : MessageAnswer::Cancel);
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(fx.dialogs->pending(), 0);
        if (stage == QLatin1String("test")) {
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("¡¡¡Atención!!!"));
            QVERIFY(fx.dialogs->last().text.startsWith(QStringLiteral("Está seguro de que desea abandonar")));
        } else if (stage != QLatin1String("none")) {
            QCOMPARE(fx.dialogs->last().title, QStringLiteral("Atención"));
            QVERIFY(fx.dialogs->last().text.startsWith(QStringLiteral("Los resultados obtenidos")));
        } else {
            QCOMPARE(int(fx.dialogs->boxes().size()), boxes);
        }
        QCOMPARE(readResults(fx.dir, kStudent), marks);
        WindowFixture::flush();
        if (!agree) {
            QVERIFY(f->isVisible());
            QCOMPARE(f->pregunta_actual, questions == 3 ? 4 : 10);
            return;
        }
        QVERIFY(!windows().find(talvo::window::Form8) || !f->isVisible());
        QVERIFY(fx.main->isVisible());
        if (stage == QLatin1String("test"))
            QCOMPARE(marks, vacios());
    }

    // The log-in list opens with its current name chosen, as a click
    // chooses it, when the window opens and when a page goes back to it: a
    // reader hears it chosen and its password box shows. Home, End, the
    // arrows and the page keys choose the name they reach.
    void logInListChosenByTheKeys_data()
    {
        QTest::addColumn<bool>("back"); // from the student's page by Escape (Volver Atrás)
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("chosen");
        for (const bool back : {false, true}) {
            const char *from = back ? "back from a page" : "opened";
            QTest::addRow("%s", from) << back << QList<int>{} << "ADMINISTRADOR";
            QTest::addRow("%s, Home", from) << back << QList<int>{Qt::Key_Home} << "ADMINISTRADOR";
            QTest::addRow("%s, End", from) << back << QList<int>{Qt::Key_End} << "SOTO EVA";
            QTest::addRow("%s, End, Home", from) << back << QList<int>{Qt::Key_End, Qt::Key_Home} << "ADMINISTRADOR";
            QTest::addRow("%s, Down", from) << back << QList<int>{Qt::Key_Down} << "ARCE LUIS";
            QTest::addRow("%s, End, Up", from) << back << QList<int>{Qt::Key_End, Qt::Key_Up} << "RUIZ ANA";
            QTest::addRow("%s, Page Down", from) << back << QList<int>{Qt::Key_PageDown} << "SOTO EVA";
        }
    }
    void logInListChosenByTheKeys()
    {
        QFETCH(bool, back);
        QFETCH(QList<int>, keys);
        QFETCH(QString, chosen);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {"SOTO EVA", "E"}, {kStudent, "A"}, {"ARCE LUIS", "L"}});
        writeResults(fx.dir, kStudent, vacios());
        Form2 *f = openForm2();
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        if (back) {
            logIn(f, kStudent, QStringLiteral("a"));
            QTest::keyClick(window, Qt::Key_Escape); // "Volver Atrás"
            QVERIFY(!f->Frame2->isHidden());
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
        for (int key : keys)
            QTest::keyClick(window, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
        QCOMPARE(chosenInList(f->List1), QStringList{chosen});
        QCOMPARE(f->List1->currentItem()->text(), chosen);
        QCOMPARE(f->usuario_actual, chosen);
        QVERIFY(f->Text2->isVisible() && f->Text2->isEnabled());
        QVERIFY(f->Text2->text().isEmpty());
        QVERIFY(f->Command3[0]->isEnabled());
        QCOMPARE(fx.dialogs->boxes().size(), 0);
    }

    // Shown again after it was left by the keys, the user window starts at
    // the log-in list, a name chosen, whatever had the focus when it was
    // left: Salir reached by Tab, or the password box left by Escape.
    void reopenedAtTheList_data()
    {
        QTest::addColumn<bool>("bySalir");
        QTest::newRow("Salir") << true;
        QTest::newRow("Escape in the password box") << false;
    }
    void reopenedAtTheList()
    {
        QFETCH(bool, bySalir);
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "A"}});
        Form2 *f = openForm2();
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_Down); // RUIZ ANA
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text2));
        if (bySalir) {
            for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != f->Command1[2]; ++tabs)
                QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Command1[2]));
            QTest::keyClick(window, Qt::Key_Return);
        } else {
            QTest::keyClick(window, Qt::Key_A);
            QTest::keyClick(window, Qt::Key_Escape);
        }
        QVERIFY(!f->isVisible());
        QCOMPARE(openForm2(), f);
        window = activeWindow(f);
        QVERIFY(window);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->List1));
        QCOMPARE(chosenInList(f->List1), QStringList{kStudent});
        QVERIFY(f->Text2->isVisible() && f->Text2->text().isEmpty());
        QTest::keyClick(window, Qt::Key_Home);
        QCOMPARE(chosenInList(f->List1), QStringList{"ADMINISTRADOR"});
    }

    // Tab on the user's page goes in the order the page is read, top to
    // bottom and left to right, from its heading, where the focus waits
    // when the page opens: "¿Como se calcula?" before the buttons below it.
    // Shift+Tab goes back the same way. The student's heading tells a
    // reader his marks.
    void userPageTabFollowsReading_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("student's page") << int(Page::StudentPage)
                                        << QStringList{kStudent, "¿Como se calcula?", "Iniciar Sesión",
                                                       "Eliminar Usuario", "Volver Atrás"};
        QTest::newRow("administrator's page") << int(Page::AdminPage) << QStringList{"ADMINISTRADOR",
                                                                                     "RUIZ ANA",
                                                                                     "Eliminar Usuario",
                                                                                     "Iniciar Sesión",
                                                                                     "Cambiar Contraseña ADMINISTRADOR",
                                                                                     "Volver Atrás"};
    }
    void userPageTabFollowsReading()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        WindowFixture fx;
        Form2 *f = nullptr;
        openAt(fx, Page(page), &f);
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Label3[0]));
        const QList<QWidget *> round = focusRound(window, Qt::Key_Tab);
        QCOMPARE(spoken(round), order);
        QList<QWidget *> onScreen = round;
        std::stable_sort(onScreen.begin(), onScreen.end(), [f](QWidget *a, QWidget *b) {
            const QPoint pa = a->mapTo(f, QPoint(0, 0));
            const QPoint pb = b->mapTo(f, QPoint(0, 0));
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        QCOMPARE(round, onScreen);
        QList<QWidget *> back = focusRound(window, Qt::Key_Tab, Qt::ShiftModifier);
        std::reverse(back.begin() + 1, back.end());
        QCOMPARE(back, round);
        const QString marks = QAccessible::queryAccessibleInterface(f->Label3[0])->text(QAccessible::Description);
        if (Page(page) == Page::StudentPage)
            QCOMPARE(marks, QStringLiteral("Progresión de usuario: Tema 1: No Evaluado; Tema 2: No Evaluado; Tema 3: "
                                           "No Evaluado; Tema 4: No Evaluado; Tema 5: No Evaluado; Tema 6: No "
                                           "Evaluado; Tema 7: No Evaluado; Examen final: No Evaluado; Evaluación "
                                           "final: No Evaluado"));
        else
            QCOMPARE(marks, QString());
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
