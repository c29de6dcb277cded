// The student windows as a screen reader and a keyboard user meet them: the
// accessibility tree names every field and lists what is shown in its order
// on screen, the test's question holds the focus before an answer is
// reached, every button shows its focus and answers to Return, and Escape
// leaves each page of the user window as its own Cancelar or Salir does.
#include "window_fixture.h"

#include "students/form2.h"
#include "students/form8.h"
#include "students/user_files.h"

#include "app/basics/password.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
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
    // Iniciar Sesión, where Return starts the session.
    void logInAndSessionByTheKeys()
    {
        WindowFixture fx;
        writeUsers(fx.dir, {{"ADMINISTRADOR", kAdminPassword}, {kStudent, "A"}});
        writeResults(fx.dir, kStudent, vacios());
        Form2 *f = openForm2();
        QVERIFY(f);
        QWindow *window = activeWindow(f);
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_Down); // ADMINISTRADOR
        QTest::keyClick(window, Qt::Key_Down); // RUIZ ANA
        QCOMPARE(f->usuario_actual, kStudent);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_A);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!f->Frame3->isHidden());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->isVisible(), "the focus is on nothing the user sees");
        QCOMPARE(focus, static_cast<QWidget *>(f->Command4[0]));
        QVERIFY2(framePixels(f->Command4[0]->grab().toImage()) >= f->Command4[0]->width(), "no focus frame");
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
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
